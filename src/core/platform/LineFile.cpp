#include "core/platform/LineFile.h"

#include "core/platform/Numbers.h"
#include "core/platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace LineFile {

size_t FindLineEnd(std::string_view bytes, size_t from)
{
    const char* const data = bytes.data();
    const size_t size = bytes.size();
    size_t i = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time: the CR and LF bytes of a piece become the bits of one mask. A
    // database's lines (numbers, dates, codes, titles, URLs) end within the first few pieces;
    // past 256 bytes a long line (a page, a bookmark file's icons) goes to memchr.
    const size_t near = std::min(size, from + 256);
    const __m128i crs = _mm_set1_epi8('\r');
    const __m128i lfs = _mm_set1_epi8('\n');
    for (; i + 16 <= near; i += 16) {
        const __m128i piece = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi8(piece, crs), _mm_cmpeq_epi8(piece, lfs))));
        if (mask)
            return i + static_cast<size_t>(std::countr_zero(mask));
    }
#else
    // Short lines (a database's fields) are searched here; past the first 32 bytes a long line
    // (a page, a bookmark file's icons) goes to memchr, which reads a vector at a time.
    const size_t near = std::min(size, from + 32);
    // Eight bytes at a time: a byte equal to CR or LF becomes a zero byte of `w ^ pattern`, and
    // the lowest set bit of the zero-byte test marks the first of them (later bits may be false
    // hits, never earlier ones).
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101ull;
        constexpr uint64_t highs = 0x8080808080808080ull;
        constexpr uint64_t crs = ones * '\r';
        constexpr uint64_t lfs = ones * '\n';
        for (; i + 8 <= near; i += 8) {
            uint64_t w;
            std::memcpy(&w, data + i, 8);
            const uint64_t cr = w ^ crs;
            const uint64_t lf = w ^ lfs;
            const uint64_t hits = ((cr - ones) & ~cr & highs) | ((lf - ones) & ~lf & highs);
            if (hits)
                return i + static_cast<size_t>(std::countr_zero(hits) / 8);
        }
    }
#endif
    for (; i < near; ++i) {
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    }
    if (i >= size)
        return size;
    const auto* lf = static_cast<const char*>(std::memchr(data + i, '\n', size - i));
    const size_t stop = lf ? static_cast<size_t>(lf - data) : size;
    const auto* cr = static_cast<const char*>(std::memchr(data + i, '\r', stop - i));
    return cr ? static_cast<size_t>(cr - data) : stop;
}

std::vector<std::string> SplitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    // Files of one kind of line end are the rule: reserve for them, grow for mixed ones.
    size_t ends = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (ends == 0)
        ends = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\r'));
    lines.reserve(ends + 1);
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t end = FindLineEnd(bytes, start);
        lines.emplace_back(bytes.substr(start, end - start));
        start = NextLineStart(bytes, end);
    }
    return lines;
}

void LineText::Append(std::string_view piece)
{
    const size_t at = out.size();
    out.append(piece);
    // Most texts hold no line break at all: the search for one reads eight bytes at a time.
    for (size_t i = FindLineEnd(piece, 0); i < piece.size(); i = FindLineEnd(piece, i + 1))
        out[at + i] = ' ';
}

void LineText::AppendNumber(int value)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, static_cast<size_t>(result.ptr - digits));
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    LineText out;
    out.reserve(total);
    for (const auto& line : lines)
        out.Line(line);
    return out.Take();
}

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

