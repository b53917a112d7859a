#include "core/document/Document.h"
#include "core/platform/Clock.h"

std::string Document::DropCategory() const
{
    if (ViewModeIndex() != 0)
        return db().defaultCategory;
    return currentTab == db().allLinksName ? std::string() : currentTab;
}

int Document::ImportDroppedFiles(const std::vector<std::string>& paths)
{
    const std::string category = DropCategory();
    int added = 0;
    for (const std::string& path : paths) {
        if (db().FindLinkByUrl(path) >= 0)
            continue;
        AppendLink(std::make_unique<Link>(path, path, 0, category, "", 0, Clock::Today(), ""));
        ++added;
    }
    return added;
}
