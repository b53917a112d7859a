/*
 * Turns short text lines into a database file and a loaded database back into such lines, so that
 * merge tests can state input and expected result alike. SketchText builds the file's text,
 * ReadSketch sends it through the real file reader, and Sketch writes the active records out.
 * Expected lines must be spelled in full, because Sketch leaves no default out. The separators |
 * and ; have no escape, so a field cannot contain them.
 */
#pragma once

#include "common/TestSupport.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"
#include "core/storage/DatabaseFile.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <string>

// Small databases written one record a line, for the merge's tests:
//   L url|description|visits|cat1|cat2|fav|modified|visited|note;note
//   C code|description|order|export
//   V name|code=value;code=value
// Fields left out at the end are empty (numbers 0, the first category "default"). A byte that is
// no part of a UTF-8 character is written as the code unit U+DC00 + byte, as paths are.
namespace TestSupport {

// Drops the letter and space, splits the rest and pads it, so callers can index up to count - 1.
// "C web|Web" with count 4 gives "web", "Web" and two empty fields.
inline QStringList SketchFields(const QString& line, int count)
{
    QStringList fields = line.mid(2).split(u'|');
    while (fields.size() < count)
        fields << QString();
    return fields;
}

// The database file of the sketch, in the current layout.
inline std::string SketchText(const QStringList& sketch)
{
    // Each kind is collected apart because the file states a count before each section. Lines of
    // different kinds may therefore be mixed in a sketch, while the order within a kind is kept.
    std::vector<std::string> links;
    std::vector<std::string> categories;
    std::vector<std::string> views;
    std::vector<std::string> rules;
    int linkCount = 0;
    int categoryCount = 0;
    int ruleCount = 0;
    auto bytes = [](const QString& text) { return Text::FromQString(text); };
    for (const QString& line : sketch) {
        if (line.startsWith(u"L ")) {
            const QStringList f = SketchFields(line, 9);
            // Counted by hand, since a link takes a varying number of lines, depending on its
            // notes.
            ++linkCount;
            // The file has the description before the URL, the sketch the other way round.
            // "default" is filled in only when both categories are empty: "L u|d|||x" keeps an
            // empty first category and has x as the second.
            links.insert(links.end(),
                         {bytes(f[1]), bytes(f[0]), bytes(f[2].isEmpty() ? "0" : f[2]),
                          bytes(f[3].isEmpty() && f[4].isEmpty() ? "default" : f[3]), bytes(f[4]),
                          bytes(f[5].isEmpty() ? "0" : f[5]), bytes(f[6]), bytes(f[7])});
            // Splitting an empty text would give one empty note, so that case is handled apart.
            // "a;b" is written as 2, a, b, and no notes as a single 0.
            const QStringList notes = f[8].isEmpty() ? QStringList() : f[8].split(u';');
            links.push_back(std::to_string(notes.size()));
            for (const QString& note : notes)
                links.push_back(bytes(note));
        } else if (line.startsWith(u"C ")) {
            const QStringList f = SketchFields(line, 4);
            ++categoryCount;
            categories.insert(categories.end(),
                              {bytes(f[0]), bytes(f[1]), bytes(f[2].isEmpty() ? "0" : f[2]),
                               bytes(f[3].isEmpty() ? "0" : f[3])});
        } else if (line.startsWith(u"V ")) {
            const QStringList f = SketchFields(line, 2);
            // A view is stored as its name alone, so the size of this list is also the count. Its
            // rules go to a list shared by all views, each carrying the view's name.
            views.push_back(bytes(f[0]));
            for (const QString& rule : f[1].split(u';', Qt::SkipEmptyParts)) {
                ++ruleCount;
                // Only the first = divides code from value: "a=b=c" gives the code a and the value
                // b=c.
                rules.insert(rules.end(), {bytes(f[0]), bytes(rule.section(u'=', 0, 0)),
                                           bytes(rule.section(u'=', 1))});
            }
        }
    }
    // The order is fixed: header, links, categories, views, rules, each section led by its count.
    std::vector<std::string> all = {"ZENDREL DATABASE 5.0.0", std::to_string(linkCount)};
    all.insert(all.end(), links.begin(), links.end());
    all.push_back(std::to_string(categoryCount));
    all.insert(all.end(), categories.begin(), categories.end());
    all.push_back(std::to_string(views.size()));
    all.insert(all.end(), views.begin(), views.end());
    all.push_back(std::to_string(ruleCount));
    all.insert(all.end(), rules.begin(), rules.end());
    return CrLf(all);
}

// The sketch read as a load reads its file.
inline LinkDatabase ReadSketch(const QStringList& sketch)
{
    // The folder and its file go when the function returns; by then the database has been read
    // into memory.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sketch.zdd"));
    WriteAll(path, SketchText(sketch));
    LinkDatabase db;
    const LoadResult result = ReadDatabaseFile(path.toStdString(), db, DatabaseReadOptions{});
    // A sketch that does not load is a mistake in the test itself, so the program ends with the
    // reason.
    if (result.outcome != LoadOutcome::Loaded)
        qFatal("the sketch did not read: %s", qPrintable(result.status.message()));
    return db;
}

// The stored records of a database as a sketch, with every field written out.
inline QStringList Sketch(const LinkDatabase& db)
{
    QStringList lines;
    auto text = [](std::string_view bytes) { return Paths::ToQt(std::string(bytes)); };
    for (const auto& link : db.links) {
        if (!link->active)
            continue;
        QStringList notes;
        for (const std::string& note : link->notes)
            notes << text(note);
        lines << QStringLiteral("L ") + QStringList{text(link->url),
                                                    text(link->description),
                                                    QString::number(link->visits),
                                                    text(link->category1),
                                                    text(link->category2),
                                                    QString::number(link->favorite),
                                                    text(link->dateModified),
                                                    text(link->lastAccessed),
                                                    notes.join(u';')}
                                            .join(u'|');
    }
    // Entry 0 is passed over, as are views 0 and 1 and rule 0 below, so expected lines must not
    // list them.
    for (size_t i = 1; i < db.categories.size(); ++i) {
        const Category& c = *db.categories[i];
        if (c.active)
            lines << QStringLiteral("C %1|%2|%3|%4")
                         .arg(text(c.code), text(c.description))
                         .arg(c.order)
                         .arg(c.exportFlag);
    }
    for (size_t i = 2; i < db.views.size(); ++i) {
        if (!db.views[i]->active)
            continue;
        QStringList rules;
        // Rules are tied to a view by name only, so the whole list is searched for each view. They
        // come out in the order of that list, which an expected line has to follow.
        for (size_t r = 1; r < db.rules.size(); ++r) {
            if (db.rules[r]->active && db.rules[r]->viewName == db.views[i]->name)
                rules << text(db.rules[r]->ruleCode) + u'=' + text(db.rules[r]->value);
        }
        lines << QStringLiteral("V ") + text(db.views[i]->name) + u'|' + rules.join(u';');
    }
    return lines;
}

} // namespace TestSupport
