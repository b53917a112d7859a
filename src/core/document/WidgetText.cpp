#include "core/document/Document.h"

#include "core/platform/Text.h"

std::string Document::CategoryCodeFromText(const QString& text, std::string_view stored) const
{
    return Text::ShownText(text).Keep(stored, categories, [](const auto& category) {
        return category->active ? &category->code : nullptr;
    });
}

std::string Document::ViewNameFromText(const QString& text, std::string_view stored) const
{
    return Text::ShownText(text).Keep(
        stored, views, [](const auto& view) { return view->active ? &view->name : nullptr; });
}
