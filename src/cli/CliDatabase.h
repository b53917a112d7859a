#pragma once

#include "app/ZDdocument.h"

#include <QString>
#include <QStringList>

#include <iosfwd>
#include <string>

// Helpers the database commands of zendrel-cli share.
namespace CliDatabase {

// An argument as the bytes the database compares it with.
std::string Bytes(const QString& argument);

// Loads DB into doc with startDir the current folder. On failure the message is on err and the
// answer is false.
bool Load(ZDdocument& doc, const QString& db, bool makeBackup, bool& converted, std::ostream& err);

void Fail(std::ostream& err, const QString& message);

} // namespace CliDatabase

namespace Cli {

int List(const QStringList& arguments, std::ostream& out, std::ostream& err);
int Convert(const QStringList& arguments, std::ostream& out, std::ostream& err);
int Import(const QStringList& arguments, std::ostream& out, std::ostream& err);
int ImportFavorites(const QStringList& arguments, std::ostream& out, std::ostream& err);
int ImportText(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace Cli
