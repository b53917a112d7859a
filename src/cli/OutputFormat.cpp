/*
 * Turns the cells of records into tsv, csv or json text and hands it to a stream in large pieces.
 * FormatOptions takes the two options, ChooseFields turns them into indexes, and a RecordWriter
 * then puts each row between BeginRow and EndRow. Each cell asks for the longest room its text can
 * need, writes straight into the buffer and commits where it really ended, so the Put functions
 * need no bounds checks. Tsv keeps the stored bytes, while csv and json first pass through Shown
 * to become UTF-8. Finish must come last, since it closes the JSON array and reports whether the
 * stream failed.
 */
#include "cli/OutputFormat.h"

#include "cli/CliDatabase.h"
#include "core/platform/Text.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <ostream>

namespace CliFormat {

namespace {

// The rows are written out in pieces of about this size.
constexpr size_t kFlushAt = 1 << 16;
// The 16384 bytes above the flush mark let a row that starts just below 65536 usually end in the
// buffer, so that EndRow does the writing and not Room in mid-row.
constexpr size_t kBufferSize = kFlushAt + (1 << 14);

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

// The text as the window shows it, in UTF-8: the bytes themselves when they are UTF-8 already.
std::string_view Shown(std::string_view bytes, std::string& scratch)
{
    // The answer views either the caller's bytes or scratch, so it must be used up before either
    // changes.
    if (Text::IsValidUtf8(bytes))
        return bytes;
    scratch = Text::Cp1252ToUtf8(bytes);
    return scratch;
}

QString FromView(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

bool FormatOptions::IsOption(const QString& option)
{
    return option == QLatin1String("--format") || option == QLatin1String("--fields");
}

// `valid` is only ever turned false here, so the caller sets it true beforehand. A repeated
// --format replaces the earlier one, but a second --fields is refused.
bool FormatOptions::Take(const QString& option, const QString& value, bool& valid)
{
    if (option == QLatin1String("--format")) {
        if (value == QLatin1String("tsv"))
            format = Format::Tsv;
        else if (value == QLatin1String("csv"))
            format = Format::Csv;
        else if (value == QLatin1String("json"))
            format = Format::Json;
        else
            valid = false;
        return true;
    }
    if (option == QLatin1String("--fields")) {
        if (fieldsGiven)
            valid = false;
        fieldsGiven = true;
        // Empty parts are dropped before the trimming: "a,, b" gives "a" and "b". A part of blanks
        // alone stays as an empty name, which ChooseFields then looks up like any other.
        fields = value.split(u',', Qt::SkipEmptyParts);
        for (QString& field : fields)
            field = field.trimmed();
        if (fields.isEmpty())
            valid = false;
        return true;
    }
    return false;
}

namespace {

// The writers below put their text at `to`, which has room for the longest form of the text (six
// bytes for each of its bytes, and two), and answer where it ends.

char* PutBytes(char* to, std::string_view bytes)
{
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(to, bytes.data(), bytes.size());
    return to + bytes.size();
}

// Writes the prefix and two digits, high half first: 0x1B after "\x" gives \x1B.
char* PutHexByte(char* to, std::string_view prefix, unsigned char c)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    to = PutBytes(to, prefix);
    *to++ = kDigits[c >> 4];
    *to++ = kDigits[c & 0xF];
    return to;
}

// Bytes from 0x80 up pass unchanged, so text in any code page keeps its stored form.
char* PutTsv(char* to, std::string_view bytes)
{
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (!IsControl(c))
            *to++ = ch;
        else if (c == '\t')
            *to++ = ' ';
        else
            to = PutHexByte(to, "\\x", c);
    }
    return to;
}

// What each byte asks for in JSON: 0 nothing, 1 an escape, 2 a look at the next byte (U+0080 to
// U+009F, the C1 controls, begin with 0xC2: a Windows-1252 byte the page has no character for
// decodes to one, and a terminal may take them as commands).
constexpr std::array<unsigned char, 256> kJsonClass = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 0x20; ++c)
        classes[size_t(c)] = 1;
    classes['"'] = 1;
    classes['\\'] = 1;
    classes[0x7F] = 1;
    classes[0xC2] = 2;
    return classes;
}();

