#include "cli/OutputFormat.h"

#include "cli/CliDatabase.h"
#include "core/platform/Text.h"

#include <QLatin1StringView>

#include <algorithm>
#include <charconv>
#include <ostream>

namespace CliFormat {

namespace {

constexpr size_t kFlushAt = (1 << 16) - 1024;

bool IsControl(unsigned char c)
{
    return c < 0x20 || c == 0x7F;
}

void AppendHexByte(std::string& out, const char* prefix, unsigned char c)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += prefix;
    out += kDigits[c >> 4];
    out += kDigits[c & 0xF];
}

// The text as the window shows it, in UTF-8: the bytes themselves when they are UTF-8 already.
std::string_view Shown(std::string_view bytes, std::string& scratch)
{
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
        fields = value.split(u',', Qt::SkipEmptyParts);
        for (QString& field : fields)
            field = field.trimmed();
        if (fields.isEmpty())
            valid = false;
        return true;
    }
    return false;
}

void AppendTsv(std::string& out, std::string_view bytes)
{
    const auto control = std::ranges::find_if(
        bytes, [](char c) { return IsControl(static_cast<unsigned char>(c)); });
    if (control == bytes.end()) {
        out += bytes;
        return;
    }
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\t')
            out += ' ';
        else if (IsControl(c))
            AppendHexByte(out, "\\x", c);
        else
            out += ch;
    }
}

void AppendJson(std::string& out, std::string_view bytes, std::string& scratch)
{
    const std::string_view text = Shown(bytes, scratch);
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (IsControl(c)) {
            AppendHexByte(out, "\\u00", c);
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080..U+009F, the C1 controls (a Windows-1252 byte the page has no character
            // for), escaped as well: a terminal may take them as commands.
            AppendHexByte(out, "\\u00", static_cast<unsigned char>(text[++i]));
        } else {
            out += text[i];
        }
    }
    out += '"';
}

void AppendCsv(std::string& out, std::string_view bytes, std::string& scratch)
{
    const std::string_view text = Shown(bytes, scratch);
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

bool ChooseFields(const FormatOptions& options, std::span<const std::string_view> all,
                  std::span<const std::string_view> tsvDefault, std::string_view key,
                  std::vector<size_t>& chosen, std::ostream& err)
{
    chosen.clear();
    const auto indexOf = [&all](std::string_view name) {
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
    if (options.format != Format::Tsv && !key.empty()) {
        const size_t keyIndex = indexOf(key);
        if (keyIndex < all.size() && std::ranges::find(chosen, keyIndex) == chosen.end())
            chosen.insert(chosen.begin(), keyIndex);
    }
    return true;
}

RecordWriter::RecordWriter(Format format_, std::vector<std::string_view> names_, std::ostream& out_,
                           Layout layout_)
    : format(format_)
    , layout(format_ == Format::Tsv ? layout_ : Layout::Rows)
    , names(std::move(names_))
    , out(out_)
{
    buffer.reserve(1 << 16);
    if (format == Format::Csv) {
        for (size_t i = 0; i < names.size(); ++i) {
            if (i > 0)
                buffer += ',';
            buffer += names[i];
        }
        buffer += "\r\n";
    }
}

void RecordWriter::BeginRow()
{
    cell = 0;
    if (format == Format::Json)
        buffer += rows == 0 ? "[\n{" : ",\n{";
    else if (layout == Layout::Fields && rows > 0)
        buffer += '\n';
}

void RecordWriter::EndRow()
{
    ++rows;
    if (format == Format::Json)
        buffer += '}';
    else if (format == Format::Csv)
        buffer += "\r\n";
    else if (layout == Layout::Rows)
        buffer += '\n';
    Spill(false);
}

void RecordWriter::BeginCell()
{
    const std::string_view name = cell < names.size() ? names[cell] : std::string_view();
    switch (format) {
    case Format::Tsv:
        if (layout == Layout::Fields) {
            buffer += name;
            buffer += '\t';
        } else if (cell > 0) {
            buffer += '\t';
        }
        break;
    case Format::Csv:
        if (cell > 0)
            buffer += ',';
        break;
    case Format::Json:
        if (cell > 0)
            buffer += ',';
        buffer += '"';
        buffer += name;
        buffer += "\":";
        break;
    }
    ++cell;
}

void RecordWriter::Text(std::string_view bytes)
{
    BeginCell();
    switch (format) {
    case Format::Tsv:
        AppendTsv(buffer, bytes);
        break;
    case Format::Csv:
        AppendCsv(buffer, bytes, scratch);
        break;
    case Format::Json:
        AppendJson(buffer, bytes, scratch);
        break;
    }
    if (layout == Layout::Fields)
        buffer += '\n';
}

void RecordWriter::Number(int64_t value)
{
    BeginCell();
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    buffer.append(digits, end);
    if (layout == Layout::Fields)
        buffer += '\n';
}

void RecordWriter::Flag(int64_t stored)
{
    if (format != Format::Json) {
        Number(stored);
        return;
    }
    BeginCell();
    buffer += stored != 0 ? "true" : "false";
}

void RecordWriter::Lines(std::span<const std::string> lines)
{
    if (layout == Layout::Fields) {
        // One line of the field's name for each line of the text.
        const std::string_view name = cell < names.size() ? names[cell] : std::string_view();
        ++cell;
        for (const std::string& line : lines) {
            buffer += name;
            buffer += '\t';
            AppendTsv(buffer, line);
            buffer += '\n';
        }
        return;
    }
    BeginCell();
    switch (format) {
    case Format::Tsv:
        // The lines as one field: the line ends are control characters like any other.
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                buffer += "\\x0A";
            AppendTsv(buffer, lines[i]);
        }
        break;
    case Format::Csv: {
        std::string joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                joined += '\n';
            joined += Shown(lines[i], scratch);
        }
        // Joined from UTF-8 lines, so valid UTF-8 whenever each line was.
        std::string decoded;
        AppendCsv(buffer, joined, decoded);
        break;
    }
    case Format::Json:
        buffer += '[';
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i > 0)
                buffer += ',';
            AppendJson(buffer, lines[i], scratch);
        }
        buffer += ']';
        break;
    }
}

void RecordWriter::GroupBreak()
{
    if (format == Format::Tsv && layout == Layout::Rows && rows > 0)
        buffer += '\n';
}

void RecordWriter::Spill(bool always)
{
    if (always || buffer.size() >= kFlushAt) {
        out.write(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        buffer.clear();
    }
}

void RecordWriter::Flush()
{
    Spill(true);
    out.flush();
}

bool RecordWriter::Finish()
{
    if (format == Format::Json)
        buffer += rows == 0 ? "[]\n" : "\n]\n";
    Spill(true);
    out.flush();
    return static_cast<bool>(out);
}

} // namespace CliFormat
