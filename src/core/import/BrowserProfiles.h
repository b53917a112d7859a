#pragma once

#include "core/import/BookmarkItem.h"
#include "core/platform/Status.h"

#include <QString>
#include <QStringList>

#include <vector>

// A browser profile found on this machine: whose it is, its name and the folder it lies in.
struct BrowserProfile
{
    enum class Format { FirefoxPlaces, ChromiumJson };

    QString browser; // firefox, chromium, chrome, brave, edge, vivaldi
    QString name;    // the profile's name as the browser shows it
    QString path;    // the profile folder
    Format format = Format::FirefoxPlaces;

    // The file that holds the bookmarks: places.sqlite or Bookmarks.
    QString BookmarksFile() const;
};

namespace BrowserProfiles {

// The browser names zendrel-cli takes, in the order profiles are listed.
const QStringList& BrowserNames();
// The name a user knows the browser by ("Firefox", "Google Chrome", ...).
QString BrowserTitle(const QString& browser);

// The profiles under a home folder: Firefox's profiles.ini in its own, snap and flatpak places,
// and the Default and "Profile N" folders of the Chromium family under the configuration folder
// (configHome; empty for home/.config) and in their flatpak places. Only profiles whose
// bookmarks file exists are listed, each folder once.
std::vector<BrowserProfile> Find(const QString& home, const QString& configHome);
// The same for $HOME and $XDG_CONFIG_HOME.
std::vector<BrowserProfile> FindInstalled();

// The profile a folder holds (a places.sqlite or a Bookmarks file in it), named by the profiles
// found when it is one of them. False when the folder holds neither file.
bool ProfileAt(const QString& folder, const std::vector<BrowserProfile>& known,
               BrowserProfile& profile);

// Reads the bookmarks of a profile; on failure `items` is empty and the message names the file.
Status Read(const BrowserProfile& profile, BookmarkItems& items);

} // namespace BrowserProfiles
