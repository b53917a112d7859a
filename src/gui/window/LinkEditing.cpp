/*
 * Adds, edits, deletes, restores and visits links. Adding and editing share the dialog Form3,
 * which is filled first, run modally and read back only when accepted. Deleting erases no record:
 * it clears the active flag and keeps the pointers in deletedLinks, from which UndoDelete revives
 * the latest batch. Commands that change records also mark the database modified and bring the
 * list up to date.
 */
#include "gui/window/TForm1.h"

#include "core/platform/Clock.h"
#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/dialogs/TForm3.h"
#include "gui/list/ZDLinkListModel.h"
#include "gui/platform/ModalHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace {

// Keeps the stored bytes when the box still shows them, so an untouched text written in another
// encoding is not rewritten as UTF-8.
void AssignText(std::string& field, const QString& text)
{
    if (Text::ToQString(field) != text)
        field = Text::FromQString(text);
}

// The label itself holds the running count: callers read it here, adjust it and write it back. A
// text that is no number counts as 0.
int ShownCount(const QLabel& label)
{
    return label.text().toInt();
}

QString JoinNotes(const std::vector<std::string>& notes)
{
    QStringList lines;
    for (const std::string& line : notes)
        lines << Text::ToQString(line);
    return lines.join(QLatin1Char('\n'));
}

// What the desktop is handed for a link: the URL when it names a scheme, else an existing local
// file. A one-letter scheme is a drive letter.
QUrl OpenTarget(const std::string& text)
{
    const QString shown = Text::ToQString(text);
    QUrl url(shown, QUrl::StrictMode);
    // "c:/page.htm" parses with the scheme "c", so it is tried as a file instead. "page.htm" has
    // no scheme and is opened only if such a file exists. Everything else yields an empty URL,
    // which VisitLink does not open.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    if (!shown.isEmpty() && QFileInfo::exists(shown))
        return QUrl::fromLocalFile(QFileInfo(shown).absoluteFilePath());
    return {};
}

void SelectOnlyRow(QTreeView& view, int row)
{
    // The row becomes the current one as well as the only selected one, so the arrow keys go on
    // from there.
    const QModelIndex index = view.model()->index(row, 0);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
}

} // namespace

// Offers the codes of the active categories in both boxes. It can run after the boxes have been
// given their texts, as AddLink and EditLinks do, because those texts are kept.
void TForm1::FillCategoryBoxes()
{
    QStringList codes;
    for (const auto& category : categories) {
        if (category->active)
            codes << Text::ToQString(category->code);
    }
    // Codes that differ only in case compare as equal and keep the order they have in categories.
    std::stable_sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    for (QComboBox* box : {Form3->cat1, Form3->cat2}) {
        // Clearing the box loses its text, and adding items to an empty box selects the first of
        // them. The text is therefore saved, the selection dropped and the text put back, so that
        // a code not in the list, an empty text or the marker for differing values survives.
        const QString shown = box->currentText();
        box->clear();
        box->addItems(codes);
        box->setCurrentIndex(-1);
        box->setEditText(shown);
    }
}

// Creates the category named in the box if there is none yet, and only then refreshes the tabs. An
// empty box is allowed and creates nothing.
void TForm1::EnsureCategoryBox(const QComboBox& box)
{
    const std::string code = Text::FromQString(box.currentText());
    if (code.empty() || CategoryExists(code))
        return;
    EnsureCategory(code);
    RefreshTabs();
}

