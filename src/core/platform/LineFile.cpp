#include "core/platform/LineFile.h"

#include "core/platform/Numbers.h"
#include "core/platform/Paths.h"
#include "core/platform/Text.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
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

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {

QString CannotRead(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot read %1: %2").arg(path, reason);
}

QString CannotWrite(const QString& path, const QString& reason)
{
    return QStringLiteral("Cannot write %1: %2").arg(path, reason);
}

QString TooLarge(const QString& path, uint64_t limit)
{
    return CannotRead(path, QStringLiteral("the file is larger than %1 GB").arg(limit >> 30));
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

std::string Native(const QString& path)
{
    return Paths::FromQt(path);
}

// The name of a temporary file beside `target`: its name and a suffix of its own.
std::string NameBeside(const std::string& target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = target + ".~";
    for (int i = 0; i < 6; ++i)
        name += kLetters[QRandomGenerator::global()->bounded(36)];
    return name;
}

// A new empty file beside `target` under a free name, for writing; a link already at that name
// is never followed. Answers the descriptor, or -1 with the reason in `error`.
int CreateBeside(const std::string& target, std::string& name, int& error)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = NameBeside(target);
        const int fd =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST) {
            error = errno;
            name.clear();
            return -1;
        }
    }
    error = EEXIST;
    name.clear();
    return -1;
}

// The owner, group and mode of the file a new one replaces. Only root may give a file away: any
// other writer keeps the group where it is one of its own, and the mode.
void TakeOwnerAndMode(int fd, const struct stat& like)
{
    if (::fchown(fd, like.st_uid, like.st_gid) != 0) {
        if (::fchown(fd, static_cast<uid_t>(-1), like.st_gid) != 0) {
            // The writer's own group then; the mode below still holds.
        }
    }
    if (::fchmod(fd, like.st_mode & 07777) != 0) {
        // The mode the file was created with stays.
    }
}

// 0, or the reason the bytes were not all written.
int WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, left);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += done;
        left -= static_cast<size_t>(done);
    }
    return 0;
}

