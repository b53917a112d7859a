#pragma once

#include <QByteArray>
#include <QString>

// A home folder with two browser profiles, as a user's machine has them: Firefox's
// "default-release" (3 bookmarks, two in the toolbar's folder "News") and Google Chrome's
// "Person 1" (2 bookmarks, one of them a URL Firefox has too).
namespace BrowserHome {

void Write(const QString& home);

// The paths of the two profiles under a home written by Write.
QString FirefoxProfile(const QString& home);
QString ChromeProfile(const QString& home);

// HOME pointed at a folder, XDG_CONFIG_HOME cleared, for the life of the object.
class Scope
{
public:
    explicit Scope(const QString& home);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    QByteArray oldHome;
    QByteArray oldConfig;
    bool hadConfig = false;
};

} // namespace BrowserHome