void TForm1::AddLink()
{
    TForm3& dialog = *Form3;
    const int shownCount = ShownCount(*numlinks);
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

    // When viewing by category, the new link is proposed for the open tab's category. On the tab
    // of all links the box stays empty, and the default category is filled in only if the user
    // leaves both boxes empty.
    if (ViewModeIndex() != 0)
        dialog.cat1->setEditText(Text::ToQString(defaultCategory));
    else if (currentTab != allLinksName)
        dialog.cat1->setEditText(Text::ToQString(currentTab));

    FillCategoryBoxes();
    dialog.setWindowTitle(TForm3::kAddCaption);
    if (ModalHost::Current().ExecDialog(dialog) != QDialog::Accepted)
        return;

    // Done before the record is built and the categories are ensured, so the default passes
    // through the same steps as a typed code.
    if (dialog.cat1->currentText().isEmpty() && dialog.cat2->currentText().isEmpty())
        dialog.cat1->setEditText(Text::ToQString(defaultCategory));
    int visits = 0;
    CountText::ParseCount(Text::FromQString(dialog.numvisits->text()), visits);
    links.push_back(std::make_unique<ZDlink>(
        Text::FromQString(dialog.desc->text()), Text::FromQString(dialog.url->text()), visits,
        Text::FromQString(dialog.cat1->currentText()),
        Text::FromQString(dialog.cat2->currentText()), dialog.favorite->isChecked() ? 1 : 0,
        Clock::Today(), std::string()));
    // The vector holds pointers to the records, so this reference and the pointers in the list
    // model stay valid when links grows later.
    ZDlink& link = *links.back();
    EnsureCategoryBox(*dialog.cat1);
    EnsureCategoryBox(*dialog.cat2);
    link.ClearNotes();
    for (const QString& line : dialog.NotesLines())
        link.AddNote(Text::FromQString(line));
    SetModified(true);
    numlinks->setText(QString::number(shownCount + 1));
    // The new record is the last in links. One that the current view does not show gets no row,
    // and the selection stays where it was.
    if (!IsLinkShown(static_cast<int>(links.size()) - 1))
        return;
    AddLinkRow(link);
    // In a long sorted list the new row would be out of sight: select it and scroll to it.
    if (const int row = listModel->RowOf(&link); row >= 0) {
        SelectOnlyRow(*ListView1, row);
        ListView1->scrollTo(listModel->index(row, 0));
    }
}

void TForm1::EditLinks()
{
    const std::vector<ZDlink*> selected = SelectedLinks();
    if (selected.empty())
        return;
    TForm3& dialog = *Form3;
    const QString& marker = TForm3::kDifferentValues;
    const bool several = selected.size() > 1;
    const ZDlink& first = *selected.front();

    // The dialog starts with the first link's values; the loop further down replaces those in
    // which another selected link differs. The URL and notes are not compared: with several links
    // they show the marker and are disabled.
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
        dialog.setWindowTitle(TForm3::kEditMultipleCaption);
    } else {
        dialog.url->setText(Text::ToQString(first.url));
        dialog.url->setEnabled(true);
        dialog.notes->setPlainText(JoinNotes(first.notes));
        dialog.notes->setEnabled(true);
        dialog.setWindowTitle(TForm3::kEditCaption);
    }

    // A field that has turned into the marker stays so. Visits of 3, 3 and 5 keep the 3 after the
    // second link and end as "*" after the third; descriptions work the same way with the marker
    // text.
    for (size_t i = 1; i < selected.size(); ++i) {
        const ZDlink& link = *selected[i];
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
        // A box checked for the first link meets a link with favorite 0, or an unchecked one meets
        // a link with 1: the values are mixed, and the box is grayed.
        if ((checked && link.favorite == 0) || (!checked && link.favorite == 1))
            dialog.SetFavoriteGrayed();
    }

    FillCategoryBoxes();
    if (ModalHost::Current().ExecDialog(dialog) != QDialog::Accepted)
        return;

    const QString descText = dialog.desc->text();
    const QString visitsText = dialog.numvisits->text();
    const QString cat1Text = dialog.cat1->currentText();
    const QString cat2Text = dialog.cat2->currentText();
    // A box still showing the marker means that each link keeps its own category.
    const bool keepCat1 = cat1Text == marker;
    const bool keepCat2 = cat2Text == marker;
    int visits = 0;
    // Both "*" and a text that does not parse as a count leave the visits of each link alone.
    const bool setVisits = visitsText != QLatin1String("*") &&
                           CountText::ParseCount(Text::FromQString(visitsText), visits);
    const bool setFavorite = !dialog.FavoriteGrayed();
    // Used only when the box is not grayed; a grayed box leaves each link's own flag.
    const int favorite = dialog.favorite->isChecked() ? 1 : 0;
    // Notes are rewritten only for a single link, as the disabled box of a multiple edit holds
    // nothing but the marker.
    const bool setNotes = !several && dialog.notes->toPlainText() != marker;
    const QStringList notesLines = dialog.NotesLines();
    const std::string today = Clock::Today();
    // Ensuring a box gives the same categories for every row, so it is done once, cat1 first.
    if (!keepCat1)
        EnsureCategoryBox(*dialog.cat1);
    if (!keepCat2)
        EnsureCategoryBox(*dialog.cat2);
    const std::string cat1 = Text::FromQString(cat1Text);
    const std::string cat2 = Text::FromQString(cat2Text);

    for (ZDlink* link : selected) {
        // The marker stands for differing texts and must never be stored as a description.
        if (descText != marker)
            AssignText(link->description, descText);
        if (!several)
            AssignText(link->url, dialog.url->text());
        if (setVisits)
            link->visits = visits;
        if (!keepCat1)
            link->category1 = cat1;
        if (setNotes) {
            link->ClearNotes();
            for (const QString& line : notesLines)
                link->AddNote(Text::FromQString(line));
        }
        if (!keepCat2)
            link->category2 = cat2;
        // Looks at the texts of the boxes, not at the link: if either box still shows the marker,
        // the categories kept by the links are not overruled.
        if (cat1Text.isEmpty() && cat2Text.isEmpty())
            link->category1 = defaultCategory;
        if (setFavorite)
            link->favorite = favorite;
        link->dateModified = today;
    }
    SetModified(true);
    // An edit can change which tab a link belongs to, so the whole list is refreshed and not just
    // the edited rows.
    RefreshList();
}

