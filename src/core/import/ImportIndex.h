#pragma once

#include "core/model/StoredText.h"
#include "core/platform/StringViewSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Ripper;
class Link;

// What one import asks of every line, kept at hand for the length of the import: the URLs of the
// active links and the codes of the active categories (views into the records, which do not move
// or change while the import runs), and today's date text. The answers are those of FindLinkByUrl
// and CategoryExists; the imports keep the sets up to date as they append.
struct ImportIndex
{
    StringViewSet urls;
    StringViewSet categoryCodes;
    std::string today;
    // The category the last line's folder was filed under: the lines of one folder ask once.
    std::string lastEnsured;
    bool ensuredAny = false;
    // Where a line's references are decoded, kept from line to line.
    std::string urlScratch;
    std::string textScratch;
    // The texts of the links the import makes, in blocks the database keeps with its links: the
    // free part of the block being filled and the size of the next one. Today's date and the
    // current folder's code are kept there once.
    char* bufferNext = nullptr;
    size_t bufferLeft = 0;
    size_t nextBufferSize = 1 << 10;
    std::string_view keptToday;
    std::string keptCategoryCode;
    std::string_view keptCategory;
    bool categoryKept = false;
};

// Builds the index for the ripper while it lives, unless an outer import did already.
class ImportScope
{
public:
    explicit ImportScope(Ripper& rip);
    ~ImportScope();
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    Ripper& rip;
    std::unique_ptr<ImportIndex> owned;
};

// The tests of the rip, answered from the index when an import runs, else by scans of the database.
namespace ImportSteps {

bool KnowsUrl(const Ripper& rip, std::string_view url);
// The same, keeping the URL's hash for the Append that follows when the URL is new.
bool KnowsUrl(const Ripper& rip, std::string_view url, uint64_t& hash);
void EnsureCategory(Ripper& rip, std::string_view code);
// The code of an active category that reads as `code` (a folder's name): `code` itself when a
// category has exactly these bytes or none reads the same. So a folder "Caf\u00e9" ripped as UTF-8
// files its links under the "Caf\u00e9" a database written on Windows holds.
std::string KnownCode(const Ripper& rip, const std::string& code);
// A folder of any rip source opens: its name, mapped by KnownCode, goes on the folder stack and
// its category exists from here on, even when the folder holds no link.
void OpenFolder(Ripper& rip, const std::string& name);
// Appends by the append pattern and enters the URL in the index.
void Append(Ripper& rip, std::unique_ptr<Link> link);
// The same for a link whose URL's hash KnowsUrl gave.
void Append(Ripper& rip, std::unique_ptr<Link> link, uint64_t urlHash);
std::string Today(const Ripper& rip);
// A text for a link the import makes: borrowed from the database's text buffers when it holds no
// line break (so the many links of an import cost no allocation each), else a text of its own.
StoredText KeepText(Ripper& rip, std::string_view text);
// The same for today's date and for a category code, each copied to the buffers once while it
// stays the same.
StoredText KeepToday(Ripper& rip);
StoredText KeepCategory(Ripper& rip, std::string_view code);

} // namespace ImportSteps
