#pragma once

#include "core/import/BrowserProfiles.h"

#include <QDialog>

#include <optional>
#include <set>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The sources of a rip, in the order the dialog lists them.
enum class RipSource { HtmlFiles, Favorites, Clipboard, Browsers };

// What the user chose in the rip dialog.
struct RipChoice
{
    RipSource source = RipSource::HtmlFiles;
    // For the browsers: the profiles ticked, and whether the list showed any profile at all.
    std::vector<BrowserProfile> tickedProfiles;
    bool profilesListed = false;
};

// "Rip Links (import)": the source of a rip. Created once, so it shows the last choice again,
// and the browser profiles keep the ticks they had.
class RipDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RipDialog(QWidget* parent = nullptr);

    // Shows the dialog with the last choice; empty when cancelled. With the browsers chosen the
    // profiles are looked for again first, so the list shows what they hold now.
    std::optional<RipChoice> Ask();

private:
    RipSource Source() const;
    // Looks for the browser profiles on this machine again and lists them with the number of
    // their bookmarks. Runs when the browser item is chosen.
    void RefreshProfiles();
    // Lists the given profiles (the counts are read from them). A profile is ticked unless the
    // user took its tick away before.
    void SetProfiles(const std::vector<BrowserProfile>& profiles);
    std::vector<BrowserProfile> TickedProfiles() const;
    void RememberTicks();

    QGroupBox* sourceGroup = nullptr;
    QRadioButton* htmlFileItem = nullptr;
    QRadioButton* favoritesItem = nullptr;
    QRadioButton* clipboardItem = nullptr;
    QRadioButton* browserItem = nullptr;
    QTreeWidget* profileList = nullptr; // browser, profile, bookmarks; a tick box each
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    QButtonGroup* items = nullptr;
    std::vector<BrowserProfile> profiles;
    std::set<QString> untickedPaths;
};
