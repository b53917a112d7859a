#pragma once

#include "core/platform/LargeBlock.h"
#include "core/platform/Status.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QFile;
class QSaveFile;

namespace LineFile {

// Where the line that starts at `from` ends: the first CR or LF at or after it, else the size.
size_t FindLineEnd(std::string_view bytes, size_t from);
// Where the next line starts after a line that ends at `end`: past its CR, LF or CR LF.
inline size_t NextLineStart(std::string_view bytes, size_t end)
{
    if (end >= bytes.size())
        return bytes.size();
    if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
        return end + 2;
    return end + 1;
}

// Splits bytes into lines: CR LF, a lone CR and a lone LF each end a line; a last line without
// an end counts, an end at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view bytes);

// Joins lines, each ended with CR LF. CR and LF inside a line are written as blanks.
std::string JoinLines(const std::vector<std::string>& lines);

// A line file built in one buffer: texts are appended as they are, CR and LF inside them written
// as blanks, and End() closes each line with CR LF. What JoinLines writes for the same lines.
class LineText
{
public:
    void reserve(size_t size) { out.reserve(size); }
    // A piece of the current line.
    void Append(std::string_view piece);
    // A piece known to hold no line break (the program's own markup, a text already searched):
    // appended as it stands.
    void AppendUnbroken(std::string_view piece) { out.append(piece); }
    void AppendNumber(int value);
    void End() { out.append("\r\n", 2); }
    void Line(std::string_view text)
    {
        Append(text);
        End();
    }
    void NumberLine(int value)
    {
        AppendNumber(value);
        End();
    }
    size_t size() const { return out.size(); }
    const std::string& bytes() const { return out; }
    std::string Take() { return std::move(out); }

private:
    std::string out;
};

// The system's text for an errno value ("No space left on device").
QString SystemReason(int error);

bool Exists(const QString& path);
// Opens a file to read by the system's bytes of its path (a name that is not UTF-8 too); a folder
// is refused. On failure `reason` is the system's.
bool OpenForReading(QFile& file, const QString& path, QString& reason);
// Errors name the file and the system's reason: "Cannot read links.zdd: Permission denied".
Status ReadBytes(const QString& path, std::string& bytes);
// The same into a block of the file's size (a large file's bytes in huge pages): a database. Only
// a regular file of at most kLargestBlockFile bytes is read; anything else (a device, a pipe, a
// file too large for the program to hold) is refused with a message before it is read.
Status ReadBytes(const QString& path, LargeBlock& bytes);
inline constexpr uint64_t kLargestBlockFile = uint64_t(4) << 30;
Status ReadLines(const QString& path, std::vector<std::string>& lines);

// A file written in pieces to a temporary file in the same folder ("NAME.~" and six letters),
// which Commit renames over the target, so a failed write leaves the old file whole. Through a
// symbolic link the file it leads to is replaced and the link stays; the file replaced hands its
// mode, group and (where the writer may give a file away) owner to the new one. Errors name the
// system's reason ("Cannot write links.zdd: No space left on device").
class AtomicFile
{
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Passed over once a write failed.
    void Write(std::string_view bytes);
    bool Failed() const { return !error.ok(); }
    // Flushes the temporary file to the disk, where the last write errors show (a full disk on
    // some file systems): the first failure (the temporary file removed), else Ok. Commit then
    // only renames.
    Status Finish();
    // The first failure (the temporary file removed), else whether the flush and the rename
    // succeeded.
    Status Commit();

private:
    void Fail(int reason);

    std::unique_ptr<QSaveFile> file; // where there is no POSIX
    int fd = -1;
    std::string target; // the real path written
    std::string temp;   // the temporary file while it exists
    QString path;
    Status error;
};

// One AtomicFile of these bytes.
Status WriteBytesAtomic(const QString& path, std::string_view bytes);
Status WriteLinesAtomic(const QString& path, const std::vector<std::string>& lines);

// A copy of a file made under a temporary name beside its target and put in place only by Keep,
// a rename over whatever is at the target (a file, a symbolic link: a link is replaced, never
// written through). Until then the target stays as it was; a copy never kept is removed.
class PendingCopy
{
public:
    PendingCopy() = default;
    ~PendingCopy();
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;

    enum class Copy {
        // A second name of the same file where the folder allows one: nothing is read or
        // written, and it stays the old bytes as long as `from` is only ever replaced by a
        // rename, as AtomicFile does; elsewhere the bytes.
        LinkWhereAllowed,
        Bytes,
    };
    // The copy of `from` (through links, the file it leads to), with its mode and group.
    Status Make(const QString& from, const QString& to, Copy how = Copy::LinkWhereAllowed);
    // Renames the copy over its target.
    Status Keep();

private:
    std::string pending; // the copy while it waits
    std::string target;
    QString shownTarget;
    std::string pendingBytes; // where there is no POSIX
    bool made = false;
};

// Puts a copy of the file `from` at `to`, atomically: `to` is either as it was or the whole copy.
// A PendingCopy made and kept at once.
Status KeepCopyAtomic(const QString& from, const QString& to);

// Whether the folder of `path` takes the name of a temporary file beside it (its name too long
// for one, a folder that cannot be written): a new file of that name is made and removed.
Status CheckNameBeside(const QString& path);
// The same as the errno value of the failure, 0 when the file could be made.
int NameBesideError(const QString& path);

} // namespace LineFile

// Reads a line file field by field, the way every reader of this program does: by position,
// numbers converted strictly. The first failure is kept with the file name and line number.
class LineReader
{
public:
    LineReader(const std::vector<std::string>& lines, QString fileName, size_t firstLine = 0);

    bool AtEnd() const { return next >= lines.size(); }
    size_t LineNumber() const { return next + 1; } // of the next line, from 1
    size_t Position() const { return next; }
    void Seek(size_t index) { next = index; }

    // Each answers false when the line is missing or not of its form and then keeps the error.
    bool Text(std::string& out, const char* what = "a line");
    bool Number(int& out, const char* what = "a number");
    // Like Number, but an empty line counts as 0.
    bool NumberOrEmpty(int& out, const char* what = "a number");

    const Status& Error() const { return error; }
    bool Failed() const { return !error.ok(); }

    // The reader's error text: the file, the line number (from 1) and what was expected there,
    // and what stood there instead, or the end of the file when `found` is null.
    static Status LineError(const QString& fileName, size_t lineNumber, const char* what,
                            const std::string_view* found);

private:
    bool Fail(const char* what, const std::string* found);

    const std::vector<std::string>& lines;
    QString fileName;
    size_t next = 0;
    Status error;
};