// A UTF-8 text as a JSON string, quotes included.
char* PutJson(char* to, std::string_view text)
{
    const char* data = text.data();
    const size_t size = text.size();
    *to++ = '"';
    // Bytes before `copied` are already written. Plain bytes are only passed over and then copied
    // as one run: for a"b the run "a" goes out at the quote, `copied` becomes 2, and "b" follows
    // after the loop.
    size_t copied = 0;
    for (size_t i = 0; i < size; ++i) {
        // The byte indexes the table, so it must be unsigned: a plain char from 0x80 up can be
        // negative.
        const auto c = static_cast<unsigned char>(data[i]);
        const unsigned char kind = kJsonClass[c];
        if (kind == 0)
            continue;
        // A 0xC2 that begins an ordinary character, such as U+00A0, stays in the run.
        if (kind == 2 && (i + 1 >= size || static_cast<unsigned char>(data[i + 1]) > 0x9F))
            continue;
        to = PutBytes(to, std::string_view(data + copied, i - copied));
        switch (c) {
        case '"':
            to = PutBytes(to, "\\\"");
            break;
        case '\\':
            to = PutBytes(to, "\\\\");
            break;
        case '\n':
            to = PutBytes(to, "\\n");
            break;
        case '\r':
            to = PutBytes(to, "\\r");
            break;
        case '\t':
            to = PutBytes(to, "\\t");
            break;
        case 0xC2:
            to = PutHexByte(to, "\\u00", static_cast<unsigned char>(data[++i]));
            break;
        default:
            to = PutHexByte(to, "\\u00", c);
            break;
        }
        copied = i + 1;
    }
    to = PutBytes(to, std::string_view(data + copied, size - copied));
    *to++ = '"';
    return to;
}

