#pragma once

#include "core/document/LinkEdit.h"
#include "core/model/Category.h"
#include "core/model/Link.h"
#include "core/model/Rule.h"
#include "core/model/View.h"
#include "core/platform/LargeBlock.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One database as a value: its links, categories, views and rules, the undo list of the last
// delete, and the text buffers the loaded links borrow from. Nothing here knows of a file, a window
// or the options; several databases can be held side by side (a base, mine and theirs), and one
// can be moved into another's place.
//
// The built-in entries (the default category, the all-links and favorites views) are made by every
// load and New, never stored.
class LinkDatabase
{
public:
    LinkDatabase();
    ~LinkDatabase();
    LinkDatabase(LinkDatabase&&) noexcept;
    LinkDatabase& operator=(LinkDatabase&&) noexcept;
    LinkDatabase(const LinkDatabase&) = delete;
    LinkDatabase& operator=(const LinkDatabase&) = delete;

    // The bytes of the database file as read: the texts of the links it held point into them, so
    // they live as long as those links (declared before links, so they go after them).
    std::vector<LargeBlock> linkTextBuffers;
    std::vector<std::unique_ptr<Link>> links;
    std::vector<std::unique_ptr<Category>> categories;
    std::vector<Link*> deletedLinks; // references into links
    std::vector<std::unique_ptr<Rule>> rules;
    std::vector<std::unique_ptr<View>> views;

    // The names of the built-in entries.
    std::string defaultCategory = "default";
    std::string allLinksName = "All Links";

    // Destroys every link, category, view and rule.
    void Clear();
    void AddBuiltInViews();
    // The default category as a load or New makes it, with that Export flag (1 ticked, 0 not).
    std::unique_ptr<Category> MakeDefaultCategory(int exportFlag) const;
    // The default category's Export flag: this database's when it has an active default category,
    // else `kept` (the value the options keep).
    int DefaultCategoryExport(int kept) const;

    // ---- categories and links -------------------------------------------------------------
    // Addresses are the same when they read the same: a database written on Windows holds
    // Windows-1252, what is typed or ripped today is UTF-8.
    int FindLinkByUrl(std::string_view url) const;
    bool CategoryExists(std::string_view code) const;
    bool CategoryHasLinks(const std::string& code) const;
    bool CategoryInRules(const std::string& code) const;
    void EnsureCategory(std::string_view code);
    // Appends a category of that code without asking whether one exists (the caller knows).
    void AddCategory(std::string_view code);
    // Makes a category for a code no active one has (an empty code makes none); true when made.
    bool EnsureCategoryCode(std::string_view code);
    // Text from a category box or a "Category Equals" value back to bytes: the stored bytes while
    // the box still shows them, else the code of the first active category that reads as the
    // text, else UTF-8. So an untouched or retyped code never becomes a second category.
    std::string CategoryCodeFromText(const QString& text, std::string_view stored = {}) const;
    // The same for a view name, over the active views.
    std::string ViewNameFromText(const QString& text, std::string_view stored = {}) const;
    int ActiveLinkCount() const;

    // ---- editing links (document/LinkEdits.cpp) --------------------------------------------
    // Appends a new link of those fields, modified today; with both categories empty it goes to
    // the default category. Each code no active category has gets a category (madeCategory
    // tells).
    Link& AddLinkRecord(const NewLinkFields& fields, bool& madeCategory);
    // Applies the edit to every link and dates them today. A text that still shows the stored
    // bytes keeps them, and a category text that reads as an existing code takes its bytes
    // (CategoryCodeFromText); both categories set empty give the default category; a new code
    // gets its category once, the first category's first. True when a category was made.
    bool ApplyLinkEdit(const std::vector<Link*>& edited, const LinkEdit& edit);
    // Deletes the links (they become inactive) and keeps them for undo, the last first; an undo
    // list of an earlier delete is dropped.
    void DeleteLinkRecords(const std::vector<Link*>& gone);
    // Brings back the links of the last delete; false when there is nothing to undo.
    bool UndoDeleteLinks();
    // A visit: one more, dated today.
    void VisitLinkRecord(Link& link);
};
