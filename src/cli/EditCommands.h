#pragma once

#include <QStringList>

#include <iosfwd>

// The commands that name links by id, and those that print the categories and the views.
namespace Cli {

// add DB URL [options]: the new link's id on out.
int Add(const QStringList& arguments, std::ostream& out, std::ostream& err);
// edit DB ID... [options]: only the fields given change.
int Edit(const QStringList& arguments, std::ostream& out, std::ostream& err);
// delete DB ID... | delete DB --url URL
int Delete(const QStringList& arguments, std::ostream& out, std::ostream& err);
// show DB ID: every field of the link.
int Show(const QStringList& arguments, std::ostream& out, std::ostream& err);
int Categories(const QStringList& arguments, std::ostream& out, std::ostream& err);
int Views(const QStringList& arguments, std::ostream& out, std::ostream& err);

} // namespace Cli
