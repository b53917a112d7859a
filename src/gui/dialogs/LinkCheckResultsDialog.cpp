/*
 * Lists the dead and moved links of a check and returns those the user wants selected. SetResults
 * pairs results with links by index, filters them and stores the Link pointer in each row; from
 * then on the rows alone are used, so sorting cannot separate a link from its text. ChosenLinks
 * and CopyText apply the same rule to the rows. SelectClicked leaves its answer in linksToSelect,
 * which ChooseLinks returns after the dialog is accepted.
 */
#include "gui/dialogs/LinkCheckResultsDialog.h"

#include "core/health/LinkChecker.h"
#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/dialogs/HealthDialogSupport.h"
#include "gui/platform/ModalHost.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

LinkCheckResultsDialog::LinkCheckResultsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("linkCheckResultsDialog"));
    setWindowTitle(QStringLiteral("Check Links"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 440);

    summaryLabel = new QLabel(this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    resultList = new QTreeWidget(this);
    resultList->setObjectName(QStringLiteral("resultList"));
    resultList->setHeaderLabels(
        {QStringLiteral("Description"), QStringLiteral("URL"), QStringLiteral("Result")});
    resultList->setRootIsDecorated(false);
    resultList->setUniformRowHeights(true);
    resultList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows come in the order of the list; a header click sorts them, a second one reverses.
    resultList->header()->setSectionsClickable(true);
    resultList->header()->setSortIndicatorShown(true);
    // Section -1 means that no column is marked as sorted, which matches rows still in the order
    // they were added.
    resultList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(resultList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The header has already updated its indicator when it emits sectionClicked, so the order
        // read here is the one the arrow now shows.
        const Qt::SortOrder order = resultList->header()->sortIndicatorOrder();
        resultList->sortItems(column, order);
    });
    resultList->header()->resizeSection(0, 220);
    resultList->header()->resizeSection(1, 320);
    const ResultButtons buttons = LayOutResultDialog(*this, summaryLabel, resultList);
    selectButton = buttons.select;
    copyButton = buttons.copy;
    closeButton = buttons.close;
    connect(selectButton, &QPushButton::clicked, this, &LinkCheckResultsDialog::SelectClicked);
    connect(copyButton, &QPushButton::clicked, this, &LinkCheckResultsDialog::CopyClicked);
}

std::optional<std::vector<Link*>>
LinkCheckResultsDialog::ChooseLinks(const std::vector<Link*>& links, const LinkChecker& checker)
{
    // The checker is needed just for this call: the texts are copied into the rows and no
    // reference to it is kept.
    SetResults(links, checker);
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    return linksToSelect;
}

void LinkCheckResultsDialog::SetResults(const std::vector<Link*>& links, const LinkChecker& checker)
{
    resultList->clear();
    linksToSelect.clear();
    int moved = 0;
    int dead = 0;
    int skipped = 0;
    QList<QTreeWidgetItem*> items;
    const auto& results = checker.Results();
    // Stops at the shorter of the two lists, so a result without a link, or a link without a
    // result, is ignored. The Link objects must still exist here, as their fields are read.
    for (size_t i = 0; i < results.size() && i < links.size(); ++i) {
        const LinkHealth health = HealthOf(results[i]);
        // Skipped links are counted before the filter below, since they get no row and appear in
        // the summary alone.
        if (health == LinkHealth::Skipped)
            ++skipped;
        // A link deleted while the check ran is no longer of interest.
        if ((health != LinkHealth::Dead && health != LinkHealth::Moved) || !links[i]->active)
            continue;
        // Counting after the filter keeps the two numbers equal to the rows listed: a dead link
        // that is no longer active is in neither.
        ++(health == LinkHealth::Dead ? dead : moved);
        auto* item = new QTreeWidgetItem;
        item->setText(0, Text::ToQString(links[i]->description));
        item->setText(1, Text::ToQString(links[i]->url));
        item->setText(2, DescribeResult(results[i]));
        SetItemLink(*item, links[i]);
        items << item;
    }
    resultList->addTopLevelItems(items);

    QString summary =
        QStringLiteral("Checked %1 of %2: %3 dead, %4 moved")
            .arg(checker.Done())
            .arg(Text::ToQString(CountText::Counted(checker.Total(), "link", "links")))
            .arg(dead)
            .arg(moved);
    // For 10 links of which 2 are dead, 1 moved and 3 skipped, the summary names 2 dead and 1
    // moved and then adds the 3 not checked. With none skipped that part is left out.
    if (skipped > 0)
        summary += QStringLiteral(", %1 not checked (not http or https)").arg(skipped);
    summary +=
        checker.WasCancelled() ? QStringLiteral(". The check was cancelled.") : QStringLiteral(".");
    summaryLabel->setText(summary);
    // With no rows, the rule that no selection means all would yield an empty answer, so both
    // buttons are disabled.
    selectButton->setEnabled(!items.isEmpty());
    copyButton->setEnabled(!items.isEmpty());
}

std::vector<Link*> LinkCheckResultsDialog::ChosenLinks() const
{
    std::vector<Link*> chosen;
    // An empty selection stands for all rows. Walking the top-level items gives the links in their
    // present order, after any sorting by the user, and not in the order they were clicked.
    const bool all = resultList->selectedItems().isEmpty();
    for (int i = 0; i < resultList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = resultList->topLevelItem(i);
        if (all || item->isSelected())
            chosen.push_back(ItemLink(*item));
    }
    return chosen;
}

// Takes its rows by the same rule as ChosenLinks, so Copy and Select in List cover the same links.
// Each line holds description, URL and result and ends with a newline, the last one included.
QString LinkCheckResultsDialog::CopyText() const
{
    QString text;
    const bool all = resultList->selectedItems().isEmpty();
    for (int i = 0; i < resultList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = resultList->topLevelItem(i);
        if (all || item->isSelected())
            text += item->text(0) + QLatin1Char('\t') + item->text(1) + QLatin1Char('\t') +
                    item->text(2) + QLatin1Char('\n');
    }
    return text;
}

void LinkCheckResultsDialog::SelectClicked()
{
    // Stored before accept(), because ChooseLinks returns this member as soon as the dialog has
    // ended.
    linksToSelect = ChosenLinks();
    accept();
}

void LinkCheckResultsDialog::CopyClicked()
{
    QGuiApplication::clipboard()->setText(CopyText());
}
