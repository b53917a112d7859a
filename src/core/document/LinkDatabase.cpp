#include "core/document/Document.h"

#include "core/platform/Paths.h"
#include "core/platform/Text.h"

Document::Document() = default;

Document::~Document() = default;

void Document::RebuildMainView()
{
    columnDefs.SortByPosition();
    SetModified(false);
}

void Document::SetModified(bool value)
{
    modified = value;
    OnModifiedChanged();
}

std::string Document::OptionsPath() const
{
    return Paths::Join(startDir, "zdoptions.dat");
}

std::string Document::WindowParamsPath() const
{
    return Paths::Join(startDir, "wparams.dat");
}

void Document::ClearDatabase()
{
    defaultCategoryExport = DefaultCategoryExport();
    OnDatabaseCleared();
    deletedLinks.clear();
    links.clear();
    linkTextBuffers.clear();
    categories.clear();
    views.clear();
    rules.clear();
}

std::unique_ptr<Category> Document::MakeDefaultCategory() const
{
    return std::make_unique<Category>(defaultCategory, "The Default Category", 1,
                                      defaultCategoryExport == 1 ? 1 : 0);
}

int Document::DefaultCategoryExport() const
{
    for (const auto& category : categories) {
        if (category->active && category->code == defaultCategory)
            return category->exportFlag == 1 ? 1 : 0;
    }
    return defaultCategoryExport == 1 ? 1 : 0;
}

void Document::AddBuiltInViews()
{
    views.push_back(std::make_unique<View>(allLinksName));
    views.push_back(std::make_unique<View>("My Favorites"));
    rules.push_back(std::make_unique<Rule>("My Favorites", "A Favorite", ""));
}

int Document::FindLinkByUrl(std::string_view url) const
{
    if (Text::IsAscii(url)) {
        for (size_t i = 0; i < links.size(); ++i) {
            if (links[i]->active && links[i]->url == url)
                return static_cast<int>(i);
        }
        return -1;
    }
    const Text::ShownText shown(Text::ToQString(url));
    for (size_t i = 0; i < links.size(); ++i) {
        if (links[i]->active && shown.IsShownBy(links[i]->url))
            return static_cast<int>(i);
    }
    return -1;
}

bool Document::CategoryExists(std::string_view code) const
{
    for (const auto& category : categories) {
        if (category->active && category->code == code)
            return true;
    }
    return false;
}

bool Document::CategoryHasLinks(const std::string& code) const
{
    for (const auto& link : links) {
        if (link->active && (link->category1 == code || link->category2 == code))
            return true;
    }
    return false;
}

bool Document::CategoryInRules(const std::string& code) const
{
    for (const auto& rule : rules) {
        if (rule->active && rule->ruleCode == "Category Equals" && rule->value == code)
            return true;
    }
    return false;
}

void Document::EnsureCategory(std::string_view code)
{
    if (!CategoryExists(code))
        categories.push_back(
            std::make_unique<Category>(std::string(code), std::string(code), 9999, 1));
}

bool Document::EnsureCategoryCode(std::string_view code)
{
    if (code.empty() || CategoryExists(code))
        return false;
    EnsureCategory(code);
    return true;
}

Link& Document::AppendLink(std::unique_ptr<Link> link)
{
    links.push_back(std::move(link));
    Link& added = *links.back();
    if (IsLinkShown(static_cast<int>(links.size()) - 1))
        AddLinkRow(added);
    OnLinkAppended();
    SetModified(true);
    return added;
}

int Document::ActiveLinkCount() const
{
    int count = 0;
    for (const auto& link : links) {
        if (link->active)
            ++count;
    }
    return count;
}
