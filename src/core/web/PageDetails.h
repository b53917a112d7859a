#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <string>
#include <string_view>
#include <vector>

// What a web page says about itself: the title and the description it gives for sharing (the
// Open Graph properties) or in its head, and the icons it names.
struct PageDetails
{
    QString title;       // og:title, else <title>; entities decoded, blanks collapsed
    QString description; // og:description, else <meta name="description">
    struct Icon
    {
        QString href; // as the page writes it, entities decoded
        bool appleTouch = false;
        int size = 0; // the larger side of `sizes`, 0 when not given or "any"
    };
    std::vector<Icon> icons; // <link rel="icon">, "shortcut icon", "apple-touch-icon", in order
};

namespace PageText {

// The page's character set, as a browser finds it: a byte order mark, else the charset of the
// Content-Type header, else a <meta charset> or <meta http-equiv="Content-Type"> of the page;
// "utf-8" when none says. The name comes back lower-cased.
std::string FindCharset(std::string_view body, std::string_view contentType);

// The page's bytes as UTF-8 in its character set (a byte order mark dropped). Windows-1252 also
// stands in for ISO-8859-1 and US-ASCII, as browsers have it; a set not known reads as UTF-8
// where the bytes are valid UTF-8, else as Windows-1252.
std::string ToUtf8(std::string_view body, const std::string& charset);

// Runs of blanks (spaces, tabs, line ends, no-break spaces) as one space, none at the ends.
std::string CollapseBlanks(std::string_view utf8);

} // namespace PageText

// Reads the details of a page from its first bytes (a page cut short reads as far as it goes).
PageDetails ParsePageDetails(std::string_view body, std::string_view contentType);

// The icon to ask for: the page's largest named icon (an apple-touch-icon only when it names no
// other), resolved against the page's address; else /favicon.ico of the page's server.
QUrl ChooseIconUrl(const PageDetails& details, const QUrl& pageUrl);
