#pragma once

#include "core/platform/LargeBlock.h"
#include "core/platform/Status.h"

#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

bool Exists(const QString& path);
Status ReadBytes(const QString& path, std::string& bytes);
// The same into a block of the file's size (a large file's bytes in huge pages).
Status ReadBytes(const QString& path, LargeBlock& bytes);
Status ReadLines(const QString& path, std::vector<std::string>& lines);

// A file written in pieces to a temporary file in the same folder, which Commit renames over the
// target, so a failed write leaves the old file whole.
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
    // The first failure (the temporary file removed), else whether the rename succeeded.
    Status Commit();

private:
    std::unique_ptr<QSaveFile> file;
    QString path;
    Status error;
};

// One AtomicFile of these bytes.
Status WriteBytesAtomic(const QString& path, std::string_view bytes);
Status WriteLinesAtomic(const QString& path, const std::vector<std::string>& lines);

// Puts a copy of the file `from` at `to`, atomically: `to` is either as it was or the whole copy.
// Where the folder allows it the copy is a second name of the same file (nothing is read or
// written), which stays the old bytes as long as `from` is only ever replaced by a rename, as
// WriteBytesAtomic does; elsewhere the bytes are copied.
Status KeepCopyAtomic(const QString& from, const QString& to);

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
