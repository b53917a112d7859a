#pragma once

#include <QString>

#include <string>

// What one check of a link found. A check follows redirects, so the answer it ends with may come
// from another address than the link's own.
struct LinkCheckResult
{
    enum class Outcome {
        NotChecked,   // the check was cancelled before this link was done
        Http,         // a server answered; `status` holds its status
        Timeout,      // no complete answer within the time allowed
        HostNotFound, // the host name does not resolve
        Refused,      // nothing listens at that host and port
        Tls,          // the secure connection could not be set up
        Skipped,      // not an http or https address: not checked
        Invalid,      // no address that can be requested
        Error,        // any other failure of the connection; `errorText` says which
    };
    // Why a redirect was not followed (LocalAddress: from a public address to a local one).
    enum class RedirectEnd { None, TooMany, OtherScheme, NoLocation, LocalAddress };

    Outcome outcome = Outcome::NotChecked;
    int status = 0;
    QString reason;       // the reason phrase the server gave
    std::string finalUrl; // where the check ended: the last address asked, or a redirect not taken
    int redirects = 0;    // redirects followed
    bool permanent = false; // one of them was permanent (301, 308)
    RedirectEnd redirectEnd = RedirectEnd::None;
    QString errorText;
};

// How a result counts: a live link, one that lives at another address now, a dead one, or one
// that was not checked.
enum class LinkHealth { Ok, Moved, Dead, Skipped, NotChecked };

LinkHealth HealthOf(const LinkCheckResult& result);

// For people: "404 Not Found", "timed out", "host not found", "moved to ...".
QString DescribeResult(const LinkCheckResult& result);

// For zendrel-cli: the status number, or timeout, dns, refused, tls, skipped, invalid, error.
std::string OutcomeWord(const LinkCheckResult& result);

// The standard reason phrase of an HTTP status ("Not Found" for 404), empty for one not known.
QString StandardReasonPhrase(int status);
