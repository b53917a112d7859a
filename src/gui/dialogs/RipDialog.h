#pragma once

#include "core/import/BrowserProfiles.h"

#include <QDialog>

#include <set>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// "Rip Links (import)": the source of a rip. Created once, so it shows the last choice again,
// and the browser profiles keep the ticks they had.
class RipDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RipDialog(QWidget* parent = nullptr);

    // The selected item of RadioGroup1: 0 HTML or bookmark file, 1 Favorites, 2 clipboard,
    // 3 installed browsers.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // Looks for the browser profiles on this machine again and lists them with the number of
    // their bookmarks. Runs when the browser item is chosen; the window runs it before showing
    // the dialog with that item chosen.
    void RefreshProfiles();
    // Lists the given profiles (the counts are read from them). A profile is ticked unless the
    // user took its tick away before.
    void SetProfiles(const std::vector<BrowserProfile>& profiles);
    const std::vector<BrowserProfile>& Profiles() const { return profiles; }
    std::vector<BrowserProfile> TickedProfiles() const;

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioGroup1Items[4] = {};
    QTreeWidget* ProfileList = nullptr; // browser, profile, bookmarks; a tick box each
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    void RememberTicks();

    QButtonGroup* items = nullptr;
    std::vector<BrowserProfile> profiles;
    std::set<QString> untickedPaths;
};
