/*
 * Turns bookmark steps into links in the database. RipBrowserProfiles runs ImportBrowserProfile
 * for each profile, which reads the profile into steps and hands them to ImportBookmarkItems;
 * there the folder stack decides each link's category. The database and the folder stack are state
 * shared by the whole Ripper, so the links added are counted by comparing the database's size
 * before and after.
 */
#include "core/import/BookmarkItem.h"
#include "core/import/BookmarkText.h"
#include "core/import/BrowserProfiles.h"
#include "core/import/ImportIndex.h"
#include "core/import/Ripper.h"
#include "core/platform/CountText.h"
#include "core/platform/LineFile.h"

void Ripper::ImportBookmarkItems(const std::vector<BookmarkItem>& items)
{
    ImportScope scope(*this);
    // Folders left on the stack by an earlier import would otherwise become the category of this
    // list's first links.
    folderStack.clear();
    for (const BookmarkItem& item : items) {
        switch (item.kind) {
        case BookmarkItem::Kind::FolderOpen:
            ImportSteps::OpenFolder(*this, item.title);
            break;
        case BookmarkItem::Kind::FolderClose:
            // A close without a matching open is ignored, since pop_back on an empty vector is
            // undefined.
            if (!folderStack.empty())
                folderStack.pop_back();
            break;
        case BookmarkItem::Kind::Link: {
            // The same tests as a link line of a bookmark file.
            if (BookmarkText::Contains(item.url, "file:") || ImportSteps::KnowsUrl(*this, item.url))
                break;
            // Only the innermost open folder counts; a link outside every folder goes to the
            // default category.
            const std::string& category =
                folderStack.empty() ? db.defaultCategory : folderStack.back();
            auto link = std::make_unique<Link>(item.title, item.url, 0, category, "", 0,
                                               ImportSteps::Today(*this), "");
            if (!item.note.empty()) {
                for (const std::string& line : LineFile::SplitLines(item.note))
                    link->AddNote(line);
            }
            ImportSteps::Append(*this, std::move(link));
            break;
        }
        }
    }
}

Status Ripper::ImportBrowserProfile(const BrowserProfile& profile)
{
    // A failed read returns before any link is added, so the database and the folder stack stay as
    // they were.
    BookmarkItems items;
    if (Status status = BrowserProfiles::Read(profile, items); !status)
        return status;
    ImportBookmarkItems(items);
    return Status::Ok();
}

RipResult Ripper::RipBrowserProfiles(const std::vector<BrowserProfile>& profiles)
{
    RipResult result;
    if (profiles.empty()) {
        result.status = Status::Error(QStringLiteral("No browser profile found."));
        return result;
    }
    const size_t before = db.links.size();
    {
        ImportScope scope(*this);
        for (const BrowserProfile& profile : profiles) {
            // A profile that fails is noted in skipped and the loop goes on, so one unreadable
            // profile does not cost the others.
            if (Status status = ImportBrowserProfile(profile); !status)
                result.skipped.push_back(std::move(status));
        }
    }
    // Counting by size leaves out links that were passed over, such as known addresses: 120 links
    // before and 127 after give 7, however many steps were read.
    result.added = static_cast<int>(db.links.size() - before);
    // The profiles that were read count, as the files chosen count for a file rip.
    result.message = BrowserImportMessage(
        result.added, static_cast<int>(profiles.size() - result.skipped.size()));
    return result;
}

std::string Ripper::BrowserImportMessage(int added, int profiles)
{
    if (added <= 0)
        return "No new links found.";
    return CountText::Counted(added, "New link", "New links") + " imported from " +
           CountText::Counted(profiles, "browser profile", "browser profiles") + ".";
}