void TForm1::DeleteLinks()
{
    const std::vector<ZDlink*> selected = SelectedLinks();
    if (selected.empty())
        return;
    if (ModalHost::Current().MessageBox(this, QStringLiteral("Are you sure?"),
                                        QStringLiteral("Delete"),
                                        ModalHost::Buttons::OkCancel) != ModalHost::Button::Ok)
        return;
    // Cleared only after the question is answered with OK, so a cancelled delete leaves the
    // previous batch there to undo. Just one batch is kept at a time.
    deletedLinks.clear();
    int shownCount = ShownCount(*numlinks);
    // Has to be read while the rows still exist; RemoveLinkRows takes them out below.
    const int firstRow = listModel->RowOf(selected.front());
    deletedLinks.reserve(selected.size());
    for (auto link = selected.rbegin(); link != selected.rend(); ++link) {
        // The records stay in links, which owns them. These are plain pointers, good only as long
        // as those records live.
        deletedLinks.push_back(*link);
        (*link)->active = false;
        --shownCount;
    }
    SetModified(true);
    RemoveLinkRows(selected);
    numlinks->setText(QString::number(shownCount));
    ListView1->setFocus();
    const int remaining = listModel->rowCount();
    // Keeps the selection near the deleted rows. If 10 rows lose the two from row 8 on, 8 remain
    // and row 7 is selected; if only row 2 goes, the link that moves up into row 2 is.
    if (remaining > 0)
        SelectOnlyRow(*ListView1, firstRow < remaining ? firstRow : remaining - 1);
}

void TForm1::UndoDelete()
{
    if (deletedLinks.empty()) {
        ModalHost::Current().Inform(this, QStringLiteral("Nothing to Undo!"),
                                    QStringLiteral("Undo Delete"));
        return;
    }
    for (ZDlink* link : deletedLinks)
        link->active = true;
    SetModified(true);
    // The rows were removed at deletion, so setting the flags is not enough and the list is filled
    // again.
    FillList();
    deletedLinks.clear();
}

void TForm1::VisitLink()
{
    const std::vector<ZDlink*> selected = SelectedLinks();
    // With no link or several selected, nothing is opened or counted.
    if (selected.size() != 1)
        return;
    ZDlink& link = *selected.front();
    ++link.visits;
    UpdateLinkRow(&link);
    SetModified(true);
    link.lastAccessed = Clock::Today();
    // Whether anything opened is not looked at: the visit is counted either way.
    if (const QUrl target = OpenTarget(link.url); !target.isEmpty())
        ModalHost::Current().OpenUrl(target);
}

// Answers whether the key belongs to a command, not whether the command did anything: Delete with
// no selection or a cancelled question still gives true. The list's key filter swallows the keys
// answered with true.
bool TForm1::ListView1KeyDown(int key)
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
