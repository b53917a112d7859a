/*
 * Adds, changes, deletes and shows single links. Each command describes its options in a table
 * whose functions store the values in local variables, and ParseOptions fills them and leaves DB
 * and the ids over. The commands that write then go the same way: check the arguments, lock and
 * load through OpenExisting, find every link meant, make the change in memory, and save once. An
 * error before the save therefore leaves the change out of the file. Show only reads, so it takes
 * no lock.
 */
#include "cli/EditCommands.h"
#include "cli/CliDatabase.h"
#include "cli/LinkRecords.h"

#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "core/storage/DatabaseFile.h"
#include "core/web/PageFetcher.h"
#include "core/web/PageTitles.h"

#include <QLatin1StringView>

#include <functional>
#include <optional>
#include <ostream>

namespace {

// One option of a command: its name, whether a value follows it, and what takes it (false for a
// value it refuses). A new option of a command is one more row of its table.
struct Option
{
    QLatin1StringView name;
    // When false, `take` is called with an empty text that it should ignore.
    bool valued = false;
    std::function<bool(const QString& value)> take;
};

// The arguments that are not options go to `positional`. False for an option no row names, a
// missing value or a value refused.
bool ParseOptions(const QStringList& arguments, std::span<const Option> options,
                  QStringList& positional)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Only two dashes make an option, so `-1` lands among the positional arguments and is
        // judged later as an id.
        if (!argument.startsWith(QLatin1String("--"))) {
            positional << argument;
            continue;
        }
        const auto found = std::ranges::find_if(
            options, [&argument](const Option& option) { return argument == option.name; });
        if (found == options.end())
            return false;
        if (!found->valued) {
            if (!found->take(QString()))
                return false;
            continue;
        }
        // The bounds test has to come first, as ++i steps onto the value. In `db 3 --visits 7` the
        // option is at 2, 7 is taken from 3, and the loop goes on at 4. The value is not looked at
        // as an option, so `--notes --favorite` stores the text "--favorite".
        if (i + 1 >= arguments.size() || !found->take(arguments[++i]))
            return false;
    }
    return true;
}

// The fields a command sets, as given.
struct FieldValues
{
    // An optional keeps "not given" apart from "given as empty": Edit leaves the first alone and
    // passes the second on as a change.
    std::optional<QString> description;
    std::optional<QString> url;
    std::optional<QString> category1;
    std::optional<QString> category2;
    std::optional<QString> notes;
    std::optional<int> visits;
    std::optional<bool> favorite;

    bool Any() const
    {
        // Each test asks whether a value is held, not what it is, so `--no-favorite`, which holds
        // false, and `--visits 0` both count as something to change.
        return description || url || category1 || category2 || notes || visits || favorite;
    }
};

// The function keeps a reference, so the field must outlive the option table; the commands declare
// their values first for that reason. A repeated option overwrites, so the last one counts.
std::function<bool(const QString&)> Into(std::optional<QString>& field)
{
    return [&field](const QString& value) {
        field = value;
        return true;
    };
}

std::function<bool(const QString&)> CountInto(std::optional<int>& field)
{
    return [&field](const QString& value) {
        int count = 0;
        // A refused count leaves the field as it was and makes ParseOptions fail, which the
        // commands answer with the usage.
        if (!CountText::ParseCount(Text::FromQString(value), count))
            return false;
        field = count;
        return true;
    };
}

// The value is fixed when the table is built. `--favorite` and `--no-favorite` write the same
// field in Edit, so the later of the two wins.
std::function<bool(const QString&)> FlagInto(std::optional<bool>& field, bool value)
{
    return [&field, value](const QString&) {
        field = value;
        return true;
    };
}

