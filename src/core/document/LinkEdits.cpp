/*
 * Carries out the link edits on the records themselves. Adding and editing first settle the
 * category codes, making a category for a code that has none, and report whether one was made.
 * Deleting turns the active flag off and leaves the Link objects in links, so the pointers kept in
 * deletedLinks stay good for an undo until the next delete or Clear.
 */
#include "core/document/LinkDatabase.h"
#include "core/platform/Clock.h"
#include "core/platform/Text.h"

namespace {

// Keeps the stored bytes when they still show as the text, so an untouched text written in
// another encoding is not rewritten as UTF-8.
void AssignText(StoredText& field, const QString& text)
{
    field = Text::FromWidget(text, field);
}

void SetNotes(Link& link, const std::vector<std::string>& notes)
{
    link.ClearNotes();
    for (const std::string& line : notes)
        link.AddNote(line);
}

} // namespace

Link& LinkDatabase::AddLinkRecord(const NewLinkFields& fields, bool& madeCategory)
{
    const bool noCategory = fields.category1.empty() && fields.category2.empty();
    links.push_back(std::make_unique<Link>(fields.description, fields.url, fields.visits,
                                           noCategory ? defaultCategory : fields.category1,
                                           fields.category2, fields.favorite, Clock::Today(),
                                           std::string()));
    // The reference is to the Link itself, not to the vector's slot, so it stays valid when links
    // grows.
    Link& link = *links.back();
    madeCategory = EnsureCategoryCode(link.category1);
    // The call stands left of || so that it runs even when the first category was just made.
    madeCategory = EnsureCategoryCode(link.category2) || madeCategory;
    SetNotes(link, fields.notes);
    return link;
}

bool LinkDatabase::ApplyLinkEdit(const std::vector<Link*>& edited, const LinkEdit& edit)
{
    bool made = false;
    // Each link's codes: its own bytes while the box still shows them, else those of the category
    // that reads the same. The first box's codes are ensured for every link before the second's.
    const auto codesOf = [&](bool set, const QString& text, StoredText Link::*field) {
        std::vector<std::string> codes;
        // The vector stays empty for a field the edit leaves alone, so codes1 and codes2 may be
        // indexed only under the same set flag.
        if (!set)
            return codes;
        for (const Link* link : edited) {
            codes.push_back(CategoryCodeFromText(text, link->*field));
            // With two links and a new code, the first link makes the category and the second
            // finds it; the || keeps made true.
            made = EnsureCategoryCode(codes.back()) || made;
        }
        return codes;
    };
    const std::vector<std::string> codes1 =
        codesOf(edit.setCategory1, edit.category1, &Link::category1);
    const std::vector<std::string> codes2 =
        codesOf(edit.setCategory2, edit.category2, &Link::category2);
    const bool noCategory = edit.setCategory1 && edit.category1.isEmpty() && edit.setCategory2 &&
                            edit.category2.isEmpty();
    const std::string today = Clock::Today();
    for (size_t i = 0; i < edited.size(); ++i) {
        Link* link = edited[i];
        if (edit.setDescription)
            AssignText(link->description, edit.description);
        if (edit.setUrl)
            AssignText(link->url, edit.url);
        if (edit.setVisits)
            link->visits = edit.visits;
        if (edit.setCategory1)
            link->category1 = codes1[i];
        if (edit.setNotes)
            SetNotes(*link, edit.notes);
        if (edit.setCategory2)
            link->category2 = codes2[i];
        // Runs after both category assignments, since it replaces the empty code just written to
        // category1.
        if (noCategory)
            link->category1 = defaultCategory;
        if (edit.setFavorite)
            link->favorite = edit.favorite;
        link->dateModified = today;
    }
    return made;
}

void LinkDatabase::DeleteLinkRecords(const std::vector<Link*>& gone)
{
    // An empty selection drops the earlier undo list too.
    deletedLinks.clear();
    deletedLinks.reserve(gone.size());
    // Links A, B, C are kept as C, B, A.
    for (auto link = gone.rbegin(); link != gone.rend(); ++link) {
        deletedLinks.push_back(*link);
        (*link)->active = false;
    }
}

bool LinkDatabase::UndoDeleteLinks()
{
    if (deletedLinks.empty())
        return false;
    for (Link* link : deletedLinks)
        link->active = true;
    deletedLinks.clear();
    return true;
}

void LinkDatabase::VisitLinkRecord(Link& link)
{
    ++link.visits;
    link.lastAccessed = Clock::Today();
}