namespace {

// Reads a whole file into a buffer that `room(size, kept)` makes `size` bytes long, keeping its
// first `kept` bytes, and answers through `filled` how many it holds: the file's size first, one
// byte more to tell a file that grew while it was read, then whatever a growing file still holds.
template <typename Room> Status ReadWhole(const QString& path, Room room, size_t& filled)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::Error(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    size_t size = static_cast<size_t>(std::max<qint64>(file.size(), 0)) + 1;
    char* data = room(size, 0);
    filled = 0;
    for (;;) {
        if (filled == size) {
            size = size * 2 + 4096;
            data = room(size, filled);
        }
        const qint64 got = file.read(data + filled, static_cast<qint64>(size - filled));
        if (got < 0)
            return Status::Error(
                QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    return Status::Ok();
}

} // namespace

Status ReadBytes(const QString& path, std::string& bytes)
{
    bytes.clear();
    size_t filled = 0;
    const Status status = ReadWhole(
        path,
        [&](size_t size, size_t) {
            bytes.resize(size);
            return bytes.data();
        },
        filled);
    bytes.resize(status ? filled : 0);
    return status;
}

Status ReadBytes(const QString& path, LargeBlock& bytes)
{
    LargeBlock block;
    size_t filled = 0;
    const Status status = ReadWhole(
        path,
        [&](size_t size, size_t kept) {
            LargeBlock bigger(size, true);
            if (kept > 0)
                std::memcpy(bigger.data(), block.data(), kept);
            block = std::move(bigger);
            return block.data();
        },
        filled);
    if (status) {
        block.Shrink(filled);
        bytes = std::move(block);
    }
    return status;
}

Status ReadLines(const QString& path, std::vector<std::string>& lines)
{
    std::string bytes;
    Status status = ReadBytes(path, bytes);
    if (status)
        lines = SplitLines(bytes);
    return status;
}

AtomicFile::AtomicFile(const QString& path_)
    : file(std::make_unique<QSaveFile>(path_))
    , path(path_)
{
    if (!file->open(QIODevice::WriteOnly))
        error = Status::Error(QStringLiteral("Cannot write %1: %2").arg(path, file->errorString()));
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::Write(std::string_view bytes)
{
    if (Failed())
        return;
    const auto size = static_cast<qint64>(bytes.size());
    if (file->write(bytes.data(), size) != size) {
        error = Status::Error(QStringLiteral("Cannot write %1: %2").arg(path, file->errorString()));
        file->cancelWriting();
    }
}

Status AtomicFile::Commit()
{
    if (Failed())
        return error;
    if (!file->commit())
        return Status::Error(QStringLiteral("Cannot write %1: %2").arg(path, file->errorString()));
    return Status::Ok();
}

Status WriteBytesAtomic(const QString& path, std::string_view bytes)
{
    AtomicFile file(path);
    file.Write(bytes);
    return file.Commit();
}

Status WriteLinesAtomic(const QString& path, const std::vector<std::string>& lines)
{
    return WriteBytesAtomic(path, JoinLines(lines));
}

Status KeepCopyAtomic(const QString& from, const QString& to)
{
#ifdef Q_OS_UNIX
    // A new name beside the target, then a rename over it: a link never half exists.
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    const QByteArray pending =
        target + ".link-" + QByteArray::number(static_cast<qint64>(::getpid()));
    ::unlink(pending.constData());
    if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, pending.constData(), AT_SYMLINK_FOLLOW) ==
        0) {
        if (::rename(pending.constData(), target.constData()) == 0)
            return Status::Ok();
        ::unlink(pending.constData());
    }
#endif
    // No second name here (another file system, a folder that allows none, a name too long for
    // the suffix): the bytes themselves.
    std::string bytes;
    Status status = ReadBytes(from, bytes);
    if (status)
        status = WriteBytesAtomic(to, bytes);
    return status;
}

} // namespace LineFile

LineReader::LineReader(const std::vector<std::string>& lines_, QString fileName_, size_t firstLine)
    : lines(lines_)
    , fileName(std::move(fileName_))
    , next(firstLine)
{
}

Status LineReader::LineError(const QString& fileName, size_t lineNumber, const char* what,
                             const std::string_view* found)
{
    QString message = QStringLiteral("%1, line %2: expected %3")
                          .arg(fileName)
                          .arg(lineNumber)
                          .arg(QString::fromUtf8(what));
    if (found)
        message += QStringLiteral(", found \"%1\"").arg(Text::ToQString(*found));
    else
        message += QStringLiteral(", found the end of the file");
    return Status::Error(message);
}

bool LineReader::Fail(const char* what, const std::string* found)
{
    if (!error.ok())
        return false;
    const std::string_view text = found ? std::string_view(*found) : std::string_view();
    error = LineError(fileName, next + 1, what, found ? &text : nullptr);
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