// The note lines of a text, as the Link dialog's notes box gives them: none for no text, and a
// last line end ends the last line.
QStringList NoteLines(QString text)
{
    if (text.isEmpty())
        return {};
    // Only one line end is dropped: "a\r\nb\n" becomes the lines "a" and "b", while "a\n\n" keeps
    // an empty second line. A text of just "\n" gives one empty line, unlike an empty text, which
    // gives none.
    if (text.endsWith(u'\n'))
        text.chop(1);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

// The links the ids name, each once, in the order given. False, with the message on err, for an
// id no active link has.
bool LinksOfIds(const LinkDatabase& db, const QStringList& ids, std::vector<Link*>& links,
                std::ostream& err)
{
    // Ids are places in this list and not stored in the links, so they shift once a link before
    // them is gone. All of them are resolved here, before the caller changes anything.
    const std::vector<Link*> active = LinkRecords::ActiveLinks(db);
    links.clear();
    for (const QString& text : ids) {
        bool number = false;
        const qlonglong id = text.toLongLong(&number);
        // One bad id refuses the whole command, even when the ids before it were good.
        if (!number || id < 1 || id > qlonglong(active.size())) {
            CliDatabase::Fail(err, QStringLiteral("no link has the id %1 (the ids are 1 to %2)")
                                       .arg(text)
                                       .arg(active.size()));
            return false;
        }
        // Ids count from 1 and the list from 0; the range test above keeps the index valid.
        Link* link = active[size_t(id - 1)];
        // `2 2` names one link, so it is handed on once and not edited or deleted twice.
        if (std::ranges::find(links, link) == links.end())
            links.push_back(link);
    }
    return true;
}

// Looks at the form only, so that a word in place of an id is a wrong argument before the database
// is touched. Numbers out of range, such as 0, pass here and are refused by LinksOfIds, which
// knows how many links there are. An empty list passes too, which Delete needs for --url.
bool AreIds(const QStringList& ids)
{
    return std::ranges::all_of(ids, [](const QString& id) {
        bool number = false;
        id.toLongLong(&number);
        return number;
    });
}

// Opens DB for a command that changes it: its lock, then its records (an older layout is backed
// up and converted). A database that is not there is an error here.
bool OpenExisting(DatabaseLock& lock, Document& doc, const QString& db, std::ostream& err)
{
    bool converted = false;
    // The load runs only once the lock is held, so the records cannot be read while another holder
    // is still writing them.
    return CliDatabase::LockForWriting(lock, db, err) &&
           CliDatabase::Load(doc, db, true, converted, err);
}

// Prints nothing on success, unlike CliDatabase::SaveAndReport, because these commands have their
// own output or none.
bool Save(Document& doc, std::ostream& err)
{
    if (Status status = SaveDatabase(doc); !status) {
        CliDatabase::Fail(err, status.message());
        return false;
    }
    return true;
}

// A stored text for a message on the terminal: its control characters written out.
QString Shown(std::string_view bytes)
{
    std::string safe;
    CliFormat::AppendTsv(safe, bytes);
    return Text::ToQString(safe);
}

} // namespace

