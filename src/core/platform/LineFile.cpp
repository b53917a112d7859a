#include "core/platform/LineFile.h"

#include "core/platform/Numbers.h"
#include "core/platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace LineFile {

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    // Files of one kind of line end are the rule: reserve for them, grow for mixed ones.
    size_t ends = static_cast<size_t>(std::count(begin, end, '\n'));
    if (ends == 0)
        ends = static_cast<size_t>(std::count(begin, end, '\r'));
    lines.reserve(ends + 1);
    const char* start = begin;
    while (start < end) {
        const auto* lf =
            static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
        const char* stop = lf ? lf : end;
        const auto* cr =
            static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(stop - start)));
        if (cr) {
            lines.emplace_back(start, static_cast<size_t>(cr - start));
            start = cr + 1;
            if (start == lf)
                ++start;
        } else if (lf) {
            lines.emplace_back(start, static_cast<size_t>(lf - start));
            start = lf + 1;
        } else {
            lines.emplace_back(start, static_cast<size_t>(end - start));
            start = end;
        }
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& line : lines) {
        const size_t at = out.size();
        out += line;
        for (size_t i = at; i < out.size(); ++i) {
            if (out[i] == '\r' || out[i] == '\n')
                out[i] = ' ';
        }
        out += "\r\n";
    }
    return out;
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

ZDstatus ReadBytes(const QString& path, std::string& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ZDstatus::Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ZDstatus::Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    bytes.assign(data.constData(), static_cast<size_t>(data.size()));
    return ZDstatus::Ok();
}

ZDstatus ReadLines(const QString& path, std::vector<std::string>& lines)
{
    std::string bytes;
    ZDstatus status = ReadBytes(path, bytes);
    if (status)
        lines = SplitLines(bytes);
    return status;
}

ZDstatus WriteBytesAtomic(const QString& path, std::string_view bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ZDstatus::Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        const QString why = file.errorString();
        file.cancelWriting();
        return ZDstatus::Error(QStringLiteral("Cannot write %1: %2").arg(path, why));
    }
    if (!file.commit())
        return ZDstatus::Error(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    return ZDstatus::Ok();
}

ZDstatus WriteLinesAtomic(const QString& path, const std::vector<std::string>& lines)
{
    return WriteBytesAtomic(path, JoinLines(lines));
}

} // namespace LineFile

LineReader::LineReader(const std::vector<std::string>& lines_, QString fileName_, size_t firstLine)
    : lines(lines_)
    , fileName(std::move(fileName_))
    , next(firstLine)
{
}

bool LineReader::Fail(const char* what, const std::string* found)
{
    if (!error.ok())
        return false;
    QString message = QStringLiteral("%1, line %2: expected %3")
                          .arg(fileName)
                          .arg(next + 1)
                          .arg(QString::fromUtf8(what));
    if (found)
        message += QStringLiteral(", found \"%1\"").arg(Text::ToQString(*found));
    else
        message += QStringLiteral(", found the end of the file");
    error = ZDstatus::Error(message);
    return false;
}

bool LineReader::Text(std::string& out, const char* what)
{
    if (!error.ok())
        return false;
    if (AtEnd())
        return Fail(what, nullptr);
    out = lines[next++];
    return true;
}

bool LineReader::Number(int& out, const char* what)
{
    if (!error.ok())
        return false;
    if (AtEnd())
        return Fail(what, nullptr);
    if (!Numbers::ParseInt(lines[next], out))
        return Fail(what, &lines[next]);
    ++next;
    return true;
}

bool LineReader::NumberOrEmpty(int& out, const char* what)
{
    if (!error.ok())
        return false;
    if (!AtEnd() && lines[next].empty()) {
        out = 0;
        ++next;
        return true;
    }
    return Number(out, what);
}
