/*
 * Converts the bytes of the older layout into records in the order they stand there: links,
 * categories, then views and rules if there are more lines. The default category goes in before
 * the file's own categories, and the built-in views before its views. The first error ends the
 * reading and is returned, and db may then hold the records read before it.
 */
#include "core/document/LinkDatabase.h"

#include "core/storage/DatabaseReading.h"

#include <algorithm>

namespace OldDatabase {

Status Read(LinkDatabase& db, int defaultCategoryExport, std::string_view bytes,
            const QString& fileName)
{
    DatabaseLineReader in(bytes, fileName);
    db.categories.push_back(db.MakeDefaultCategory(defaultCategoryExport));

    size_t count = 0;
    // The count comes from the file, so it is capped before memory is reserved. A link takes eight
    // lines and so about eight bytes at least: 800 bytes that claim a million links reserve room
    // for 100.
    if (in.Count(count, "the number of links"))
        db.links.reserve(std::min(count, bytes.size() / 8));
    for (size_t i = 0; i < count && !in.Failed(); ++i) {
        std::string description;
        std::string url;
        std::string category1;
        std::string category2;
        std::string skipped;
        int visits = 0;
        int favorite = 0;
        if (!(in.Take(description, "a link's description") && in.Take(url, "a link's URL") &&
              in.Number(visits, "a link's number of visits") &&
              in.Take(category1, "a link's first category") &&
              in.Take(category2, "a link's second category") &&
              in.NumberOrEmpty(favorite, "a link's favorite mark") &&
              in.Take(skipped, "a line of a link") && in.Take(skipped, "a line of a link")))
            break;
        db.links.push_back(std::make_unique<Link>(std::move(description), std::move(url), visits,
                                                  std::move(category1), std::move(category2),
                                                  favorite, "", ""));
    }

    if (in.Count(count, "the number of categories")) {
        // The marker line decides between four and two lines per category. Without it the order
        // follows from the place in the file, 2 for the first category and 3 for the second, and
        // the export flag is 1.
        const bool fourLines = !in.AtEnd() && in.Peek() == "CAT4";
        if (fourLines)
            in.Skip();
        for (size_t i = 0; i < count; ++i) {
            std::string code;
            std::string description;
            int order = static_cast<int>(i) + 2;
            int exportFlag = 1;
            if (!(in.Take(code, "a category code") &&
                  in.Take(description, "a category description")))
                break;
            if (fourLines && !(in.Number(order, "a category's order") &&
                               in.Number(exportFlag, "a category's export flag")))
                break;
            db.categories.push_back(std::make_unique<Category>(
                std::move(code), std::move(description), order, exportFlag));
        }
    }
    if (in.Failed())
        return in.Error();

    // The old files did not keep every category their links name.
    for (const auto& link : db.links) {
        if (link->category1.empty())
            continue;
        db.EnsureCategory(link->category1);
        if (!link->category2.empty())
            db.EnsureCategory(link->category2);
    }

    db.AddBuiltInViews();
    // A file may stop after its categories or have an empty line there; it then gets the built-in
    // views alone.
    if (!in.AtEnd() && !in.Peek().empty())
        ReadViewsAndRules(in, db);
    return in.Error();
}

} // namespace OldDatabase
