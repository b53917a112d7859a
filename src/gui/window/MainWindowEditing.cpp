#include "gui/window/MainWindow.h"

#include "core/platform/LinkTarget.h"

#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/dialogs/CategoriesDialog.h"
#include "gui/dialogs/LinkDialog.h"
#include "gui/list/LinkListModel.h"
#include "gui/list/TabStrip.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace {

// Delete, Enter and F5 in the list run their commands whatever Shift, Ctrl and Alt say; every
// other key keeps the list's own handling.
class ListKeyFilter : public QObject
{
public:
    explicit ListKeyFilter(MainWindow& form_)
        : QObject(&form_)
        , form(form_)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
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
    connect(linkList, &QAbstractItemView::doubleClicked, this, &MainWindow::VisitLink);
    connect(categoriesButton, &QToolButton::clicked, this, &MainWindow::OpenCategories);
    connect(categoriesAction, &QAction::triggered, this, &MainWindow::OpenCategories);
    linkList->installEventFilter(new ListKeyFilter(*this));
}

namespace {

int ShownCount(const QLabel& label)
{
    return label.text().toInt();
}

QString JoinNotes(const Notes& notes)
{
    QStringList lines;
    for (const std::string& line : notes)
        lines << Text::ToQString(line);
    return lines.join(QLatin1Char('\n'));
}

void SelectOnlyRow(QTreeView& view, int row)
{
    const QModelIndex index = view.model()->index(row, 0);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

} // namespace

void MainWindow::FillCategoryBoxes()
{
    QStringList codes;
    for (const auto& category : db().categories) {
        if (category->active)
            codes << Text::ToQString(category->code);
    }
    std::stable_sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (QComboBox* box : {linkDialog->cat1, linkDialog->cat2}) {
        const QString shown = box->currentText();
        box->clear();
        box->addItems(codes);
        box->setCurrentIndex(-1);
        box->setEditText(shown);
    }
}

void MainWindow::AddLink()
{
    LinkDialog& dialog = *linkDialog;
    const int shownCount = ShownCount(*linkCountLabel);
    dialog.url->clear();
    dialog.desc->clear();
    dialog.numvisits->setText(QStringLiteral("0"));
    for (QComboBox* box : {dialog.cat1, dialog.cat2}) {
        box->clear();
        box->setEditText(QString());
    }
    dialog.SetFavorite(false);
    dialog.notes->clear();
    dialog.url->setEnabled(true);
    dialog.notes->setEnabled(true);
    dialog.date_mod->clear();
    dialog.date_access->clear();

    // The code proposed keeps its bytes while the box shows it: Add on a tab files the link
    // under that tab's category, whatever encoding its code is in.
    std::string proposed;
    if (ViewModeIndex() != 0)
        proposed = db().defaultCategory;
    else if (currentTab != db().allLinksName)
        proposed = currentTab;
    dialog.cat1->setEditText(Text::ToQString(proposed));

    FillCategoryBoxes();
    dialog.setWindowTitle(LinkDialog::kAddCaption);
    if (ModalHost::Current().ExecDialog(dialog) != QDialog::Accepted)
        return;

    NewLinkFields fields;
    fields.description = Text::FromQString(dialog.desc->text());
    fields.url = Text::FromQString(dialog.url->text());
    CountText::ParseCount(Text::FromQString(dialog.numvisits->text()), fields.visits);
    fields.category1 = db().CategoryCodeFromText(dialog.cat1->currentText(), proposed);
    fields.category2 = db().CategoryCodeFromText(dialog.cat2->currentText());
    fields.favorite = dialog.favorite->isChecked() ? 1 : 0;
    for (const QString& line : dialog.NotesLines())
        fields.notes.push_back(Text::FromQString(line));
    bool madeCategory = false;
    Link& link = AddLinkRecord(fields, madeCategory);
    if (madeCategory) {
        RefreshTabs();
        SelectShownTab();
    }
    linkCountLabel->setText(QString::number(shownCount + 1));
    if (!IsLinkShown(static_cast<int>(db().links.size()) - 1))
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
    LinkDialog& dialog = *linkDialog;
    const QString& marker = LinkDialog::kDifferentValues;
    const bool several = selected.size() > 1;
    const Link& first = *selected.front();

    dialog.desc->setText(Text::ToQString(first.description));
    dialog.numvisits->setText(QString::number(first.visits));
    dialog.cat1->setEditText(Text::ToQString(first.category1));
    dialog.cat2->setEditText(Text::ToQString(first.category2));
    dialog.date_mod->setText(Text::ToQString(first.dateModified));
    dialog.date_access->setText(Text::ToQString(first.lastAccessed));
    dialog.SetFavorite(first.favorite > 0);
    if (several) {
        dialog.url->setText(marker);
        dialog.url->setEnabled(false);
        dialog.notes->setPlainText(marker);
        dialog.notes->setEnabled(false);
        dialog.setWindowTitle(LinkDialog::kEditMultipleCaption);
    } else {
        dialog.url->setText(Text::ToQString(first.url));
        dialog.url->setEnabled(true);
        dialog.notes->setPlainText(JoinNotes(first.notes));
        dialog.notes->setEnabled(true);
        dialog.setWindowTitle(LinkDialog::kEditCaption);
    }

    for (size_t i = 1; i < selected.size(); ++i) {
        const Link& link = *selected[i];
        if (dialog.desc->text() != Text::ToQString(link.description))
            dialog.desc->setText(marker);
        int shownVisits = 0;
        if (dialog.numvisits->text() != QLatin1String("*") &&
            (!CountText::ParseCount(Text::FromQString(dialog.numvisits->text()), shownVisits) ||
             shownVisits != link.visits))
            dialog.numvisits->setText(QStringLiteral("*"));
        if (dialog.cat1->currentText() != Text::ToQString(link.category1))
            dialog.cat1->setEditText(marker);
        if (dialog.cat2->currentText() != Text::ToQString(link.category2))
            dialog.cat2->setEditText(marker);
        const bool checked = dialog.favorite->checkState() == Qt::Checked;
        if ((checked && link.favorite == 0) || (!checked && link.favorite == 1))
            dialog.SetFavoriteGrayed();
    }

    FillCategoryBoxes();
    if (ModalHost::Current().ExecDialog(dialog) != QDialog::Accepted)
        return;

    LinkEdit edit;
    edit.description = dialog.desc->text();
    edit.setDescription = edit.description != marker;
    edit.url = dialog.url->text();
    edit.setUrl = !several;
    const QString visitsText = dialog.numvisits->text();
    edit.setVisits = visitsText != QLatin1String("*") &&
                     CountText::ParseCount(Text::FromQString(visitsText), edit.visits);
    const QString cat1Text = dialog.cat1->currentText();
    const QString cat2Text = dialog.cat2->currentText();
    edit.category1 = cat1Text;
    edit.setCategory1 = cat1Text != marker;
    edit.category2 = cat2Text;
    edit.setCategory2 = cat2Text != marker;
    edit.favorite = dialog.favorite->isChecked() ? 1 : 0;
    edit.setFavorite = !dialog.FavoriteGrayed();
    edit.setNotes = !several && dialog.notes->toPlainText() != marker;
    // A note line left as it was keeps its bytes.
    const QStringList lines = dialog.NotesLines();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const size_t at = static_cast<size_t>(i);
        edit.notes.push_back(
            Text::FromWidget(lines[i], at < first.notes.size() ? first.notes[at] : std::string()));
    }
    if (ApplyLinkEdit(selected, edit)) {
        RefreshTabs();
        SelectShownTab();
    }
    RefreshList();
}

