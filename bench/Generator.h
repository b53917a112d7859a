#pragma once

#include "core/document/Document.h"

#include <QString>

#include <cstdint>
#include <string>

// Large, repeatable data for the benchmarks.
namespace Generator {

struct DatabaseShape
{
    int links = 100000;
    int categories = 1000;
    double inactiveShare = 0.01; // deleted links still in the list
    double wordShare = 0.10;     // descriptions holding kWord (and kAccentedWord)
    double order9999Share = 0.5; // categories made on the fly
    uint32_t seed = 20261220;
};

// Every description that holds the search word holds the accented word too.
inline constexpr const char* kWord = "news";
inline constexpr const char* kAccentedWord = "caf\xc3\xa9";

// Fills an empty document as a load would: default category first, built-in views and rule.
void FillDocument(Document& doc, const DatabaseShape& shape = {});

struct BookmarkShape
{
    int links = 100000;
    int folders = 1000;
    double repeatedShare = 0.02; // links whose URL an earlier link had already
    double iconShare = 0.9;      // links with an ICON data URI, as browsers store favicons
    uint32_t seed = 20261221;
};

// A bookmark file as browsers export it today: ten-digit dates, LAST_MODIFIED, ICON data URIs,
// &amp; in titles and URLs, folders closed by "</DL><p>". The links are spread evenly over the
// folders; folder names are unique, so a rip into a new database gives one category per folder.
std::string BookmarkFile(const BookmarkShape& shape = {});

// A Firefox places database of the same bookmarks, its folders in the bookmarks menu as the
// browser's export lists them: the rip of either gives the same links.
void FirefoxProfile(const QString& placesPath, const BookmarkShape& shape = {});

} // namespace Generator
