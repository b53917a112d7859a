#pragma once

#include <QString>

#include <string>
#include <vector>

// The fields of Link Properties as a new link takes them.
struct NewLinkFields
{
    std::string description;
    std::string url;
    int visits = 0;
    std::string category1;
    std::string category2;
    int favorite = 0;
    std::vector<std::string> notes;
};

// An edit of one or several links in Link Properties: the fields' values and which of them
// the edit sets (a field that shows the several links' different values sets nothing).
struct LinkEdit
{
    QString description;
    bool setDescription = false;
    QString url; // set for a single link only
    bool setUrl = false;
    int visits = 0;
    bool setVisits = false;
    QString category1;
    bool setCategory1 = false;
    QString category2;
    bool setCategory2 = false;
    int favorite = 0;
    bool setFavorite = false;
    std::vector<std::string> notes;
    bool setNotes = false;
};
