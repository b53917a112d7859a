#include "gui/dialogs/RipDialog.h"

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

    RadioGroup1 = new QGroupBox(QStringLiteral("Select Source:"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(16, 12, 412, 268);
    items = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("From HTML file or Netscape Bookmark file"),
                                QStringLiteral("From Internet Explorer Favorites List"),
                                QStringLiteral("From Clipboard"),
                                QStringLiteral("From an installed browser")};
    for (int i = 0; i < 4; ++i) {
        auto* item = new QRadioButton(captions[i], RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        item->setGeometry(16, 24 + i * 26, 380, 22);
        items->addButton(item, i);
        RadioGroup1Items[i] = item;
    }
    RadioGroup1Items[0]->setChecked(true);

    ProfileList = new QTreeWidget(RadioGroup1);
    ProfileList->setObjectName(QStringLiteral("ProfileList"));
    ProfileList->setGeometry(36, 128, 360, 128);
    ProfileList->setRootIsDecorated(false);
    ProfileList->setUniformRowHeights(true);
    ProfileList->setSelectionMode(QAbstractItemView::NoSelection);
    ProfileList->setHeaderLabels(
        {QStringLiteral("Browser"), QStringLiteral("Profile"), QStringLiteral("Bookmarks")});
    ProfileList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ProfileList->header()->setMinimumSectionSize(40);
    ProfileList->setColumnWidth(0, 120);
    ProfileList->setColumnWidth(1, 140);
    ProfileList->header()->setStretchLastSection(true);
    ProfileList->setEnabled(false);
    connect(RadioGroup1Items[3], &QRadioButton::toggled, this, [this](bool checked) {
        ProfileList->setEnabled(checked);
        if (checked)
            RefreshProfiles();
    });

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(256, 296, 81, 27);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(347, 296, 81, 27);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

int RipDialog::ItemIndex() const
{
    return items->checkedId();
}

void RipDialog::SetItemIndex(int index)
{
    if (QAbstractButton* item = items->button(index))
        item->setChecked(true);
}

void RipDialog::RefreshProfiles()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetProfiles(BrowserProfiles::FindInstalled());
    QApplication::restoreOverrideCursor();
}

void RipDialog::RememberTicks()
{
    for (int i = 0; i < ProfileList->topLevelItemCount() && i < static_cast<int>(profiles.size());
         ++i) {
        const QString& path = profiles[static_cast<size_t>(i)].path;
        if (ProfileList->topLevelItem(i)->checkState(0) == Qt::Checked)
            untickedPaths.erase(path);
        else
            untickedPaths.insert(path);
    }
}

void RipDialog::SetProfiles(const std::vector<BrowserProfile>& found)
{
    RememberTicks();
    ProfileList->clear();
    profiles = found;
    for (const BrowserProfile& profile : profiles) {
        BookmarkItems bookmarks;
        const Status status = BrowserProfiles::Read(profile, bookmarks);
        auto* row = new QTreeWidgetItem(
            ProfileList,
            {BrowserProfiles::BrowserTitle(profile.browser), profile.name,
             status ? QString::number(CountLinks(bookmarks)) : QStringLiteral("unreadable")});
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        row->setCheckState(0, untickedPaths.count(profile.path) ? Qt::Unchecked : Qt::Checked);
        const QString where = QDir::toNativeSeparators(profile.path);
        for (int column = 0; column < 3; ++column)
            row->setToolTip(column, status ? where : status.message());
    }
}

std::vector<BrowserProfile> RipDialog::TickedProfiles() const
{
    std::vector<BrowserProfile> ticked;
    for (int i = 0; i < ProfileList->topLevelItemCount() && i < static_cast<int>(profiles.size());
         ++i) {
        if (ProfileList->topLevelItem(i)->checkState(0) == Qt::Checked)
            ticked.push_back(profiles[static_cast<size_t>(i)]);
    }
    return ticked;
}
