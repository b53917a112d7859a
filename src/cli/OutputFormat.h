#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How the commands that print records write them: tsv (tab-separated lines, the bytes as stored),
// csv (a header line, then one record a line, quoted where needed) or json (one array of objects),
// and which fields in which order. Every command that prints records takes `--format` and
// `--fields` through FormatOptions and writes its rows through a RecordWriter.
namespace CliFormat {

enum class Format { Tsv, Csv, Json };

// `--format F` and `--fields a,b,c` as given.
struct FormatOptions
{
    Format format = Format::Tsv;
    bool fieldsGiven = false;
    QStringList fields;

    // Takes the option when it is --format or --fields: true when it was one of them. `valid`
    // turns false for a format this tool does not write.
    bool Take(const QString& option, const QString& value, bool& valid);
    static bool IsOption(const QString& option);
};

// One field a command can print: its name (the CSV header, the JSON key) and how a row gives it.
template <typename Row> struct Field
{
    std::string_view name;
    void (*put)(class RecordWriter&, const Row&);
};

class RecordWriter
{
public:
    // A record a line (tsv, csv, json), or a field a line, "NAME<TAB>VALUE" (tsv of one record).
    enum class Layout { Rows, Fields };

    RecordWriter(Format format, std::vector<std::string_view> names, std::ostream& out,
                 Layout layout = Layout::Rows);

    // Puts a row through the fields chosen, then ends it.
    template <typename Row>
    void Write(std::span<const Field<Row>> fields, const std::vector<size_t>& chosen,
               const Row& row)
    {
        BeginRow();
        for (const size_t index : chosen)
            fields[index].put(*this, row);
        EndRow();
    }

    // The cells of the row, in the order of the names.
    void Text(std::string_view bytes);
    void Number(int64_t value);
    // A stored 0/1 mark: as stored in tsv and csv, true or false in json.
    void Flag(int64_t stored);
    void Lines(std::span<const std::string> lines);
    void Lines(const std::string* first, size_t count) { Lines(std::span(first, count)); }

    // tsv: the blank line between two groups of rows; nothing in the other formats.
    void GroupBreak();
    // Writes the rows so far and flushes the stream (rows that come one by one, over time).
    void Flush();
    // Writes what is left (the end of the JSON array) and flushes: false when the output failed.
    bool Finish();

private:
    void BeginRow();
    void EndRow();
    // Writes what goes before the next cell and answers where its text goes, with room for `size`
    // bytes and one more.
    char* BeginCell(size_t size);
    // Room for `size` bytes at the end of what is written; Commit(end) takes them up to end.
    char* Room(size_t size);
    void Commit(char* end);
    void Put(std::string_view bytes);
    void Spill(bool always);

    Format format;
    Layout layout;
    std::vector<std::string_view> names;
    std::vector<std::string> prefixes;
    std::ostream& out;
    std::string buffer;
    size_t used = 0;
    std::string scratch;
    size_t cell = 0;
    size_t rows = 0;
};

// The bytes of a text as a tsv field: a TAB becomes a blank and any other control character is
// written as \xNN, so a field never splits a line and never drives a terminal.
void AppendTsv(std::string& out, std::string_view bytes);
// A text as a JSON string, quotes included, decoded the way the window shows it.
void AppendJson(std::string& out, std::string_view bytes, std::string& scratch);
// A text as a CSV field, decoded the way the window shows it, quoted when it must be.
void AppendCsv(std::string& out, std::string_view bytes, std::string& scratch);

// The fields to print, as indexes into the command's fields: those of --fields, else the tsv
// default for tsv and every field for csv and json. csv and json always carry `key` (the id),
// first unless --fields places it. False, with the message on err, when --fields names a field the
// command does not have.
bool ChooseFields(const FormatOptions& options, std::span<const std::string_view> all,
                  std::span<const std::string_view> tsvDefault, std::string_view key,
                  std::vector<size_t>& chosen, std::ostream& err);

// The names of the fields, for ChooseFields.
template <typename Row> std::vector<std::string_view> Names(std::span<const Field<Row>> fields)
{
    std::vector<std::string_view> names;
    for (const Field<Row>& field : fields)
        names.push_back(field.name);
    return names;
}

template <typename Row>
std::vector<std::string_view> ChosenNames(std::span<const Field<Row>> fields,
                                          const std::vector<size_t>& chosen)
{
    std::vector<std::string_view> names;
    for (const size_t index : chosen)
        names.push_back(fields[index].name);
    return names;
}

} // namespace CliFormat
