/*
 * Lays out the files by which Firefox and Chrome profiles are found below a given home folder, and
 * can point the process's environment at that folder. Write creates the index file and the
 * bookmarks of both browsers; a Scope then makes code that looks up the user's home find them. The
 * profile folder names appear in the index files as well as in the path functions and must agree.
 */
#include "common/BrowserHome.h"

#include "common/PlacesWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace BrowserHome {

QString FirefoxProfile(const QString& home)
{
    return home + QStringLiteral("/.mozilla/firefox/x8k2p0qa.default-release");
}

QString ChromeProfile(const QString& home)
{
    return home + QStringLiteral("/.config/google-chrome/Default");
}

namespace {

// Makes the missing parent folders first. A failure ends the test program, as later steps would
// find no profile.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

void Write(const QString& home)
{
    // With IsRelative=1 the Path counts from the folder of this file, so it must equal the last
    // part of FirefoxProfile.
    WriteFile(home + QStringLiteral("/.mozilla/firefox/profiles.ini"),
              "[Profile0]\nName=default-release\nIsRelative=1\n"
              "Path=x8k2p0qa.default-release\nDefault=1\n\n"
              "[General]\nStartWithLastProfile=1\nVersion=2\n");
    {
        PlacesWriter places(FirefoxProfile(home) + QStringLiteral("/places.sqlite"));
        using Root = PlacesWriter::Root;
        places.Bookmark(places.RootId(Root::Menu), "Zendrel home", "https://zendrel.example.org/");
        // The returned id is the parent of the two bookmarks below.
        const int64_t news = places.Folder(places.RootId(Root::Toolbar), "News");
        places.Bookmark(news, "Daily news", "https://news.example/");
        places.Bookmark(news, "Weather", "https://weather.example/");
    }
    WriteFile(ChromeProfile(home) + QStringLiteral("/Bookmarks"),
              "{\"roots\": {\"bookmark_bar\": {\"name\": \"Bookmarks bar\", \"type\": \"folder\", "
              "\"children\": [{\"type\": \"url\", \"name\": \"Qt documentation\", "
              "\"url\": \"https://doc.qt.io/\"}]}, \"other\": {\"type\": \"folder\", "
              "\"children\": [{\"type\": \"url\", \"name\": \"Weather again\", "
              "\"url\": \"https://weather.example/\"}]}}, \"version\": 1}\n");
    // The key "Default" is the name of the profile's folder, and "Person 1" is the name shown for
    // it.
    WriteFile(home + QStringLiteral("/.config/google-chrome/Local State"),
              "{\"profile\": {\"info_cache\": {\"Default\": {\"name\": \"Person 1\"}}}}\n");
}

// The flag is needed because qgetenv gives an empty value both for an unset variable and for an
// empty one.
Scope::Scope(const QString& home)
    : oldHome(qgetenv("HOME"))
    , oldConfig(qgetenv("XDG_CONFIG_HOME"))
    , hadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
{
    qputenv("HOME", QFile::encodeName(home));
    // If set, it would take precedence over .config below HOME and lead away from the test's
    // files.
    qunsetenv("XDG_CONFIG_HOME");
}

// Scopes that overlap have to end in reverse order, or an outer value is lost.
Scope::~Scope()
{
    qputenv("HOME", oldHome);
    if (hadConfig)
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace BrowserHome
