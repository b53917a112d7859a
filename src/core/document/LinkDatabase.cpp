/*
 * Searches the records of one database and makes its built-in entries and missing categories.
 * Inactive records stay in their vectors, so the searches and the link count test the active flag.
 * A search runs in stored order and stops at the first match.
 */
#include "core/document/LinkDatabase.h"

#include "core/platform/Paths.h"
#include "core/platform/Text.h"

LinkDatabase::LinkDatabase() = default;
LinkDatabase::~LinkDatabase() = default;
LinkDatabase::LinkDatabase(LinkDatabase&&) noexcept = default;
LinkDatabase& LinkDatabase::operator=(LinkDatabase&&) noexcept = default;

std::unique_ptr<Category> LinkDatabase::MakeDefaultCategory(int exportFlag) const
{
    return std::make_unique<Category>(defaultCategory, "The Default Category", 1,
                                      exportFlag == 1 ? 1 : 0);
}

int LinkDatabase::DefaultCategoryExport(int kept) const
{
    // An active default category wins over the kept value. Either way a flag other than 1 comes
    // out as 0.
    for (const auto& category : categories) {
        if (category->active && category->code == defaultCategory)
            return category->exportFlag == 1 ? 1 : 0;
    }
    return kept == 1 ? 1 : 0;
}

void LinkDatabase::AddBuiltInViews()
{
    views.push_back(std::make_unique<View>(allLinksName));
    views.push_back(std::make_unique<View>("My Favorites"));
    rules.push_back(std::make_unique<Rule>("My Favorites", "A Favorite", ""));
}

int LinkDatabase::FindLinkByUrl(std::string_view url) const
{
    // An ASCII address is compared byte for byte, without decoding the stored ones.
    if (Text::IsAscii(url)) {
        for (size_t i = 0; i < links.size(); ++i) {
            if (links[i]->active && links[i]->url == url)
                return static_cast<int>(i);
        }
        return -1;
    }
    // Other addresses are compared by the text they show: an é stored as the Windows-1252 byte E9
    // matches one given as the UTF-8 bytes C3 A9.
    const Text::ShownText shown(Text::ToQString(url));
    for (size_t i = 0; i < links.size(); ++i) {
        if (links[i]->active && shown.IsShownBy(links[i]->url))
            return static_cast<int>(i);
    }
    return -1;
}

bool LinkDatabase::CategoryExists(std::string_view code) const
{
    for (const auto& category : categories) {
        if (category->active && category->code == code)
            return true;
    }
    return false;
}

bool LinkDatabase::CategoryHasLinks(const std::string& code) const
{
    for (const auto& link : links) {
        if (link->active && (link->category1 == code || link->category2 == code))
            return true;
    }
    return false;
}

bool LinkDatabase::CategoryInRules(const std::string& code) const
{
    for (const auto& rule : rules) {
        if (rule->active && rule->ruleCode == "Category Equals" && rule->value == code)
            return true;
    }
    return false;
}

void LinkDatabase::EnsureCategory(std::string_view code)
{
    if (!CategoryExists(code))
        AddCategory(code);
}

void LinkDatabase::AddCategory(std::string_view code)
{
    categories.push_back(std::make_unique<Category>(std::string(code), std::string(code), 9999, 1));
}

bool LinkDatabase::EnsureCategoryCode(std::string_view code)
{
    // The empty code is stopped here because EnsureCategory has no such test and would make a
    // category for it.
    if (code.empty() || CategoryExists(code))
        return false;
    EnsureCategory(code);
    return true;
}

int LinkDatabase::ActiveLinkCount() const
{
    int count = 0;
    for (const auto& link : links) {
        if (link->active)
            ++count;
    }
    return count;
}

void LinkDatabase::Clear()
{
    // The order matters: deletedLinks points into links, and the texts of loaded links point into
    // linkTextBuffers, so the pointers go before what they refer to.
    deletedLinks.clear();
    links.clear();
    linkTextBuffers.clear();
    categories.clear();
    views.clear();
    rules.clear();
}
