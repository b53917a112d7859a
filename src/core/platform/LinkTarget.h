#pragma once

#include <QUrl>

#include <string_view>

// What the desktop is handed to open a link: the trimmed text read by the tolerant URL parser
// (which takes a blank, "|", "{", "}", "^" or a stray "%" as the browser would) when it names a
// scheme, else the existing local file it names, else nothing (an empty QUrl). A one-letter
// scheme is a drive letter.
QUrl LinkTarget(std::string_view text);
