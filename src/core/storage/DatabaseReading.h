#pragma once

#include "core/platform/LineFile.h"
#include "core/platform/Status.h"

#include <QString>

#include <string>
#include <string_view>

// Reads a database file's lines one after the other straight from its bytes, field by field and
// by position, numbers converted strictly; the first failure is kept with the file name and line
// number. Shared by the 5.0.0 reader and the conversion of older files.
class DatabaseLineReader
{
public:
    // Starts at the line of index firstLine (from 0).
    DatabaseLineReader(std::string_view bytes, QString fileName, size_t firstLine = 0);

    bool AtEnd() const { return start >= bytes.size(); }
    // The current line; empty at the end.
    std::string_view Peek() const { return std::string_view(bytes.data() + start, end - start); }
    void Skip()
    {
        start = LineFile::NextLineStart(bytes, end);
        end = LineFile::FindLineEnd(bytes, start);
        ++lineNumber;
    }

    // Each answers false when the line is missing or not of its form and then keeps the error.
    bool Take(std::string& out, const char* what);
    // Like Take, but the line stays in the bytes read.
    bool TakeView(std::string_view& out, const char* what)
    {
        if (Failed())
            return false;
        if (AtEnd())
            return Fail(what, true);
        out = Peek();
        Skip();
        return true;
    }
    bool Number(int& out, const char* what)
    {
        if (Failed())
            return false;
        if (AtEnd())
            return Fail(what, true);
        // The common case, one to four digits, without a call.
        const std::string_view text = Peek();
        if (!text.empty() && text.size() <= 4) {
            int value = 0;
            size_t i = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
                value = value * 10 + (text[i] - '0');
            if (i == text.size()) {
                out = value;
                Skip();
                return true;
            }
        }
        return NumberSlow(out, what);
    }
    // Like Number, but an empty line counts as 0.
    bool NumberOrEmpty(int& out, const char* what);
    // A count of records that follow; a negative count reads as none, as a loop over it would.
    bool Count(size_t& out, const char* what);

    const Status& Error() const { return error; }
    bool Failed() const { return !error.ok(); }

private:
    bool Fail(const char* what, bool atEnd);
    bool NumberSlow(int& out, const char* what);

    std::string_view bytes;
    QString fileName;
    size_t start = 0;
    size_t end = 0;
    size_t lineNumber = 1;
    Status error;
};

class LinkDatabase;

// Reads the views and rules that end both layouts.
void ReadViewsAndRules(DatabaseLineReader& in, LinkDatabase& db);

namespace OldDatabase {

// Reads the pre-5.0.0 layout into an empty database; its default category gets that Export flag.
Status Read(LinkDatabase& db, int defaultCategoryExport, std::string_view bytes,
            const QString& fileName);

} // namespace OldDatabase
