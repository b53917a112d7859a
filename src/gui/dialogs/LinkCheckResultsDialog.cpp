#include "gui/dialogs/LinkCheckResultsDialog.h"

#include "core/health/LinkChecker.h"
#include "core/platform/Text.h"
#include "gui/dialogs/HealthDialogSupport.h"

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

    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(QStringLiteral("SummaryLabel"));
    ResultList = new QTreeWidget(this);
    ResultList->setObjectName(QStringLiteral("ResultList"));
    ResultList->setHeaderLabels(
        {QStringLiteral("Description"), QStringLiteral("URL"), QStringLiteral("Result")});
    ResultList->setRootIsDecorated(false);
    ResultList->setUniformRowHeights(true);
    ResultList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows come in the order of the list; a header click sorts them, a second one reverses.
    ResultList->header()->setSectionsClickable(true);
    ResultList->header()->setSortIndicatorShown(true);
    ResultList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(ResultList->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        const Qt::SortOrder order = ResultList->header()->sortIndicatorOrder();
        ResultList->sortItems(column, order);
    });
    ResultList->header()->resizeSection(0, 220);
    ResultList->header()->resizeSection(1, 320);
    const ResultButtons buttons = LayOutResultDialog(*this, SummaryLabel, ResultList);
    SelectButton = buttons.select;
    CopyButton = buttons.copy;
    CloseButton = buttons.close;
    connect(SelectButton, &QPushButton::clicked, this, &LinkCheckResultsDialog::SelectButtonClick);
    connect(CopyButton, &QPushButton::clicked, this, &LinkCheckResultsDialog::CopyButtonClick);
}

void LinkCheckResultsDialog::SetResults(const std::vector<Link*>& links, const LinkChecker& checker)
{
    ResultList->clear();
    linksToSelect.clear();
    int moved = 0;
    int dead = 0;
    int skipped = 0;
    QList<QTreeWidgetItem*> items;
    const auto& results = checker.Results();
    for (size_t i = 0; i < results.size() && i < links.size(); ++i) {
        const LinkHealth health = HealthOf(results[i]);
        if (health == LinkHealth::Skipped)
            ++skipped;
        // A link deleted while the check ran is no longer of interest.
        if ((health != LinkHealth::Dead && health != LinkHealth::Moved) || !links[i]->active)
            continue;
        ++(health == LinkHealth::Dead ? dead : moved);
        auto* item = new QTreeWidgetItem;
        item->setText(0, Text::ToQString(links[i]->description));
        item->setText(1, Text::ToQString(links[i]->url));
        item->setText(2, DescribeResult(results[i]));
        SetItemLink(*item, links[i]);
        items << item;
    }
    ResultList->addTopLevelItems(items);

    QString summary = QStringLiteral("Checked %1 of %2 links: %3 dead, %4 moved")
                          .arg(checker.Done())
                          .arg(checker.Total())
                          .arg(dead)
                          .arg(moved);
    if (skipped > 0)
        summary += QStringLiteral(", %1 not checked (not http or https)").arg(skipped);
    summary +=
        checker.WasCancelled() ? QStringLiteral(". The check was cancelled.") : QStringLiteral(".");
    SummaryLabel->setText(summary);
    SelectButton->setEnabled(!items.isEmpty());
    CopyButton->setEnabled(!items.isEmpty());
}

std::vector<Link*> LinkCheckResultsDialog::ChosenLinks() const
{
    std::vector<Link*> chosen;
    const bool all = ResultList->selectedItems().isEmpty();
    for (int i = 0; i < ResultList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ResultList->topLevelItem(i);
        if (all || item->isSelected())
            chosen.push_back(ItemLink(*item));
    }
    return chosen;
}

QString LinkCheckResultsDialog::CopyText() const
{
    QString text;
    const bool all = ResultList->selectedItems().isEmpty();
    for (int i = 0; i < ResultList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ResultList->topLevelItem(i);
        if (all || item->isSelected())
            text += item->text(0) + QLatin1Char('\t') + item->text(1) + QLatin1Char('\t') +
                    item->text(2) + QLatin1Char('\n');
    }
    return text;
}

void LinkCheckResultsDialog::SelectButtonClick()
{
    linksToSelect = ChosenLinks();
    accept();
}

void LinkCheckResultsDialog::CopyButtonClick()
{
    QGuiApplication::clipboard()->setText(CopyText());
}
