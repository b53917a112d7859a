#pragma once

#include "core/document/LinkDatabase.h"

#include <span>
#include <string>
#include <vector>

// A three-way merge of two databases that went apart from one they both were once (the base):
// what this machine holds (mine) and what another wrote (theirs).
//
// Links are the same link when their URLs read the same (as FindLinkByUrl compares them); a URL
// held more than once in one database is matched in order, the first with the first. Categories
// are matched by code, views by name (a view's rules count as one field). Deleted links kept for
// undo are no links here.
//
// Per field: a change on one side wins, the same change on both is one change, and two different
// changes are a conflict, whose merged value is mine's until Resolve says otherwise. Visits are
// the base's plus both sides' increases (the larger of the two where there is no base); the date
// modified and the date of the last visit are the later of the two. Notes count as one field.
// A record deleted on one side and unchanged on the other is deleted; deleted on one side and
// changed on the other it stays, and is reported. Added on both sides, it is one record, merged as
// if its base were empty: where the two differ, a conflict. A category some merged link still
// files under is never deleted.
//
// Without a base (a database this machine never read) the merge is a union: nothing is deleted,
// and where both hold a record whose fields differ, those fields are conflicts.
//
// The merged links come in mine's order, with theirs' additions (and the links theirs kept that
// mine had deleted) after them in theirs' order; categories and views likewise.

enum class MergeKind { Link, Category, View };
enum class MergeSide { Mine, Theirs };

// One field both sides changed, each in its own way.
struct MergeConflict
{
    MergeKind kind = MergeKind::Link;
    // The link's URL, the category's code, the view's name (as mine holds it).
    std::string key;
    // The field as the program names it: "Description", "Cat 1", "Cat 2", "fav", "Notes"
    // for a link, "Description", "Order", "Export" for a category, "Rules" for a view.
    std::string field;
    // The two values as text (notes and rules one line each, joined by LF).
    std::string mine;
    std::string theirs;
    // A link's description and date modified on each side, to show the link and to tell the
    // newer one; empty for categories and views.
    std::string label;
    std::string mineDate;
    std::string theirsDate;
    // Which value the merged record holds now.
    MergeSide chosen = MergeSide::Mine;

    // Where the merged record is (an index into the merged database's links, categories or
    // views) and the values as stored, for Resolve.
    size_t record = 0;
    int fieldId = 0;
    std::vector<std::string> mineValue;
    std::vector<std::string> theirsValue;
    // Whether the record differs from mine's in a field that is no conflict (then it counts as
    // changed whatever the choices).
    bool otherwiseChanged = false;
};

// A record deleted on one side and changed on the other: kept.
struct MergeKept
{
    MergeKind kind = MergeKind::Link;
    std::string key;
    // The side that had deleted it.
    MergeSide deletedBy = MergeSide::Mine;
};

// What the merge does to mine: the records it adds, changes and deletes there.
struct MergeCounts
{
    int added = 0;   // links
    int changed = 0; // links
    int deleted = 0; // links
    // Categories and views added, changed or deleted.
    int otherChanges = 0;
};

struct MergeResult
{
    LinkDatabase merged;
    std::vector<MergeConflict> conflicts;
    std::vector<MergeKept> kept;
    MergeCounts counts;
    // Whether the merged database differs from mine in anything.
    bool ChangesMine() const
    {
        return counts.added || counts.changed || counts.deleted || counts.otherChanges;
    }
};

// base may be null: a union. mine's built-in names (default category, all-links view) are the
// merged database's.
MergeResult Merge(const LinkDatabase* base, const LinkDatabase& mine, const LinkDatabase& theirs);

// Gives the merged record that side's value of the conflict; counts.changed follows.
void Resolve(MergeResult& result, size_t conflict, MergeSide side);
// One choice per conflict, in their order.
void Resolve(MergeResult& result, std::span<const MergeSide> choices);
// The side whose link was modified later (mine when that cannot be told, and for categories and
// views).
MergeSide NewerSide(const MergeConflict& conflict);

// A merge that deletes more than a quarter of mine's links, and more than 20, asks first.
bool DeletesTooMany(const MergeResult& result, int mineCount);

// "link", "category", "view".
const char* MergeKindName(MergeKind kind);
