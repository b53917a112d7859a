/*
 * Turns the raw result of one check into a verdict, a text for people and a short word for
 * programs. HealthOf gives the verdict, and DescribeResult asks it before saying "moved to", so
 * the two agree. OutcomeWord looks at the outcome and status alone, so an answer judged moved or
 * dead because of its redirects still yields a plain number.
 */
#include "core/health/LinkCheckResult.h"

#include "core/platform/Text.h"

// Judged in steps: the outcome first, then why a redirect stopped, then the status, and last
// whether the move was permanent. The later fields count only when a server answered.
LinkHealth HealthOf(const LinkCheckResult& result)
{
    switch (result.outcome) {
    case LinkCheckResult::Outcome::NotChecked:
        return LinkHealth::NotChecked;
    case LinkCheckResult::Outcome::Skipped:
        return LinkHealth::Skipped;
    case LinkCheckResult::Outcome::Http:
        break;
    // Timeouts, unresolved hosts, refused or failed connections and invalid addresses all count as
    // dead, as would an outcome added later without a case here.
    default:
        return LinkHealth::Dead;
    }
    // This comes before the status test, because a redirect status such as 302 is below 400 and
    // would otherwise pass as a live link.
    switch (result.redirectEnd) {
    case LinkCheckResult::RedirectEnd::OtherScheme:
    // Such a link counts as moved even when the redirect was temporary.
    case LinkCheckResult::RedirectEnd::LocalAddress:
        return LinkHealth::Moved;
    case LinkCheckResult::RedirectEnd::TooMany:
    case LinkCheckResult::RedirectEnd::NoLocation:
        return LinkHealth::Dead;
    case LinkCheckResult::RedirectEnd::None:
        break;
    }
    // Tested before the permanent flag, so a 301 that leads to a 404 is dead, not moved. The lower
    // bound also catches the default status 0.
    if (result.status >= 400 || result.status < 100)
        return LinkHealth::Dead;
    // A temporary redirect (a login page, a language choice) leaves the link as good as it was;
    // a permanent one means the link should be updated.
    return result.permanent ? LinkHealth::Moved : LinkHealth::Ok;
}

namespace {

struct ReasonPhrase
{
    int status;
    const char* phrase;
};

// Searched from the start and not by position, so gaps and order do not matter. A status left out
// falls back to the server's own phrase in StatusText.
constexpr ReasonPhrase kReasonPhrases[] = {
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Content Too Large"},
    {414, "URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Range Not Satisfiable"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Content"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {511, "Network Authentication Required"},
};

} // namespace

QString StandardReasonPhrase(int status)
{
    for (const ReasonPhrase& entry : kReasonPhrases) {
        if (entry.status == status)
            return QString::fromLatin1(entry.phrase);
    }
    return {};
}

namespace {

// The standard phrase goes first, so a 404 reads the same whatever the server called it. A status
// not in the table, say 599 with the reason " Odd ", gives "599 Odd", and "599" when the reason is
// blank.
QString StatusText(const LinkCheckResult& result)
{
    QString phrase = StandardReasonPhrase(result.status);
    if (phrase.isEmpty())
        phrase = result.reason.trimmed();
    if (phrase.isEmpty())
        return QString::number(result.status);
    return QString::number(result.status) + QLatin1Char(' ') + phrase;
}

} // namespace

QString DescribeResult(const LinkCheckResult& result)
{
    using Outcome = LinkCheckResult::Outcome;
    switch (result.outcome) {
    case Outcome::NotChecked:
        return QStringLiteral("not checked");
    case Outcome::Timeout:
        return QStringLiteral("timed out");
    case Outcome::HostNotFound:
        return QStringLiteral("host not found");
    case Outcome::Refused:
        return QStringLiteral("connection refused");
    case Outcome::Tls:
        return QStringLiteral("secure connection failed");
    case Outcome::Skipped:
        return QStringLiteral("skipped (not http or https)");
    case Outcome::Invalid:
        return QStringLiteral("not a valid address");
    case Outcome::Error:
        return result.errorText.isEmpty() ? QStringLiteral("connection failed") : result.errorText;
    case Outcome::Http:
        break;
    }
    // Named here because the status alone would read like an ordinary redirect answer.
    if (result.redirectEnd == LinkCheckResult::RedirectEnd::TooMany)
        return QStringLiteral("too many redirects");
    // Must come before the HealthOf test, which also counts this case as moved and would show the
    // local address instead.
    if (result.redirectEnd == LinkCheckResult::RedirectEnd::LocalAddress)
        return QStringLiteral("moved to a local address");
    if (HealthOf(result) == LinkHealth::Moved)
        return QStringLiteral("moved to ") + Text::ToQString(result.finalUrl);
    // Also reached by a redirect without a location: HealthOf calls it dead, yet the text is just
    // its status, as "302 Found".
    return StatusText(result);
}

// HealthStore writes these words to its files unchecked, so they must hold no tab or line break.
// Renaming one leaves the old word in stored entries until those links are checked again.
std::string OutcomeWord(const LinkCheckResult& result)
{
    using Outcome = LinkCheckResult::Outcome;
    switch (result.outcome) {
    case Outcome::NotChecked:
        return "unchecked";
    case Outcome::Http:
        return std::to_string(result.status);
    case Outcome::Timeout:
        return "timeout";
    case Outcome::HostNotFound:
        return "dns";
    case Outcome::Refused:
        return "refused";
    case Outcome::Tls:
        return "tls";
    case Outcome::Skipped:
        return "skipped";
    case Outcome::Invalid:
        return "invalid";
    case Outcome::Error:
        return "error";
    }
    // The switch names every outcome and has no default, so a compiler can warn about a new one;
    // this line serves only a value outside the enumeration.
    return "error";
}
