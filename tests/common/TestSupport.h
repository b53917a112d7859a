#pragma once

#include "core/document/ZDdocument.h"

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

} // namespace TestSupport
