#pragma once

#include "core/document/Document.h"

#include <QString>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace TestSupport {

// A fresh temporary folder that is the process's current folder while the object lives.
class WorkFolder
{
public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    QString path() const { return dir.path(); }
    std::string Path(const QString& name) const;
    QString QPath(const QString& name) const;

private:
    QTemporaryDir dir;
    QString previous;
};

std::string ReadAll(const QString& path);
void WriteAll(const QString& path, const std::string& bytes);
std::vector<std::string> Lines(const QString& path);
// Joins lines with CR LF after each, as the program's files are written.
std::string CrLf(const std::vector<std::string>& lines);
QString Fixture(const QString& name);

// Test records, appended to the document as a load leaves them: the link's fields in the order
// of Link's constructor, dated as given.
Link& AddLink(Document& doc, const std::string& description, const std::string& url, int visits = 0,
              const std::string& category1 = "default", const std::string& category2 = "",
              int favorite = 0, const std::string& dateModified = "",
              const std::string& lastAccessed = "");
Category& AddCategory(Document& doc, const std::string& code, const std::string& description,
                      int order, int exportFlag);

// A file system of `kilobytes` of its own (a tmpfs) mounted on a new folder `name` of the current
// folder while the object lives: a full disk without filling the real one. Only root may mount:
// Mounted() is false elsewhere.
class SmallDisk
{
public:
    SmallDisk(const QString& name, int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted; }
    // Fills what is left with a file `name` in the disk's folder.
    void Fill(const QString& name) const;

private:
    QString folder;
    bool mounted = false;
};

} // namespace TestSupport

// How Qt Test prints a link's text when a comparison fails.
inline char* toString(const StoredText& text)
{
    return qstrdup(std::string(text.view()).c_str());
}
