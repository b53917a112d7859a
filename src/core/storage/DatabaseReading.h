#pragma once

#include "core/platform/LineFile.h"

#include <string>
#include <vector>

// Shared by the 5.0.0 reader and the conversion of older files: the lines are read by position
// and text fields are moved out of them, since each line is taken once.
class DatabaseLineReader : public LineReader
{
public:
    DatabaseLineReader(std::vector<std::string>& lines_, QString fileName, size_t firstLine = 0)
        : LineReader(lines_, std::move(fileName), firstLine)
        , owned(lines_)
    {
    }

    bool Take(std::string& out, const char* what)
    {
        if (Failed() || AtEnd())
            return Text(out, what); // keeps the error
        out = std::move(owned[Position()]);
        Seek(Position() + 1);
        return true;
    }

    // A count of records that follow; a negative count reads as none, as a loop over it would.
    bool Count(size_t& out, const char* what)
    {
        int value = 0;
        if (!Number(value, what))
            return false;
        out = value > 0 ? static_cast<size_t>(value) : 0;
        return true;
    }

    const std::string& Peek() const { return owned[Position()]; }

private:
    std::vector<std::string>& owned;
};

class ZDdocument;

// Reads the views and rules that end both layouts.
void ReadViewsAndRules(DatabaseLineReader& in, ZDdocument& doc);

namespace OldDatabase {

// Reads the pre-5.0.0 layout into an empty document.
ZDstatus Read(ZDdocument& doc, std::vector<std::string>& lines, const QString& fileName);

} // namespace OldDatabase
