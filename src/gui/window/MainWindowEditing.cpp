/*
 * Carries out the commands on links: add, edit, delete, undo, visit and copy, plus the categories
 * dialog. Buttons, menu actions and list keys end in the same handlers, which mostly work on what
 * SelectedLinks reads from the list. A handler that changes data lets document alter the records
 * first, then brings tabs, rows, the count label and the selection into line. Tabs are rebuilt
 * before rows, because RefreshList takes currentTab from the selected tab.
 */
#include "gui/window/MainWindow.h"

#include "core/platform/LinkTarget.h"

#include "core/platform/Text.h"
#include "core/views/ListFilter.h"
#include "gui/dialogs/CategoriesDialog.h"
#include "gui/dialogs/LinkDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <optional>

namespace {

// Delete, Enter and F5 in the list run their commands whatever Shift, Ctrl and Alt say; every
// other key keeps the list's own handling.
class ListKeyFilter : public QObject
{
public:
    // The window is also the QObject parent, so it deletes the filter that ConnectEditingEvents
    // creates with new.
    explicit ListKeyFilter(MainWindow& form_)
        : QObject(&form_)
        , form(form_)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Answering true stops the event here, so the list does not act on the same key a second
        // time.
        if (event->type() == QEvent::KeyPress &&
            form.LinkListKeyDown(static_cast<QKeyEvent*>(event)->key()))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    MainWindow& form;
};

} // namespace

void MainWindow::ConnectEditingEvents()
{
    connect(addButton, &QToolButton::clicked, this, &MainWindow::AddLink);
    connect(addAction, &QAction::triggered, this, &MainWindow::AddLink);
    connect(deleteButton, &QToolButton::clicked, this, &MainWindow::DeleteLinks);
    connect(deleteAction, &QAction::triggered, this, &MainWindow::DeleteLinks);
    connect(listDeleteAction, &QAction::triggered, this, &MainWindow::DeleteLinks);
    connect(editButton, &QToolButton::clicked, this, &MainWindow::EditLinks);
    connect(editAction, &QAction::triggered, this, &MainWindow::EditLinks);
    connect(listEditAction, &QAction::triggered, this, &MainWindow::EditLinks);
    connect(undoDeleteAction, &QAction::triggered, this, &MainWindow::UndoDelete);
    connect(listVisitAction, &QAction::triggered, this, &MainWindow::VisitLink);
    connect(listCopyUrlAction, &QAction::triggered, this, [this] { CopyLinks(false); });
    connect(listCopyBothAction, &QAction::triggered, this, [this] { CopyLinks(true); });
    connect(selectAllAction, &QAction::triggered, this, [this] {
        linkList->setFocus();
        linkList->selectAll();
    });
    connect(linkList, &QAbstractItemView::doubleClicked, this, &MainWindow::VisitLink);
    connect(categoriesButton, &QToolButton::clicked, this, &MainWindow::OpenCategories);
    connect(categoriesAction, &QAction::triggered, this, &MainWindow::OpenCategories);
    linkList->installEventFilter(new ListKeyFilter(*this));
}

