/*
 * Groups links that share an address and lets the user pick which of them to hand back to the
 * caller. ChooseLinks keeps the links for as long as the dialog runs, because toggling the box
 * searches them again through FindGroups, which rebuilds the tree in SetGroups. Each child row
 * carries its Link pointer, and ChosenLinks later reads the answer from those rows. The answer
 * travels through linksToSelect: SelectClicked fills it before accepting, and ChooseLinks returns
 * it once the dialog has closed.
 */
#include "gui/dialogs/DuplicatesDialog.h"

#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/dialogs/HealthDialogSupport.h"
#include "gui/platform/ModalHost.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <unordered_set>

DuplicatesDialog::DuplicatesDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("duplicatesDialog"));
    setWindowTitle(QStringLiteral("Find Duplicates"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 420);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);
    groupList = new QTreeWidget(this);
    groupList->setObjectName(QStringLiteral("groupList"));
    groupList->setHeaderLabels(
        {QStringLiteral("Description"), QStringLiteral("URL"), QStringLiteral("Cat 1")});
    groupList->setUniformRowHeights(true);
    groupList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    groupList->header()->resizeSection(0, 300);
    groupList->header()->resizeSection(1, 320);
    const ResultButtons buttons = LayOutResultDialog(*this, summaryLabel, groupList);
    selectButton = buttons.select;
    copyButton = buttons.copy;
    closeButton = buttons.close;
    looseBox = new QCheckBox(
        QStringLiteral("Take http and https, and a leading www., as the same address"), this);
    looseBox->setObjectName(QStringLiteral("looseBox"));
    // The cast relies on LayOutResultDialog having installed a QVBoxLayout with the summary at
    // index 0 and the list at 1. Inserting at 1 puts the box between them, so this has to come
    // after that call.
    static_cast<QVBoxLayout*>(layout())->insertWidget(1, looseBox);
    connect(looseBox, &QCheckBox::toggled, this, &DuplicatesDialog::FindGroups);
    connect(selectButton, &QPushButton::clicked, this, &DuplicatesDialog::SelectClicked);
    connect(copyButton, &QPushButton::clicked, this, &DuplicatesDialog::CopyClicked);
}

std::optional<std::vector<Link*>> DuplicatesDialog::ChooseLinks(const std::vector<Link*>& links_,
                                                                bool loose)
{
    links = links_;
    {
        // Setting the box would emit toggled, and so run the search, only if its state changed.
        // Blocking the signal and calling FindGroups below gives one search in either case.
        const QSignalBlocker quiet(looseBox);
        looseBox->setChecked(loose);
    }
    FindGroups();
    const int answer = ModalHost::Current().ExecDialog(*this);
    // The pointers belong to the caller, so the dialog drops this list as soon as it has closed.
    links.clear();
    if (answer != QDialog::Accepted)
        return std::nullopt;
    return linksToSelect;
}

void DuplicatesDialog::FindGroups()
{
    DuplicateFinder::Options options;
    options.loose = looseBox->isChecked();
    SetGroups(DuplicateFinder::FindGroups(links, options));
}

void DuplicatesDialog::SetGroups(const std::vector<DuplicateFinder::Group>& groups)
{
    groupList->clear();
    // A new set of groups makes an earlier answer meaningless. The rebuild also discards the
    // user's selection, so after a toggle the default choice applies again.
    linksToSelect.clear();
    size_t grouped = 0;
    QList<QTreeWidgetItem*> branches;
    for (const DuplicateFinder::Group& group : groups) {
        // The branch is built outside the tree; addTopLevelItems hands it over together with its
        // children. Its second column shows the normalized address, while the children show the
        // URLs as stored.
        auto* branch = new QTreeWidgetItem;
        branch->setText(0, QStringLiteral("%1 links").arg(group.links.size()));
        branch->setText(1, Text::ToQString(group.normalizedUrl));
        for (Link* link : group.links) {
            auto* item = new QTreeWidgetItem(branch);
            item->setText(0, Text::ToQString(link->description));
            item->setText(1, Text::ToQString(link->url));
            item->setText(2, Text::ToQString(link->category1));
            SetItemLink(*item, link);
        }
        grouped += group.links.size();
        branches << branch;
    }
    groupList->addTopLevelItems(branches);
    groupList->expandAll();
    // Two groups of 3 and 2 links read as 2 addresses shared by 5 links. The verb follows the
    // number of groups, not of links.
    summaryLabel->setText(
        QStringLiteral(
            "%1 %2 shared by %3. Select in List selects the links chosen here, or "
            "else every copy of each address but the first shown: the oldest in the database is "
            "kept.")
            .arg(Text::ToQString(CountText::Counted(static_cast<long long>(groups.size()),
                                                    "address", "addresses")),
                 groups.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
                 Text::ToQString(
                     CountText::Counted(static_cast<long long>(grouped), "link", "links"))));
    // Without groups there is nothing to select or copy, so just Close and the box stay of use.
    selectButton->setEnabled(!groups.empty());
    copyButton->setEnabled(!groups.empty());
}

std::vector<Link*> DuplicatesDialog::ChosenLinks() const
{
    std::vector<Link*> chosen;
    // The default applies when nothing is selected in the whole tree, not group by group. One
    // selected row is enough to make groups without a selection contribute nothing.
    const bool none = groupList->selectedItems().isEmpty();
    std::unordered_set<Link*> taken;
    for (int g = 0; g < groupList->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* branch = groupList->topLevelItem(g);
        for (int i = 0; i < branch->childCount(); ++i) {
            const QTreeWidgetItem* item = branch->child(i);
            // With no selection, a group of three gives its rows 1 and 2 and leaves out row 0.
            // With one, a row counts if it or its branch is selected, and then row 0 can be
            // included too.
            const bool wanted = none ? i > 0 : branch->isSelected() || item->isSelected();
            // The set drops a link met a second time, while the vector keeps the order shown in
            // the tree.
            if (wanted && taken.insert(ItemLink(*item)).second)
                chosen.push_back(ItemLink(*item));
        }
    }
    return chosen;
}

// Ignores the selection and copies all groups. Every URL ends with a newline and the join adds one
// more, so groups {a, b} and {c, d} come out as a, b, an empty line, c, d.
QString DuplicatesDialog::CopyText() const
{
    QStringList paragraphs;
    for (int g = 0; g < groupList->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* branch = groupList->topLevelItem(g);
        QString paragraph;
        for (int i = 0; i < branch->childCount(); ++i)
            paragraph += branch->child(i)->text(1) + QLatin1Char('\n');
        paragraphs << paragraph;
    }
    return paragraphs.join(QLatin1Char('\n'));
}

void DuplicatesDialog::SelectClicked()
{
    // The choice must be stored before accept(), because ChooseLinks reads linksToSelect once the
    // dialog has ended.
    linksToSelect = ChosenLinks();
    accept();
}

void DuplicatesDialog::CopyClicked()
{
    QGuiApplication::clipboard()->setText(CopyText());
}
