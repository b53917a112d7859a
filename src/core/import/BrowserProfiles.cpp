/*
 * Finds browser profiles on disk and reads the bookmarks of one. Find gathers candidates,
 * Firefox's from profiles.ini and the Chromium family's from folder names, then drops those
 * without a bookmarks file and repeated folders. ProfileAt goes the other way, from a folder to a
 * profile, and prefers an entry of the list it is given. A profile's format ties the parts
 * together: it picks the file name in BookmarksFile and the reader in Read, so it must be set
 * before either is called.
 */
#include "core/import/BrowserProfiles.h"

#include "core/import/ChromiumBookmarks.h"
#include "core/import/FirefoxPlaces.h"
#include "core/platform/LineFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <set>
#include <string_view>

namespace {

struct ChromiumBrowser
{
    const char* browser;
    const char* title;
    const char* configFolder; // under the configuration folder
    const char* flatpakId;
};

// Find walks these rows in order, so they set the order of the profiles found. BrowserNames spells
// the same names out again with firefox in front; a new row needs an entry there too.
constexpr ChromiumBrowser kChromium[] = {
    {"chromium", "Chromium", "chromium", "org.chromium.Chromium"},
    {"chrome", "Google Chrome", "google-chrome", "com.google.Chrome"},
    {"brave", "Brave", "BraveSoftware/Brave-Browser", "com.brave.Browser"},
    {"edge", "Microsoft Edge", "microsoft-edge", "com.microsoft.Edge"},
    {"vivaldi", "Vivaldi", "vivaldi", "com.vivaldi.Vivaldi"},
};

// QDir::filePath returns an absolute name unchanged instead of putting the folder before it.
QString Join(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

// The sections of an INI file with their keys, in file order.
struct IniSection
{
    QString name;
    std::vector<std::pair<QString, QString>> values;

    // The first matching key wins, whatever its case. A missing key and an empty value both give
    // an empty string, so callers cannot tell them apart.
    QString Value(const QString& key) const
    {
        for (const auto& [k, v] : values) {
            if (k.compare(key, Qt::CaseInsensitive) == 0)
                return v;
        }
        return {};
    }
};

// A missing or unreadable file gives no sections, which callers treat like a browser that is not
// installed.
std::vector<IniSection> ReadIni(const QString& path)
{
    std::vector<IniSection> sections;
    std::string bytes;
    if (!QFileInfo(path).isFile() || !LineFile::ReadBytes(path, bytes))
        return sections;
    for (const std::string& raw : LineFile::SplitLines(bytes)) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        // The line is split at its first "=", so "Path=a=b" gives the key Path and the value a=b.
        // A line that begins with "=" has no key and is dropped, as is a pair before the first
        // section, which has nowhere to go.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && !sections.empty())
            sections.back().values.emplace_back(line.left(equals).trimmed(),
                                                line.mid(equals + 1).trimmed());
    }
    return sections;
}

void FindFirefox(const QString& base, std::vector<BrowserProfile>& out)
{
    for (const IniSection& section : ReadIni(Join(base, QStringLiteral("profiles.ini")))) {
        // A prefix test, because the sections are numbered: Profile0 and Profile1 pass, General
        // does not.
        if (!section.name.startsWith(QLatin1String("Profile"), Qt::CaseInsensitive))
            continue;
        const QString path = section.Value(QStringLiteral("Path"));
        if (path.isEmpty())
            continue;
        BrowserProfile profile;
        profile.browser = QStringLiteral("firefox");
        profile.format = BrowserProfile::Format::FirefoxPlaces;
        // Only an explicit 0 makes the path stand alone; with 1 or no IsRelative key it is taken
        // from the base folder. With base /home/u/.mozilla/firefox, the path abc.default gives
        // /home/u/.mozilla/firefox/abc.default.
        profile.path = section.Value(QStringLiteral("IsRelative")) == QLatin1String("0")
                           ? QDir::cleanPath(path)
                           : QDir::cleanPath(Join(base, path));
        profile.name = section.Value(QStringLiteral("Name"));
        if (profile.name.isEmpty())
            profile.name = QFileInfo(profile.path).fileName();
        out.push_back(std::move(profile));
    }
}

// The names the browser gives its profile folders, from its "Local State" file.
QJsonObject ChromiumProfileNames(const QString& base)
{
    std::string bytes;
    const QString path = Join(base, QStringLiteral("Local State"));
    if (!QFileInfo(path).isFile() || !LineFile::ReadBytes(path, bytes))
        return {};
    // Broken JSON gives a null document, and each lookup below then yields an empty object. The
    // caller so falls back to folder names rather than failing.
    const QJsonDocument state = QJsonDocument::fromJson(QByteArray::fromStdString(bytes));
    return state.object()
        .value(QLatin1String("profile"))
        .toObject()
        .value(QLatin1String("info_cache"))
        .toObject();
}

void FindChromium(const ChromiumBrowser& browser, const QString& base,
                  std::vector<BrowserProfile>& out)
{
    // Anchored at both ends, so "Profile 12" matches while "Profile 12 old" and "Guest Profile" do
    // not.
    static const QRegularExpression numbered(QStringLiteral("^Profile ([0-9]+)$"));
    // The number is the sort key, because sorting by text would put "Profile 10" before "Profile
    // 2". Default gets -1 and so comes first.
    std::vector<std::pair<long long, QString>> folders;
    const QStringList entries = QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry == QLatin1String("Default")) {
            folders.emplace_back(-1, entry);
        } else if (const QRegularExpressionMatch match = numbered.match(entry); match.hasMatch()) {
            folders.emplace_back(match.captured(1).toLongLong(), entry);
        }
    }
    // Returns before Local State is read, as there would be no folder to name.
    if (folders.empty())
        return;
    std::sort(folders.begin(), folders.end());
    const QJsonObject names = ChromiumProfileNames(base);
    for (const auto& [number, folder] : folders) {
        (void)number;
        BrowserProfile profile;
        profile.browser = QString::fromLatin1(browser.browser);
        profile.format = BrowserProfile::Format::ChromiumJson;
        profile.path = Join(base, folder);
        // The name cache is keyed by folder name; a folder it lacks gives an empty string here and
        // keeps its own name below.
        profile.name = names.value(folder).toObject().value(QLatin1String("name")).toString();
        if (profile.name.isEmpty())
            profile.name = folder;
        out.push_back(std::move(profile));
    }
}

} // namespace