namespace Cli {

int Add(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    FieldValues values;
    bool allowDuplicate = false;
    bool fetch = false;
    // The two lambdas return the result of their assignment, which is true, so the parser accepts
    // the option.
    const Option options[] = {
        {QLatin1StringView("--description"), true, Into(values.description)},
        {QLatin1StringView("--category"), true, Into(values.category1)},
        {QLatin1StringView("--category2"), true, Into(values.category2)},
        {QLatin1StringView("--notes"), true, Into(values.notes)},
        {QLatin1StringView("--favorite"), false, FlagInto(values.favorite, true)},
        {QLatin1StringView("--visits"), true, CountInto(values.visits)},
        {QLatin1StringView("--allow-duplicate"), false,
         [&allowDuplicate](const QString&) { return allowDuplicate = true; }},
        {QLatin1StringView("--fetch"), false, [&fetch](const QString&) { return fetch = true; }},
    };
    QStringList positional;
    if (!ParseOptions(arguments, options, positional) || positional.size() != 2 ||
        positional[1].isEmpty())
        return CliDatabase::WrongArguments(err);

    // The page is asked before the database is taken: no lock is held while the network is slow.
    std::optional<PageDetails> details;
    // A page that cannot be read is no reason to stop: `details` stays empty, the cause is
    // printed, and the link is added with what was given.
    if (fetch) {
        QString why;
        details =
            FetchPageDetails(CliDatabase::Bytes(positional[1]), PageFetcher::Settings(), &why);
        if (!details)
            err << "zendrel-cli: " << Text::FromQString(positional[1]) << ": "
                << Text::FromQString(why) << "; the link is added without its page's title\n";
    }

    DatabaseLock lock;
    Document doc;
    if (!OpenExisting(lock, doc, positional[0], err))
        return 1;
    LinkDatabase& db = doc.db();
    NewLinkFields fields;
    fields.url = CliDatabase::Bytes(positional[1]);
    // `held` is an index into db.links, which is not the id a user can type, so LinkRecords::Ids
    // works out the id for the message. With --allow-duplicate the match is ignored.
    if (const int held = db.FindLinkByUrl(fields.url); held >= 0 && !allowDuplicate) {
        const LinkRecords::Ids ids(db);
        const Link& link = *db.links[size_t(held)];
        CliDatabase::Fail(err, QStringLiteral("%1 is held already, by link %2 \"%3\" "
                                              "(--allow-duplicate adds it again)")
                                   .arg(positional[1])
                                   .arg(ids.Of(&link))
                                   .arg(Shown(link.description)));
        return 1;
    }
    // Fields not given become empty texts, a count of 0 and no favorite.
    fields.description = CliDatabase::Bytes(values.description.value_or(QString()));
    fields.category1 = db.CategoryCodeFromText(values.category1.value_or(QString()));
    fields.category2 = db.CategoryCodeFromText(values.category2.value_or(QString()));
    fields.visits = values.visits.value_or(0);
    fields.favorite = values.favorite.value_or(false) ? 1 : 0;
    for (const QString& line : NoteLines(values.notes.value_or(QString())))
        fields.notes.push_back(Text::FromQString(line));
    bool madeCategory = false;
    Link& added = doc.AddLinkRecord(fields, madeCategory);
    // What the user gave is kept: the page fills only what is still empty.
    if (details)
        PageTitles::Apply(added, *details);
    if (!Save(doc, err))
        return 1;
    // An id is a place among the active links, so the count is the id of a link added at their
    // end: with 41 active links before, this prints 42.
    out << db.ActiveLinkCount() << '\n';
    return 0;
}

int Edit(const QStringList& arguments, std::ostream&, std::ostream& err)
{
    FieldValues values;
    const Option options[] = {
        {QLatin1StringView("--description"), true, Into(values.description)},
        {QLatin1StringView("--url"), true, Into(values.url)},
        {QLatin1StringView("--category"), true, Into(values.category1)},
        {QLatin1StringView("--category2"), true, Into(values.category2)},
        {QLatin1StringView("--notes"), true, Into(values.notes)},
        {QLatin1StringView("--favorite"), false, FlagInto(values.favorite, true)},
        {QLatin1StringView("--no-favorite"), false, FlagInto(values.favorite, false)},
        {QLatin1StringView("--visits"), true, CountInto(values.visits)},
    };
    QStringList positional;
    // DB and at least one id are needed, and at least one field, since an edit that changes
    // nothing is taken for a mistake.
    if (!ParseOptions(arguments, options, positional) || positional.size() < 2 || !values.Any())
        return CliDatabase::WrongArguments(err);
    const QStringList ids = positional.mid(1);
    if (!AreIds(ids))
        return CliDatabase::WrongArguments(err);
    // The ids are counted as typed, so `3 3` is refused here although LinksOfIds would make one
    // link of it.
    if (values.url && (ids.size() > 1 || values.url->isEmpty())) {
        CliDatabase::Fail(err, QStringLiteral("--url changes one link, to an address"));
        return CliDatabase::WrongArguments(err);
    }

    DatabaseLock lock;
    Document doc;
    if (!OpenExisting(lock, doc, positional[0], err))
        return 1;
    std::vector<Link*> links;
    if (!LinksOfIds(doc.db(), ids, links, err))
        return 1;

    // The edit the Link dialog makes of the fields that were given.
    LinkEdit edit;
    // Each value travels with a flag that says whether it was given. `--description ""` sets the
    // flag with an empty text; without the option the flag is false and the empty text is only a
    // filler.
    edit.setDescription = values.description.has_value();
    edit.description = values.description.value_or(QString());
    edit.setUrl = values.url.has_value();
    edit.url = values.url.value_or(QString());
    edit.setVisits = values.visits.has_value();
    edit.visits = values.visits.value_or(0);
    edit.setCategory1 = values.category1.has_value();
    edit.category1 = values.category1.value_or(QString());
    edit.setCategory2 = values.category2.has_value();
    edit.category2 = values.category2.value_or(QString());
    edit.setFavorite = values.favorite.has_value();
    edit.favorite = values.favorite.value_or(false) ? 1 : 0;
    edit.setNotes = values.notes.has_value();
    if (edit.setNotes) {
        // A line that shows as the note of the same place keeps that note's bytes.
        const QStringList lines = NoteLines(*values.notes);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // The notes of the first link serve as the pattern for all the links, which receive
            // the same lines. The list is not empty: at least one id was required and each was
            // found. With two notes and three new lines, the third has no counterpart and is
            // compared with an empty text.
            const Notes& notes = links.front()->notes;
            const size_t at = size_t(i);
            edit.notes.push_back(
                Text::FromWidget(lines[i], at < notes.size() ? notes[at] : std::string()));
        }
    }
    doc.ApplyLinkEdit(links, edit);
    return Save(doc, err) ? 0 : 1;
}