// A UTF-8 text as a CSV field, quoted when it holds a comma, a quote or a line end.
char* PutCsv(char* to, std::string_view text)
{
    // Quotes inside a quoted field are doubled: a"b becomes "a""b". Text without any of the four
    // characters, the empty text included, goes out as it is.
    const bool plain = std::ranges::none_of(
        text, [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
    if (plain)
        return PutBytes(to, text);
    *to++ = '"';
    for (const char c : text) {
        if (c == '"')
            *to++ = '"';
        *to++ = c;
    }
    *to++ = '"';
    return to;
}

// The room the writers above may need for a text of that many bytes.
constexpr size_t RoomFor(size_t size)
{
    return 6 * size + 2;
}

// Grows the string to the longest form, lets `put` write in place and cuts off the rest. `text`
// must not view into `out`, because the first resize may move its bytes.
template <typename Put> void AppendWith(std::string& out, std::string_view text, Put put)
{
    const size_t start = out.size();
    out.resize(start + RoomFor(text.size()));
    char* end = put(out.data() + start, text);
    out.resize(static_cast<size_t>(end - out.data()));
}

} // namespace

void AppendTsv(std::string& out, std::string_view bytes)
{
    AppendWith(out, bytes, PutTsv);
}

// `scratch` must be another string than `out`, since the decoded text may lie in it while `out`
// grows.
void AppendJson(std::string& out, std::string_view bytes, std::string& scratch)
{
    AppendWith(out, Shown(bytes, scratch), PutJson);
}

void AppendCsv(std::string& out, std::string_view bytes, std::string& scratch)
{
    AppendWith(out, Shown(bytes, scratch), PutCsv);
}

bool ChooseFields(const FormatOptions& options, std::span<const std::string_view> all,
                  std::span<const std::string_view> tsvDefault, std::string_view key,
                  std::vector<size_t>& chosen, std::ostream& err)
{
    chosen.clear();
    const auto indexOf = [&all](std::string_view name) {
        // A name that is not found gives all.size(), which is no valid index. The key is checked
        // for that below, but the tsv defaults are not, so each of them must be in `all`.
        return static_cast<size_t>(std::ranges::find(all, name) - all.begin());
    };
    if (options.fieldsGiven) {
        for (const QString& field : options.fields) {
            const auto found = std::ranges::find_if(
                all, [&field](std::string_view name) { return field == FromView(name); });
            if (found == all.end()) {
                CliDatabase::Fail(
                    err,
                    QStringLiteral("no field is named \"%1\"; the fields: %2").arg(field, [&all] {
                        QStringList names;
                        for (std::string_view name : all)
                            names << FromView(name);
                        return names.join(u',');
                    }()));
                return false;
            }
            // A field named twice keeps its first place: "b,a,b" prints b, then a.
            const size_t index = static_cast<size_t>(found - all.begin());
            if (std::ranges::find(chosen, index) == chosen.end())
                chosen.push_back(index);
        }
    } else if (options.format == Format::Tsv) {
        for (std::string_view name : tsvDefault)
            chosen.push_back(indexOf(name));
    } else {
        for (size_t i = 0; i < all.size(); ++i)
            chosen.push_back(i);
    }
    // With --fields url and the key "id", json gets id, then url. An empty key adds nothing.
    if (options.format != Format::Tsv && !key.empty()) {
        const size_t keyIndex = indexOf(key);
        if (keyIndex < all.size() && std::ranges::find(chosen, keyIndex) == chosen.end())
            chosen.insert(chosen.begin(), keyIndex);
    }
    return true;
}

// Builds the text before each cell once, so a row only copies it. The names are views whose text
// must outlive the writer, and they go into the CSV header and JSON keys without escaping, so they
// must hold no quote, comma or control character.
RecordWriter::RecordWriter(Format format_, std::vector<std::string_view> names_, std::ostream& out_,
                           Layout layout_)
    : format(format_)
    , layout(format_ == Format::Tsv ? layout_ : Layout::Rows)
    , names(std::move(names_))
    , out(out_)
{
    buffer.resize(kBufferSize);
    // What goes before each cell of a row.
    for (size_t i = 0; i < names.size(); ++i) {
        std::string prefix;
        switch (format) {
        case Format::Tsv:
            if (layout == Layout::Fields) {
                prefix += names[i];
                prefix += '\t';
            } else if (i > 0) {
                prefix += '\t';
            }
            break;
        case Format::Csv:
            if (i > 0)
                prefix += ',';
            break;
        case Format::Json:
            if (i > 0)
                prefix += ',';
            prefix += '"';
            prefix += names[i];
            prefix += "\":";
            break;
        }
        prefixes.push_back(std::move(prefix));
    }
    // The header is put here and not with the first row, so a list without rows still has one.
    if (format == Format::Csv) {
        std::string header;
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                header += ',';
            header += names[i];
        }
        header += "\r\n";
        Put(header);
    }
}

// Nothing is reserved until Commit, and the pointer holds only until the next call, which may
// empty or move the buffer. A request larger than the whole buffer enlarges it.
char* RecordWriter::Room(size_t size)
{
    if (used + size > buffer.size()) {
        Spill(true);
        if (size > buffer.size())
            buffer.resize(size);
    }
    return buffer.data() + used;
}

void RecordWriter::Put(std::string_view bytes)
{
    Commit(PutBytes(Room(bytes.size()), bytes));
}

void RecordWriter::Commit(char* end)
{
    used = static_cast<size_t>(end - buffer.data());
}

// The one byte more is for the line end that the Fields layout puts after a value. Each call moves
// on to the next name, so the cells must come in the order of the names.
char* RecordWriter::BeginCell(size_t size)
{
    const std::string_view prefix = cell < prefixes.size() ? std::string_view(prefixes[cell]) : "";
    ++cell;
    return PutBytes(Room(prefix.size() + size + 1), prefix);
}

// JSON puts the comma before a row, not after it, so no row needs to know whether it is the last.
void RecordWriter::BeginRow()
{
    cell = 0;
    if (format == Format::Json)
        Put(rows == 0 ? "[\n{" : ",\n{");
    else if (layout == Layout::Fields && rows > 0)
        Put("\n");
}

void RecordWriter::EndRow()
{
    ++rows;
    if (format == Format::Json)
        Put("}");
    else if (format == Format::Csv)
        Put("\r\n");
    else if (layout == Layout::Rows)
        Put("\n");
    // The buffer is emptied between rows once it holds 65536 bytes or more.
    Spill(false);
}

