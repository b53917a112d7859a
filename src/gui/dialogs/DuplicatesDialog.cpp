#include "gui/dialogs/DuplicatesDialog.h"

#include "core/platform/Text.h"
#include "gui/dialogs/HealthDialogSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <unordered_set>

DuplicatesDialog::DuplicatesDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("duplicatesDialog"));
    setWindowTitle(QStringLiteral("Find Duplicates"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(760, 420);

    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    SummaryLabel->setWordWrap(true);
    GroupList = new QTreeWidget(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupList->setHeaderLabels(
        {QStringLiteral("Description"), QStringLiteral("URL"), QStringLiteral("Cat 1")});
    GroupList->setUniformRowHeights(true);
    GroupList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    GroupList->header()->resizeSection(0, 300);
    GroupList->header()->resizeSection(1, 320);
    const ResultButtons buttons = LayOutResultDialog(*this, SummaryLabel, GroupList);
    SelectButton = buttons.select;
    CopyButton = buttons.copy;
    CloseButton = buttons.close;
    connect(SelectButton, &QPushButton::clicked, this, &DuplicatesDialog::SelectButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &DuplicatesDialog::CopyButtonClick);
}

void DuplicatesDialog::SetGroups(const std::vector<DuplicateFinder::Group>& groups)
{
    GroupList->clear();
    linksToSelect.clear();
    size_t links = 0;
    QList<QTreeWidgetItem*> branches;
    for (const DuplicateFinder::Group& group : groups) {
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
        links += group.links.size();
        branches << branch;
    }
    GroupList->addTopLevelItems(branches);
    GroupList->expandAll();
    SummaryLabel->setText(
        QStringLiteral("%1 addresses are shared by %2 links. Select in List selects the links "
                       "chosen here, or else every copy after the first of each address.")
            .arg(groups.size())
            .arg(links));
    SelectButton->setEnabled(!groups.empty());
    CopyButton->setEnabled(!groups.empty());
}

std::vector<Link*> DuplicatesDialog::ChosenLinks() const
{
    std::vector<Link*> chosen;
    const bool none = GroupList->selectedItems().isEmpty();
    std::unordered_set<Link*> taken;
    for (int g = 0; g < GroupList->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* branch = GroupList->topLevelItem(g);
        for (int i = 0; i < branch->childCount(); ++i) {
            const QTreeWidgetItem* item = branch->child(i);
            const bool wanted = none ? i > 0 : branch->isSelected() || item->isSelected();
            if (wanted && taken.insert(ItemLink(*item)).second)
                chosen.push_back(ItemLink(*item));
        }
    }
    return chosen;
}

QString DuplicatesDialog::CopyText() const
{
    QStringList paragraphs;
    for (int g = 0; g < GroupList->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* branch = GroupList->topLevelItem(g);
        QString paragraph;
        for (int i = 0; i < branch->childCount(); ++i)
            paragraph += branch->child(i)->text(1) + QLatin1Char('\n');
        paragraphs << paragraph;
    }
    return paragraphs.join(QLatin1Char('\n'));
}

void DuplicatesDialog::SelectButtonClick()
{
    linksToSelect = ChosenLinks();
    accept();
}

void DuplicatesDialog::CopyButtonClick()
{
    QGuiApplication::clipboard()->setText(CopyText());
}