int Delete(const QStringList& arguments, std::ostream&, std::ostream& err)
{
    std::optional<QString> url;
    const Option options[] = {{QLatin1StringView("--url"), true, Into(url)}};
    QStringList positional;
    if (!ParseOptions(arguments, options, positional) || positional.isEmpty())
        return CliDatabase::WrongArguments(err);
    // With --url there must be no ids, and without it at least one. The comparison below is true
    // when both or neither are given, and both cases are refused.
    const QStringList ids = positional.mid(1);
    // Either ids or one address.
    if ((url.has_value() == !ids.isEmpty()) || !AreIds(ids))
        return CliDatabase::WrongArguments(err);

    DatabaseLock lock;
    Document doc;
    if (!OpenExisting(lock, doc, positional[0], err))
        return 1;
    std::vector<Link*> links;
    if (url) {
        const std::string bytes = CliDatabase::Bytes(*url);
        // Matches by how the address shows, not by its bytes, and takes every link that matches.
        // They are collected first and deleted in one call, so the list is not changed while it is
        // walked.
        for (Link* link : LinkRecords::ActiveLinks(doc.db())) {
            if (Text::ShowSame(link->url, bytes))
                links.push_back(link);
        }
        if (links.empty()) {
            CliDatabase::Fail(err, QStringLiteral("no link has the address %1").arg(*url));
            return 1;
        }
    } else if (!LinksOfIds(doc.db(), ids, links, err)) {
        return 1;
    }
    doc.DeleteLinkRecords(links);
    return Save(doc, err) ? 0 : 1;
}

int Show(const QStringList& arguments, std::ostream& out, std::ostream& err)
{
    CliFormat::FormatOptions format;
    bool valid = true;
    const Option options[] = {
        {QLatin1StringView("--format"), true,
         [&](const QString& value) {
             // Both answers have to be true, so a value that leaves `valid` false is refused like
             // an unknown option.
             return format.Take(QStringLiteral("--format"), value, valid) && valid;
         }},
        {QLatin1StringView("--fields"), true,
         [&](const QString& value) {
             return format.Take(QStringLiteral("--fields"), value, valid) && valid;
         }},
    };
    QStringList positional;
    if (!ParseOptions(arguments, options, positional) || positional.size() != 2 ||
        !AreIds(positional.mid(1)))
        return CliDatabase::WrongArguments(err);
    // The fields are chosen before the database is opened, so a wrong field name is answered with
    // the usage without reading the file.
    const auto fields = LinkRecords::Fields();
    const std::vector<std::string_view> names = CliFormat::Names(fields);
    std::vector<size_t> chosen;
    // Every field, in tsv too: one a line.
    if (!CliFormat::ChooseFields(format, names, names, "id", chosen, err))
        return CliDatabase::WrongArguments(err);

    Document doc;
    bool converted = false;
    // No backup is asked for, since nothing is written back to the file.
    if (!CliDatabase::Load(doc, positional[0], false, converted, err))
        return 1;
    std::vector<Link*> links;
    if (!LinksOfIds(doc.db(), positional.mid(1), links, err))
        return 1;
    CliFormat::RecordWriter writer(format.format, CliFormat::ChosenNames(fields, chosen), out,
                                   CliFormat::RecordWriter::Layout::Fields);
    // LinksOfIds has accepted this id as at most the number of active links, so reading it again
    // as an int gives the same number.
    writer.Write(fields, chosen, LinkRecords::Row{links.front(), positional[1].toInt()});
    // Failed output is only reported here, so without this test a link that was not written would
    // still end with status 0.
    if (!writer.Finish()) {
        CliDatabase::Fail(err, QStringLiteral("cannot write the link"));
        return 1;
    }
    return 0;
}

} // namespace Cli