void RecordWriter::Text(std::string_view bytes)
{
    const std::string_view text = format == Format::Tsv ? bytes : Shown(bytes, scratch);
    char* to = BeginCell(RoomFor(text.size()));
    switch (format) {
    case Format::Tsv:
        to = PutTsv(to, text);
        break;
    case Format::Csv:
        to = PutCsv(to, text);
        break;
    case Format::Json:
        to = PutJson(to, text);
        break;
    }
    if (layout == Layout::Fields)
        *to++ = '\n';
    Commit(to);
}

void RecordWriter::Number(int64_t value)
{
    // The longest int64_t, the lowest one, has 20 characters with its sign, so to_chars cannot run
    // out of its 21.
    char* to = BeginCell(24);
    to = std::to_chars(to, to + 21, value).ptr;
    if (layout == Layout::Fields)
        *to++ = '\n';
    Commit(to);
}

// Any stored value but 0 is true in JSON, while tsv and csv print the number itself, a 2 as 2.
void RecordWriter::Flag(int64_t stored)
{
    if (format != Format::Json) {
        Number(stored);
        return;
    }
    char* to = BeginCell(5);
    Commit(PutBytes(to, stored != 0 ? "true" : "false"));
}

void RecordWriter::Lines(std::span<const std::string> lines)
{
    if (layout == Layout::Fields) {
        // One line of the field's name for each line of the text.
        const std::string_view name = cell < names.size() ? names[cell] : std::string_view();
        // The name is written here for each line instead of through BeginCell, so the cell is
        // counted by hand. No lines means no output at all, not even the name.
        ++cell;
        for (const std::string& line : lines) {
            char* to = Room(name.size() + RoomFor(line.size()) + 2);
            to = PutBytes(to, name);
            *to++ = '\t';
            to = PutTsv(to, line);
            *to++ = '\n';
            Commit(to);
        }
        return;
    }
    switch (format) {
    case Format::Tsv: {
        // The lines as one field: the line ends are control characters like any other.
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                joined += '\n';
            joined += lines[i];
        }
        // The lines "a" and "b" come out as a\x0Ab.
        char* to = BeginCell(RoomFor(joined.size()));
        Commit(PutTsv(to, joined));
        break;
    }
    case Format::Csv: {
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                joined += '\n';
            // Each line is decoded by itself, so one that is not UTF-8 does not change how the
            // others are read.
            joined += Shown(lines[i], scratch);
        }
        char* to = BeginCell(RoomFor(joined.size()));
        Commit(PutCsv(to, joined));
        break;
    }
    case Format::Json: {
        // The room is reckoned before decoding, which can lengthen a line: a Windows-1252 byte
        // takes up to three bytes in UTF-8. Twelve for each stored byte covers that and the
        // escapes, so a line of 5 bytes asks for 63, its comma included.
        size_t room = 2;
        for (const std::string& line : lines)
            room += RoomFor(2 * line.size()) + 1;
        char* to = BeginCell(room);
        *to++ = '[';
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                *to++ = ',';
            to = PutJson(to, Shown(lines[i], scratch));
        }
        *to++ = ']';
        Commit(to);
        break;
    }
    }
}

void RecordWriter::GroupBreak()
{
    // Nothing is put before the first row, so the output never begins with a blank line.
    if (format == Format::Tsv && layout == Layout::Rows && rows > 0)
        Put("\n");
}

void RecordWriter::Spill(bool always)
{
    // A failed write still empties the buffer; the failure stays in the stream's state, where
    // Finish finds it.
    if (used > 0 && (always || used >= kFlushAt)) {
        out.write(buffer.data(), static_cast<std::streamsize>(used));
        used = 0;
    }
}

void RecordWriter::Flush()
{
    Spill(true);
    out.flush();
}

bool RecordWriter::Finish()
{
    // Without rows BeginRow never opened the array, so both brackets are written here. A second
    // call would close the array twice.
    if (format == Format::Json)
        Put(rows == 0 ? "[]\n" : "\n]\n");
    Spill(true);
    out.flush();
    return static_cast<bool>(out);
}

} // namespace CliFormat
