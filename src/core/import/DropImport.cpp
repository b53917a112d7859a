/*
 * Sets up the Ripper and adds dropped files as links. Each new link passes through Append, which
 * stores it before calling the optional callback, so the callback sees a link already in the
 * database.
 */
#include "core/import/Ripper.h"
#include "core/platform/Clock.h"

Ripper::Ripper(LinkDatabase& db_, std::vector<std::string>& folderStack_,
               std::function<void(Link&)> appended_)
    : db(db_)
    , folderStack(folderStack_)
    , appended(std::move(appended_))
{
}

Link& Ripper::Append(std::unique_ptr<Link> link)
{
    db.links.push_back(std::move(link));
    Link& added = *db.links.back();
    if (appended)
        appended(added);
    return added;
}

std::string DropCategory(const LinkDatabase& db, const ListScope& scope)
{
    if (scope.viewsMode)
        return db.defaultCategory;
    return scope.tab == db.allLinksName ? std::string() : scope.tab;
}

int Ripper::ImportDroppedFiles(const std::vector<std::string>& paths, const std::string& category)
{
    int added = 0;
    for (const std::string& path : paths) {
        // Links added earlier in this loop are found too, so a path given twice is added once.
        if (db.FindLinkByUrl(path) >= 0)
            continue;
        Append(std::make_unique<Link>(path, path, 0, category, "", 0, Clock::Today(), ""));
        ++added;
    }
    return added;
}
