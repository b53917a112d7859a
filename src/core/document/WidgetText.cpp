/*
 * Turns widget text back into stored bytes for category codes and view names; the lambdas give
 * null for an inactive entry, which keeps it from matching.
 */
#include "core/document/LinkDatabase.h"

#include "core/platform/Text.h"

std::string LinkDatabase::CategoryCodeFromText(const QString& text, std::string_view stored) const
{
    return Text::ShownText(text).Keep(stored, categories, [](const auto& category) {
        return category->active ? &category->code : nullptr;
    });
}

std::string LinkDatabase::ViewNameFromText(const QString& text, std::string_view stored) const
{
    return Text::ShownText(text).Keep(
        stored, views, [](const auto& view) { return view->active ? &view->name : nullptr; });
}
