#include "core/document/ZDdocument.h"

#include "core/platform/Paths.h"
#include "core/platform/Text.h"

ZDdocument::ZDdocument() = default;

ZDdocument::~ZDdocument() = default;

void ZDdocument::RebuildMainView()
{
    columnDefs.SortByPosition();
    SetModified(false);
}

void ZDdocument::SetModified(bool value)
{
    modified = value;
    OnModifiedChanged();
}

std::string ZDdocument::OptionsPath() const
{
    return Paths::Join(startDir, "zdoptions.dat");
}

std::string ZDdocument::WindowParamsPath() const
{
    return Paths::Join(startDir, "wparams.dat");
}

void ZDdocument::ClearDatabase()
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

std::unique_ptr<ZDcategory> ZDdocument::MakeDefaultCategory() const
{
    return std::make_unique<ZDcategory>(defaultCategory, "The Default Category", 1,
                                        defaultCategoryExport == 1 ? 1 : 0);
}

int ZDdocument::DefaultCategoryExport() const
{
    for (const auto& category : categories) {
        if (category->active && category->code == defaultCategory)
            return category->exportFlag == 1 ? 1 : 0;
    }
    return defaultCategoryExport == 1 ? 1 : 0;
}

void ZDdocument::AddBuiltInViews()
{
    views.push_back(std::make_unique<ZDview>(allLinksName));
    views.push_back(std::make_unique<ZDview>("My Favorites"));
    rules.push_back(std::make_unique<ZDrule>("My Favorites", "A Favorite", ""));
}

int ZDdocument::FindLinkByUrl(std::string_view url) const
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

bool ZDdocument::CategoryExists(std::string_view code) const
{
    for (const auto& category : categories) {
        if (category->active && category->code == code)
            return true;
    }
    return false;
}

bool ZDdocument::CategoryHasLinks(const std::string& code) const
{
    for (const auto& link : links) {
        if (link->active && (link->category1 == code || link->category2 == code))
            return true;
    }
    return false;
}

bool ZDdocument::CategoryInRules(const std::string& code) const
{
    for (const auto& rule : rules) {
        if (rule->active && rule->ruleCode == "Category Equals" && rule->value == code)
            return true;
    }
    return false;
}

void ZDdocument::EnsureCategory(std::string_view code)
{
    if (!CategoryExists(code))
        categories.push_back(
            std::make_unique<ZDcategory>(std::string(code), std::string(code), 9999, 1));
}

bool ZDdocument::EnsureCategoryCode(std::string_view code)
{
    if (code.empty() || CategoryExists(code))
        return false;
    EnsureCategory(code);
    return true;
}

ZDlink& ZDdocument::AppendLink(std::unique_ptr<ZDlink> link)
{
    links.push_back(std::move(link));
    ZDlink& added = *links.back();
    if (IsLinkShown(static_cast<int>(links.size()) - 1))
        AddLinkRow(added);
    OnLinkAppended();
    SetModified(true);
    return added;
}

int ZDdocument::ActiveLinkCount() const
{
    int count = 0;
    for (const auto& link : links) {
        if (link->active)
            ++count;
    }
    return count;
}
