#include "core/storage/BaseStore.h"

#include "core/storage/ConflictCopies.h"

#include "core/platform/LineFile.h"
#include "core/platform/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace BaseStore {

namespace {

// How many of this machine's own writes are known again when read back.
constexpr size_t kWrittenKept = 32;

// A digest of a database's bytes that stays the same from run to run and machine to machine
// (Qt's hash is seeded per process): the size and a 64-bit hash of eight bytes at a time, a few
// milliseconds for a large database.
std::string BytesDigest(std::string_view bytes)
{
    constexpr uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;
    uint64_t hash = 0x5a656e6472656c32ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * kMultiplier;
        hash ^= hash >> 29;
    }
    uint64_t tail = 0;
    if (i < bytes.size())
        std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    hash = (hash ^ tail) * kMultiplier;
    hash ^= hash >> 32;
    char text[40];
    const int length = std::snprintf(text, sizeof text, "%zx-%016llx", bytes.size(),
                                     static_cast<unsigned long long>(hash));
    return std::string(text, static_cast<size_t>(length));
}

QString WrittenPath(const std::string& dbPath)
{
    return Paths::ToQt(PathFor(dbPath) + ".written");
}

std::vector<std::string> WrittenDigests(const std::string& dbPath)
{
    std::vector<std::string> lines;
    if (!LineFile::ReadLines(WrittenPath(dbPath), lines))
        lines.clear();
    return lines;
}

Status MakeFolder()
{
    if (QDir().mkpath(Folder()))
        return Status::Ok();
    return Status::Error(QStringLiteral("Cannot make the folder %1").arg(Folder()));
}

Status WriteBase(const std::string& dbPath, std::string_view bytes)
{
    const QString path = Paths::ToQt(PathFor(dbPath));
    // A base of the same bytes stays: comparing costs less than a write that goes to the disk.
    if (QFileInfo(path).size() == static_cast<qint64>(bytes.size())) {
        std::string kept;
        if (LineFile::ReadBytes(path, kept) && kept == bytes)
            return Status::Ok();
    }
    Status status = MakeFolder();
    if (status)
        status = LineFile::WriteBytesAtomic(path, bytes);
    if (!status)
        QFile::remove(path);
    return status;
}

} // namespace

QString Folder()
{
    // A relative XDG_STATE_HOME is ignored, as the base directory rules say.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/zendrel/bases");
}

std::string PathFor(const std::string& dbPath)
{
    const std::string real = Paths::Canonical(dbPath);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(real), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString name = QFileInfo(Paths::ToQt(real)).fileName();
    return Paths::Join(Paths::FromQt(Folder()), Paths::FromQt(name) + '-' + digest.toStdString());
}

bool HasConflictCopies(const std::string& dbPath)
{
    return !ConflictCopies(dbPath).empty();
}

Status RememberRead(const std::string& dbPath, std::string_view bytes)
{
    if (HasConflictCopies(dbPath))
        return Status::Ok();
    const std::vector<std::string> written = WrittenDigests(dbPath);
    if (std::find(written.begin(), written.end(), BytesDigest(bytes)) != written.end())
        return Status::Ok();
    return WriteBase(dbPath, bytes);
}

Status RememberWrite(const std::string& dbPath, std::string_view bytes)
{
    std::vector<std::string> written = WrittenDigests(dbPath);
    const std::string digest = BytesDigest(bytes);
    written.erase(std::remove(written.begin(), written.end(), digest), written.end());
    written.push_back(digest);
    if (written.size() > kWrittenKept)
        written.erase(written.begin(), written.end() - kWrittenKept);
    Status status = MakeFolder();
    if (status)
        status = LineFile::WriteLinesAtomic(WrittenPath(dbPath), written);
    if (status && !QFileInfo::exists(Paths::ToQt(PathFor(dbPath))))
        status = WriteBase(dbPath, bytes);
    return status;
}

LoadResult Read(const std::string& dbPath, LinkDatabase& fresh)
{
    return ReadDatabaseFile(PathFor(dbPath), fresh, DatabaseReadOptions{});
}

} // namespace BaseStore