QString BrowserProfile::BookmarksFile() const
{
    return Join(path, format == Format::FirefoxPlaces ? QStringLiteral("places.sqlite")
                                                      : QStringLiteral("Bookmarks"));
}

namespace BrowserProfiles {

const QStringList& BrowserNames()
{
    static const QStringList names = {QStringLiteral("firefox"), QStringLiteral("chromium"),
                                      QStringLiteral("chrome"),  QStringLiteral("brave"),
                                      QStringLiteral("edge"),    QStringLiteral("vivaldi")};
    return names;
}

// A name that is in neither place comes back as it was given, so the result is empty only for an
// empty argument.
QString BrowserTitle(const QString& browser)
{
    if (browser == QLatin1String("firefox"))
        return QStringLiteral("Firefox");
    for (const ChromiumBrowser& chromium : kChromium) {
        if (browser == QLatin1String(chromium.browser))
            return QString::fromLatin1(chromium.title);
    }
    return browser;
}

std::vector<BrowserProfile> Find(const QString& home, const QString& configHome)
{
    std::vector<BrowserProfile> found;
    // Without a home folder only an explicit configuration folder is looked at.
    const bool hasHome = !home.isEmpty();
    if (hasHome) {
        for (const char* base : {".mozilla/firefox", "snap/firefox/common/.mozilla/firefox",
                                 ".var/app/org.mozilla.firefox/.mozilla/firefox"})
            FindFirefox(Join(home, QLatin1String(base)), found);
    }
    // Stays empty when neither folder is known, and the loop below then skips the configuration
    // lookup instead of searching relative to the working directory.
    const QString config = !configHome.isEmpty()
                               ? configHome
                               : (hasHome ? Join(home, QStringLiteral(".config")) : QString());
    for (const ChromiumBrowser& browser : kChromium) {
        if (!config.isEmpty())
            FindChromium(browser, Join(config, QLatin1String(browser.configFolder)), found);
        if (!hasHome)
            continue;
        FindChromium(browser,
                     Join(home, QStringLiteral(".var/app/%1/config/%2")
                                    .arg(QLatin1String(browser.flatpakId),
                                         QLatin1String(browser.configFolder))),
                     found);
        // The string_view makes this a comparison of text; two plain char pointers would be
        // compared by address.
        if (browser.browser == std::string_view("chromium"))
            FindChromium(browser, Join(home, QStringLiteral("snap/chromium/common/chromium")),
                         found);
    }

    // Each folder once (a configuration folder may be the default one), and only where the
    // bookmarks file exists.
    std::vector<BrowserProfile> out;
    // Holds canonical paths, so a folder reached through a symbolic link counts as the same one.
    // The first find is kept, which makes the search order above decide which browser a shared
    // folder belongs to.
    std::set<QString> seen;
    for (BrowserProfile& profile : found) {
        const QFileInfo file(profile.BookmarksFile());
        // Tested before the canonical path is taken, since that path is empty for a folder that
        // does not exist.
        if (!file.isFile())
            continue;
        if (!seen.insert(QFileInfo(profile.path).canonicalFilePath()).second)
            continue;
        out.push_back(std::move(profile));
    }
    return out;
}

std::vector<BrowserProfile> FindInstalled()
{
    // An unset variable reads as an empty string, which Find takes as not given.
    return Find(qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_CONFIG_HOME"));
}

bool ProfileAt(const QString& folder, const std::vector<BrowserProfile>& known,
               BrowserProfile& profile)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    for (const BrowserProfile& candidate : known) {
        // A folder that does not exist has an empty canonical path; without the first test it
        // would match a known profile whose folder is gone as well.
        if (!canonical.isEmpty() && QFileInfo(candidate.path).canonicalFilePath() == canonical) {
            profile = candidate;
            return true;
        }
    }
    // From here the profile is built by trial: the format is set first because BookmarksFile
    // depends on it. Firefox is tried first and wins if both files are present. The output is
    // overwritten even when the answer is false.
    profile = BrowserProfile();
    profile.path = folder;
    profile.name = QFileInfo(folder).fileName();
    profile.format = BrowserProfile::Format::FirefoxPlaces;
    profile.browser = QStringLiteral("firefox");
    if (QFileInfo(profile.BookmarksFile()).isFile())
        return true;
    profile.format = BrowserProfile::Format::ChromiumJson;
    // The file alone does not tell the family's browsers apart, so an unlisted folder of this
    // format is labelled chromium.
    profile.browser = QStringLiteral("chromium");
    return QFileInfo(profile.BookmarksFile()).isFile();
}

Status Read(const BrowserProfile& profile, BookmarkItems& items)
{
    if (profile.format == BrowserProfile::Format::FirefoxPlaces)
        return FirefoxPlaces::ReadPlaces(profile.BookmarksFile(), items);
    return ChromiumBookmarks::ReadFile(profile.BookmarksFile(), items);
}

} // namespace BrowserProfiles
