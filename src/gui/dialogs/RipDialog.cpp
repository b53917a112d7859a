/*
 * Asks where links are to be imported from and, for installed browsers, which profiles to take.
 * Checking the browser item, or opening the dialog with it already checked, runs RefreshProfiles,
 * which finds the profiles and has SetProfiles read and list them. Rows of profileList and entries
 * of profiles belong together by position, so they must change together. untickedPaths carries
 * refused profiles from one listing to the next by their path.
 */
#include "gui/dialogs/RipDialog.h"

#include "gui/platform/ModalHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

RipDialog::RipDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ripDialog"));
    setWindowTitle(QStringLiteral("Rip Links (import)"));
    // The three sources of old keep their places; the browsers and their profiles come below.
    setFixedSize(444, 336);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    sourceGroup = new QGroupBox(QStringLiteral("Select Source:"), this);
    sourceGroup->setObjectName(QStringLiteral("sourceGroup"));
    sourceGroup->setGeometry(16, 12, 412, 268);
    items = new QButtonGroup(this);
    // The enum value is both the row and the button id: Browsers is 3, so its button sits at 24 +
    // 3 * 26 = 102, and checkedId gives 3 back to Source.
    auto item = [this](RipSource source, const char* name, const QString& caption) {
        const int i = static_cast<int>(source);
        auto* button = new QRadioButton(caption, sourceGroup);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(16, 24 + i * 26, 380, 22);
        items->addButton(button, i);
        return button;
    };
    htmlFileItem = item(RipSource::HtmlFiles, "htmlFileItem",
                        QStringLiteral("From HTML file or Netscape Bookmark file"));
    favoritesItem = item(RipSource::Favorites, "favoritesItem",
                         QStringLiteral("From Internet Explorer Favorites List"));
    clipboardItem = item(RipSource::Clipboard, "clipboardItem", QStringLiteral("From Clipboard"));
    browserItem =
        item(RipSource::Browsers, "browserItem", QStringLiteral("From an installed browser"));
    // One item is checked from the start and the exclusive group keeps it so, which lets Source
    // cast checkedId without meeting -1.
    htmlFileItem->setChecked(true);

    profileList = new QTreeWidget(sourceGroup);
    profileList->setObjectName(QStringLiteral("profileList"));
    profileList->setGeometry(36, 128, 360, 128);
    profileList->setRootIsDecorated(false);
    profileList->setUniformRowHeights(true);
    // The tick boxes alone carry the choice, so rows cannot be highlighted as well.
    profileList->setSelectionMode(QAbstractItemView::NoSelection);
    profileList->setHeaderLabels(
        {QStringLiteral("Browser"), QStringLiteral("Profile"), QStringLiteral("Bookmarks")});
    profileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    profileList->header()->setMinimumSectionSize(40);
    profileList->setColumnWidth(0, 120);
    profileList->setColumnWidth(1, 140);
    profileList->header()->setStretchLastSection(true);
    profileList->setEnabled(false);
    // The signal also comes when the item is unchecked; the list is then only disabled and keeps
    // its rows and ticks.
    connect(browserItem, &QRadioButton::toggled, this, [this](bool checked) {
        profileList->setEnabled(checked);
        if (checked)
            RefreshProfiles();
    });

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(256, 296, 81, 27);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(347, 296, 81, 27);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<RipChoice> RipDialog::Ask()
{
    // An item still checked from the last time emits no toggled signal, so the list would show old
    // profiles and counts without this call.
    if (Source() == RipSource::Browsers)
        RefreshProfiles();
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    RipChoice choice;
    choice.source = Source();
    if (choice.source == RipSource::Browsers) {
        choice.tickedProfiles = TickedProfiles();
        // Tells an empty list from one where the user unticked every row; tickedProfiles is empty
        // in both cases.
        choice.profilesListed = !profiles.empty();
    }
    return choice;
}

RipSource RipDialog::Source() const
{
    return static_cast<RipSource>(items->checkedId());
}

void RipDialog::RefreshProfiles()
{
    // The bookmarks of each profile are read before SetProfiles returns, so the wait cursor spans
    // the reading as well as the search. Qt stacks override cursors, so this one needs its own
    // restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetProfiles(BrowserProfiles::FindInstalled());
    QApplication::restoreOverrideCursor();
}

void RipDialog::RememberTicks()
{
    // Both bounds keep the index inside the list and the vector. Only listed paths are touched: a
    // profile that disappears and comes back later is still unticked, and on the first call there
    // is nothing to do.
    for (int i = 0; i < profileList->topLevelItemCount() && i < static_cast<int>(profiles.size());
         ++i) {
        const QString& path = profiles[static_cast<size_t>(i)].path;
        if (profileList->topLevelItem(i)->checkState(0) == Qt::Checked)
            untickedPaths.erase(path);
        else
            untickedPaths.insert(path);
    }
}

void RipDialog::SetProfiles(const std::vector<BrowserProfile>& found)
{
    // Must run before the list is cleared and profiles is replaced, since it pairs the old rows
    // with the old entries.
    RememberTicks();
    profileList->clear();
    profiles = found;
    for (const BrowserProfile& profile : profiles) {
        BookmarkItems bookmarks;
        // A failed read still gets a row that can be ticked: its count shows "unreadable" and its
        // tool tip gives the status message in place of the path.
        const Status status = BrowserProfiles::Read(profile, bookmarks);
        auto* row = new QTreeWidgetItem(
            profileList,
            {BrowserProfiles::BrowserTitle(profile.browser), profile.name,
             status ? QString::number(CountLinks(bookmarks)) : QStringLiteral("unreadable")});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // A path that was never unticked is not in the set, so a newly found profile starts
        // ticked.
        row->setCheckState(0, untickedPaths.count(profile.path) ? Qt::Unchecked : Qt::Checked);
        const QString where = QDir::toNativeSeparators(profile.path);
        for (int column = 0; column < 3; ++column)
            row->setToolTip(column, status ? where : status.message());
    }
}

std::vector<BrowserProfile> RipDialog::TickedProfiles() const
{
    // Copies in list order, unreadable profiles included if they are ticked.
    std::vector<BrowserProfile> ticked;
    for (int i = 0; i < profileList->topLevelItemCount() && i < static_cast<int>(profiles.size());
         ++i) {
        if (profileList->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked.push_back(profiles[static_cast<size_t>(i)]);
    }
    return ticked;
}
