#pragma once

#include <string>
#include <string_view>

// What each fuzz target does with one input, shared by the libFuzzer programs and by the test
// that replays the inputs the fuzzers once broke on. Each runs a reader on the bytes and checks
// what must hold whatever they are; the answer is empty, or says what did not hold.
namespace FuzzChecks {

// The 5.0.0 database reader; bytes not starting with its header get it put in front.
std::string Database(std::string_view bytes);
// The reader of the older layout; bytes starting with the 5.0.0 header are passed over.
std::string OldDatabase(std::string_view bytes);
// The options file, both layouts.
std::string Options(std::string_view bytes);
// The window-parameter file.
std::string WindowParams(std::string_view bytes);
// A page or bookmark file ripped as a file, into a database that already has links.
std::string BookmarkFile(std::string_view bytes);
// Text ripped as clipboard text is.
std::string Text(std::string_view bytes);
// An Internet shortcut file.
std::string Shortcut(std::string_view bytes);
// An XBEL file, ripped.
std::string Xbel(std::string_view bytes);
// A Chromium "Bookmarks" JSON file, ripped.
std::string Chromium(std::string_view bytes);
// A Firefox places database, ripped.
std::string Places(std::string_view bytes);
// The browsers' XBEL file as a remote: written back unchanged it keeps every byte; with a link
// deleted and one added it reads again with those links.
std::string RemoteXbel(std::string_view bytes);

} // namespace FuzzChecks