void MainWindow::DeleteLinks()
{
    const std::vector<Link*> selected = SelectedLinks();
    if (selected.empty())
        return;
    if (ModalHost::Current().MessageBox(this, QStringLiteral("Are you sure?"),
                                        QStringLiteral("Delete"),
                                        ModalHost::Buttons::OkCancel) != ModalHost::Button::Ok)
        return;
    const int shownCount = ShownCount(*linkCountLabel) - static_cast<int>(selected.size());
    const int firstRow = listModel->RowOf(selected.front());
    DeleteLinkRecords(selected);
    RemoveLinkRows(selected);
    linkCountLabel->setText(QString::number(shownCount));
    linkList->setFocus();
    const int remaining = listModel->rowCount();
    if (remaining > 0)
        SelectOnlyRow(*linkList, firstRow < remaining ? firstRow : remaining - 1);
}

void MainWindow::UndoDelete()
{
    if (!UndoDeleteLinks()) {
        ModalHost::Current().Inform(this, QStringLiteral("Nothing to Undo!"),
                                    QStringLiteral("Undo Delete"));
        return;
    }
    FillList();
}

void MainWindow::VisitLink()
{
    const std::vector<Link*> selected = SelectedLinks();
    if (selected.size() != 1)
        return;
    Link& link = *selected.front();
    VisitLinkRecord(link);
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
    previousTabIndex = tabStrip->TabIndex();
    categoriesDialog->FillRows();
    ModalHost::Current().ExecDialog(*categoriesDialog);
    categoriesDialog->sortKey = CategoriesDialog::OrderColumn;

    RefreshTabs();
    const int found = FindTab(currentTab);
    if (found >= 0) {
        tabStrip->SetTabIndex(found);
        return;
    }
    // The shown category is gone from the tabs (deleted, or its order set to 0).
    int index = previousTabIndex;
    if (index >= tabStrip->Count())
        --index;
    tabStrip->SetTabIndex(index);
    RefreshList();
}