// Flushes and closes fd: 0, or the reason the bytes did not reach the disk.
int FinishFile(int fd)
{
    int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    if (::close(fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    return error;
}

} // namespace

bool Exists(const QString& path)
{
    struct stat info;
    return ::stat(Native(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool OpenForReading(QFile& file, const QString& path, QString& reason)
{
    const int fd = ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = SystemReason(errno);
        return false;
    }
    struct stat info;
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0;
    if (error != 0) {
        reason = SystemReason(error);
        ::close(fd);
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        reason = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

namespace {

// Reads a whole file into a buffer that `room(size, kept)` makes `size` bytes long, keeping its
// first `kept` bytes, and answers through `filled` how many it holds: the file's size first, one
// byte more to tell a file that grew while it was read, then whatever a growing file still holds.
// With a `limit`, only a regular file of at most that many bytes is read.
template <typename Room>
Status ReadWhole(const QString& path, Room room, size_t& filled, uint64_t limit = 0)
{
    filled = 0;
    // Where only a regular file is read, a named pipe must not hold the open up until a writer
    // comes: it is opened without waiting and then refused.
    const int fd =
        ::open(Native(path).c_str(), O_RDONLY | O_CLOEXEC | (limit > 0 ? O_NONBLOCK : 0));
    if (fd < 0)
        return Status::Error(CannotRead(path, SystemReason(errno)));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info;
    if (::fstat(fd, &info) != 0)
        return Status::Error(CannotRead(path, SystemReason(errno)));
    if (limit > 0 && !S_ISREG(info.st_mode))
        return Status::Error(CannotRead(path, QStringLiteral("not a regular file")));
    const uint64_t known = S_ISREG(info.st_mode) ? static_cast<uint64_t>(info.st_size) : 0;
    if (limit > 0 && known > limit)
        return Status::Error(TooLarge(path, limit));
    if (limit > 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    size_t size = static_cast<size_t>(known) + 1;
    char* data = room(size, 0);
    for (;;) {
        if (filled == size) {
            if (limit > 0 && filled > limit)
                return Status::Error(TooLarge(path, limit));
            size = size * 2 + 4096;
            data = room(size, filled);
        }
        const ssize_t got = ::read(fd, data + filled, size - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Status::Error(CannotRead(path, SystemReason(errno)));
        }
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (limit > 0 && filled > limit)
        return Status::Error(TooLarge(path, limit));
    return Status::Ok();
}

} // namespace

#else

bool Exists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

bool OpenForReading(QFile& file, const QString& path, QString& reason)
{
    file.setFileName(path);
    if (QFileInfo(path).isDir()) {
        reason = QStringLiteral("Is a directory");
        return false;
    }
    if (file.open(QIODevice::ReadOnly))
        return true;
    reason = file.errorString();
    return false;
}

namespace {

template <typename Room>
Status ReadWhole(const QString& path, Room room, size_t& filled, uint64_t limit = 0)
{
    QFile file(path);
    const QFileInfo info(path);
    if (limit > 0 && info.exists() && !info.isFile())
        return Status::Error(CannotRead(path, QStringLiteral("not a regular file")));
    if (!file.open(QIODevice::ReadOnly))
        return Status::Error(CannotRead(path, file.errorString()));
    if (limit > 0 && static_cast<uint64_t>(std::max<qint64>(file.size(), 0)) > limit)
        return Status::Error(TooLarge(path, limit));
    size_t size = static_cast<size_t>(std::max<qint64>(file.size(), 0)) + 1;
    char* data = room(size, 0);
    filled = 0;
    for (;;) {
        if (filled == size) {
            if (limit > 0 && filled > limit)
                return Status::Error(TooLarge(path, limit));
            size = size * 2 + 4096;
            data = room(size, filled);
        }
        const qint64 got = file.read(data + filled, static_cast<qint64>(size - filled));
        if (got < 0)
            return Status::Error(CannotRead(path, file.errorString()));
        if (got == 0)
            break;
        filled += static_cast<size_t>(got);
    }
    if (limit > 0 && filled > limit)
        return Status::Error(TooLarge(path, limit));
    return Status::Ok();
}

} // namespace

#endif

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
        filled, kLargestBlockFile);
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

#ifdef Q_OS_UNIX

AtomicFile::AtomicFile(const QString& path_)
    : path(path_)
{
    // Through a link the file it leads to is replaced, and the link stays.
    target = Paths::Canonical(Native(path));
    struct stat info;
    const bool replaces = ::stat(target.c_str(), &info) == 0;
    if (replaces && !S_ISREG(info.st_mode)) {
        error = Status::Error(CannotWrite(path, QStringLiteral("not a regular file")));
        return;
    }
    int reason = 0;
    fd = CreateBeside(target, temp, reason);
    if (fd < 0) {
        error = Status::Error(CannotWrite(path, SystemReason(reason)));
        return;
    }
    if (replaces)
        TakeOwnerAndMode(fd, info);
}

AtomicFile::~AtomicFile()
{
    if (fd >= 0)
        ::close(fd);
    if (!temp.empty())
        ::unlink(temp.c_str());
}

void AtomicFile::Fail(int reason)
{
    error = Status::Error(CannotWrite(path, SystemReason(reason)));
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (!temp.empty())
        ::unlink(temp.c_str());
    temp.clear();
}

void AtomicFile::Write(std::string_view bytes)
{
    if (Failed())
        return;
    if (const int reason = WriteAll(fd, bytes); reason != 0)
        Fail(reason);
}

Status AtomicFile::Finish()
{
    if (Failed() || fd < 0)
        return error;
    const int reason = FinishFile(fd);
    fd = -1;
    if (reason != 0)
        Fail(reason);
    return error;
}

Status AtomicFile::Commit()
{
    if (!Finish())
        return error;
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Fail(errno);
        return error;
    }
    temp.clear();
    return Status::Ok();
}

PendingCopy::~PendingCopy()
{
    if (!pending.empty())
        ::unlink(pending.c_str());
}

Status PendingCopy::Make(const QString& from, const QString& to, Copy how)
{
    if (!pending.empty())
        ::unlink(pending.c_str());
    pending.clear();
    shownTarget = to;
    target = Native(to);
    const std::string source = Paths::Canonical(Native(from));
    if (how == Copy::LinkWhereAllowed) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string name = NameBeside(target);
            if (::link(source.c_str(), name.c_str()) == 0) {
                pending = std::move(name);
                return Status::Ok();
            }
            if (errno != EEXIST)
                break;
        }
    }
    // No second name here (another file system, a folder that allows none): the bytes themselves,
    // into a new file.
    std::string bytes;
    if (Status status = ReadBytes(from, bytes); !status)
        return status;
    int reason = 0;
    std::string name;
    const int fd = CreateBeside(target, name, reason);
    if (fd < 0)
        return Status::Error(CannotWrite(to, SystemReason(reason)));
    struct stat info;
    if (::stat(source.c_str(), &info) == 0)
        TakeOwnerAndMode(fd, info);
    reason = WriteAll(fd, bytes);
    const int finished = FinishFile(fd);
    if (reason == 0)
        reason = finished;
    if (reason != 0) {
        ::unlink(name.c_str());
        return Status::Error(CannotWrite(to, SystemReason(reason)));
    }
    pending = std::move(name);
    return Status::Ok();
}

Status PendingCopy::Keep()
{
    if (pending.empty())
        return Status::Error(CannotWrite(shownTarget, SystemReason(ENOENT)));
    // Whatever is at the name (a file, a link) is replaced; a link is never written through.
    if (::rename(pending.c_str(), target.c_str()) != 0) {
        const int reason = errno;
        ::unlink(pending.c_str());
        pending.clear();
        return Status::Error(CannotWrite(shownTarget, SystemReason(reason)));
    }
    pending.clear();
    return Status::Ok();
}

int NameBesideError(const QString& path)
{
    int reason = 0;
    std::string name;
    const int fd = CreateBeside(Native(path), name, reason);
    if (fd < 0)
        return reason;
    ::close(fd);
    ::unlink(name.c_str());
    return 0;
}

#else

AtomicFile::AtomicFile(const QString& path_)
    : file(std::make_unique<QSaveFile>(path_))
    , path(path_)
{
    if (!file->open(QIODevice::WriteOnly))
        error = Status::Error(CannotWrite(path, file->errorString()));
}

AtomicFile::~AtomicFile() = default;

void AtomicFile::Fail(int)
{
    error = Status::Error(CannotWrite(path, file->errorString()));
    file->cancelWriting();
}

void AtomicFile::Write(std::string_view bytes)
{
    if (Failed())
        return;
    const auto size = static_cast<qint64>(bytes.size());
    if (file->write(bytes.data(), size) != size)
        Fail(0);
}

Status AtomicFile::Finish()
{
    return error;
}

Status AtomicFile::Commit()
{
    if (Failed())
        return error;
    if (!file->commit())
        return Status::Error(CannotWrite(path, file->errorString()));
    return Status::Ok();
}

PendingCopy::~PendingCopy() = default;

Status PendingCopy::Make(const QString& from, const QString& to, Copy)
{
    shownTarget = to;
    target = Paths::FromQt(to);
    pendingBytes.clear();
    made = false;
    Status status = ReadBytes(from, pendingBytes);
    made = status.ok();
    return status;
}

Status PendingCopy::Keep()
{
    if (!made)
        return Status::Error(CannotWrite(shownTarget, QStringLiteral("no copy was made")));
    made = false;
    return WriteBytesAtomic(shownTarget, pendingBytes);
}

int NameBesideError(const QString&)
{
    return 0;
}

#endif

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

Status CheckNameBeside(const QString& path)
{
    const int reason = NameBesideError(path);
    return reason == 0 ? Status::Ok() : Status::Error(CannotWrite(path, SystemReason(reason)));
}

Status KeepCopyAtomic(const QString& from, const QString& to)
{
    PendingCopy copy;
    Status status = copy.Make(from, to);
    return status ? copy.Keep() : status;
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
