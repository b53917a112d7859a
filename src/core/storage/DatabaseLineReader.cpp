/*
 * Walks a byte buffer line by line: a read converts the current line and steps on only when that
 * succeeds, so a failure leaves the reader on the line its message names, and later reads answer
 * false at once.
 */
#include "core/platform/Numbers.h"
#include "core/storage/DatabaseReading.h"

DatabaseLineReader::DatabaseLineReader(std::string_view bytes_, QString fileName_, size_t firstLine)
    : bytes(bytes_)
    , fileName(std::move(fileName_))
    , end(LineFile::FindLineEnd(bytes_, 0))
{
    for (size_t i = 0; i < firstLine && !AtEnd(); ++i)
        Skip();
}

bool DatabaseLineReader::Fail(const char* what, bool atEnd)
{
    const std::string_view found = Peek();
    error = LineReader::LineError(fileName, lineNumber, what, atEnd ? nullptr : &found);
    return false;
}

bool DatabaseLineReader::Take(std::string& out, const char* what)
{
    if (Failed())
        return false;
    if (AtEnd())
        return Fail(what, true);
    out.assign(Peek());
    Skip();
    return true;
}

bool DatabaseLineReader::NumberSlow(int& out, const char* what)
{
    // Number has already ruled out an earlier failure and the end of the bytes. What arrives here
    // is an empty line, a line of five or more characters, or a short one with a non-digit, such
    // as "-12".
    if (!Numbers::ParseInt(Peek(), out))
        return Fail(what, false);
    Skip();
    return true;
}

bool DatabaseLineReader::NumberOrEmpty(int& out, const char* what)
{
    if (Failed())
        return false;
    if (!AtEnd() && start == end) {
        out = 0;
        Skip();
        return true;
    }
    return Number(out, what);
}

bool DatabaseLineReader::Count(size_t& out, const char* what)
{
    int value = 0;
    if (!Number(value, what))
        return false;
    out = value > 0 ? static_cast<size_t>(value) : 0;
    return true;
}