namespace {

// The label itself holds the running count; text that is not a number reads as 0.
int ShownCount(const QLabel& label)
{
    return label.text().toInt();
}

// The question names what goes: the link itself, or how many.
QString DeleteQuestion(const std::vector<Link*>& links)
{
    if (links.size() == 1)
        return QStringLiteral("Delete the link \"%1\"?")
            .arg(Text::ToQString(links.front()->description));
    return QStringLiteral("Delete %1 links?").arg(links.size());
}

// Moves the current row along with the selection, so the arrow keys go on from there. The Rows
// flag widens the one index in column 0 to the whole row.
void SelectOnlyRow(QTreeView& view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

} // namespace

void MainWindow::AddLink()
{
    // Read before the record exists. A refill of the list in between writes a fresh count to the
    // label, and adding 1 to that could count the new link twice.
    const int shownCount = ShownCount(*linkCountLabel);
    // Add on a tab files the link under that tab's category, whatever encoding its code is in.
    std::string proposed;
    // Only in mode 0 are the tabs categories; in the other modes they are views, whose names are
    // no category codes, so the default category is proposed. The tab of all links proposes
    // nothing.
    if (ViewModeIndex() != 0)
        proposed = db().defaultCategory;
    else if (currentTab != db().allLinksName)
        proposed = currentTab;
    const std::optional<NewLinkFields> fields = linkDialog->add(proposed);
    if (!fields)
        return;

    bool madeCategory = false;
    Link& link = document.AddLinkRecord(*fields, madeCategory);
    // A new category can shift the tabs, so the shown one is found again by its caption, not by
    // its old index.
    if (madeCategory) {
        RefreshTabs();
        SelectShownTab();
    }
    // The count covers the whole database, so it goes up even when the current tab does not show
    // the new link.
    linkCountLabel->setText(QString::number(shownCount + 1));
    // The check goes by position and takes the new link to be the last: with 41 links before, its
    // index is 41.
    if (!IsLinkShown(db(), static_cast<int>(db().links.size()) - 1, ShownScope()))
        return;
    AddLinkRow(link);
    // In a long sorted list the new row would be out of sight: select it and scroll to it.
    if (const int row = listModel->RowOf(&link); row >= 0) {
        SelectOnlyRow(*linkList, row);
        linkList->scrollTo(listModel->index(row, 0));
    }
}

void MainWindow::EditLinks()
{
    const std::vector<Link*> selected = SelectedLinks();
    if (selected.empty())
        return;
    // The dialog sees the links as const and only describes the change; ApplyLinkEdit is what
    // writes it.
    const std::optional<LinkEdit> edit =
        linkDialog->edit({std::vector<const Link*>(selected.begin(), selected.end())});
    if (!edit)
        return;
    if (document.ApplyLinkEdit(selected, *edit)) {
        RefreshTabs();
        SelectShownTab();
    }
    // The refill resets the model and drops the selection, so it has to come before the rows are
    // selected again from the link pointers.
    RefreshList();
    // The rows edited stay selected, those of them the list still shows.
    SelectLinkRows(selected);
}

void MainWindow::DeleteLinks()
{
    const std::vector<Link*> selected = SelectedLinks();
    if (selected.empty())
        return;
    if (ModalHost::Current().MessageBox(this, DeleteQuestion(selected), QStringLiteral("Delete"),
                                        ModalHost::Buttons::OkCancel) != ModalHost::Button::Ok)
        return;
    // The count and the first row are taken while the rows still exist; afterwards RowOf could not
    // find the link. SelectedLinks answers in row order, so the front link is the topmost one.
    const int shownCount = ShownCount(*linkCountLabel) - static_cast<int>(selected.size());
    const int firstRow = listModel->RowOf(selected.front());
    document.DeleteLinkRecords(selected);
    RemoveLinkRows(selected);
    linkCountLabel->setText(QString::number(shownCount));
    linkList->setFocus();
    const int remaining = listModel->rowCount();
    // The row that moved up into the gap is selected, or the last one if the gap was at the end.
    // Deleting rows 8 and 9 of ten leaves 8 rows, so firstRow 8 is too large and row 7 is taken.
    if (remaining > 0)
        SelectOnlyRow(*linkList, firstRow < remaining ? firstRow : remaining - 1);
}

void MainWindow::UndoDelete()
{
    if (!document.UndoDeleteLinks()) {
        ModalHost::Current().Inform(this, QStringLiteral("Nothing to Undo!"),
                                    QStringLiteral("Undo Delete"));
        return;
    }
    // Refills the rows without choosing a tab again, and sets the count label afresh from the
    // database.
    FillList();
}

void MainWindow::VisitLink()
{
    const std::vector<Link*> selected = SelectedLinks();
    // Works on exactly one link: with several rows selected, Enter or a double click opens nothing
    // and counts no visit.
    if (selected.size() != 1)
        return;
    Link& link = *selected.front();
    document.VisitLinkRecord(link);
    // The row is updated where it stands and not sorted again. If the visit puts it out of order
    // with its neighbours, the header loses its sort arrow.
    UpdateLinkRow(&link);
    // The visit is counted either way; what could not be opened is said.
    const QUrl target = LinkTarget(link.url);
    if (target.isEmpty()) {
        ModalHost::Current().Inform(
            this,
            QStringLiteral("Cannot open \"%1\": it is neither a web address nor an existing file.")
                .arg(Text::ToQString(link.url)),
            QStringLiteral("Error"));
        return;
    }
    ModalHost::Current().OpenUrlOrSay(
        this, target,
        QStringLiteral("No program on this desktop could open \"%1\".").arg(target.toString()),
        QStringLiteral("Error"));
}

// Puts one line per link on the clipboard, or two with descriptions, the description first: three
// links give six lines. The lines follow the order of the rows. With nothing selected the
// clipboard keeps its content.
void MainWindow::CopyLinks(bool withDescriptions)
{
    const std::vector<Link*> selected = SelectedLinks();
    if (selected.empty())
        return;
    QStringList lines;
    for (const Link* link : selected) {
        if (withDescriptions)
            lines << Text::ToQString(link->description);
        lines << Text::ToQString(link->url);
    }
    ModalHost::Current().SetClipboardText(lines.join(QLatin1Char('\n')));
}

// Answers whether the key belongs to a command, not whether the command did anything: Delete with
// no row selected still answers true, and ListKeyFilter swallows it.
bool MainWindow::LinkListKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Delete:
        DeleteLinks();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        VisitLink();
        return true;
    case Qt::Key_F5:
        EditLinks();
        return true;
    default:
        return false;
    }
}

void MainWindow::OpenCategories()
{
    // Kept before the dialog runs, as the place to fall back to if the shown category loses its
    // tab.
    previousTabIndex = tabStrip->TabIndex();
    categoriesDialog->run();

    RefreshTabs();
    const int found = FindTab(currentTab);
    if (found >= 0) {
        tabStrip->SetTabIndex(found);
        return;
    }
    // The shown category is gone from the tabs (deleted, or its order set to 0).
    int index = previousTabIndex;
    // If the last of five tabs (index 4) went, four are left and index 3 is selected.
    if (index >= tabStrip->Count())
        --index;
    tabStrip->SetTabIndex(index);
    // Makes the newly selected tab the current one and fills the list with its links.
    RefreshList();
}
