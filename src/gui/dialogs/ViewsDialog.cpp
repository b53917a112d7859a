/*
 * Lists the document's active views and lets the user create, edit and delete them. Run fills the
 * list and shows the dialog; the handlers then open the rules dialog and, for a new view, the name
 * prompt, and write accepted results straight to the database. Each list item carries the view's
 * name as bytes beside its displayed text, and those bytes identify the view in later database
 * calls. UseDialogs must come before Run, since the handlers use both dialogs without checking the
 * pointers.
 */
#include "gui/dialogs/ViewsDialog.h"

#include "core/document/Document.h"
#include "core/platform/Text.h"
#include "core/views/ViewRules.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/RulesDialog.h"
#include "gui/dialogs/ViewNameDialog.h"
#include "gui/platform/ModalHost.h"

#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <optional>

namespace {

// The entry the user has selected, or -1: a list box can keep a current entry whose selection was
// taken back with Ctrl+click.
int SelectedPosition(const QListWidget& box)
{
    const QList<QListWidgetItem*> items = box.selectedItems();
    return items.isEmpty() ? -1 : box.row(items.front());
}

} // namespace

ViewsDialog::ViewsDialog(Document& document_, QWidget* parent)
    : QDialog(parent)
    , document(document_)
{
    setObjectName(QStringLiteral("viewsDialog"));
    setWindowTitle(QStringLiteral("Custom View Builder"));
    SetFixedDialogBorder(*this, 310, 250);

    viewList = new QListWidget(this);
    viewList->setObjectName(QStringLiteral("viewList"));
    viewList->setGeometry(8, 8, 193, 234);
    viewList->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(viewList, &QListWidget::itemDoubleClicked, this, [this] { EditSelectedView(); });

    auto button = [this](const char* name, const QString& text, int y) {
        auto* item = new QPushButton(text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(210, y, 91, 25);
        return item;
    };
    newViewButton = button("newViewButton", QStringLiteral("New View"), 8);
    editViewButton = button("editViewButton", QStringLiteral("Edit View"), 40);
    deleteViewButton = button("deleteViewButton", QStringLiteral("Delete View"), 72);
    closeButton = button("closeButton", QStringLiteral("Close"), 217);
    closeButton->setDefault(true);
    connect(newViewButton, &QPushButton::clicked, this, &ViewsDialog::NewView);
    connect(editViewButton, &QPushButton::clicked, this, &ViewsDialog::EditSelectedView);
    connect(deleteViewButton, &QPushButton::clicked, this, &ViewsDialog::DeleteSelectedView);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void ViewsDialog::UseDialogs(RulesDialog& rules_, ViewNameDialog& prompt_)
{
    // Only the addresses are kept, so both dialogs must outlive their use here.
    rulesDialog = &rules_;
    namePrompt = &prompt_;
}

void ViewsDialog::Run()
{
    FillViewList();
    // The result isn't used: changes are already in the document, so closing has nothing to
    // confirm or undo.
    ModalHost::Current().ExecDialog(*this);
}

void ViewsDialog::FillViewList()
{
    viewList->clear();
    for (const std::string& name : ActiveViewNames(document.db())) {
        auto* item = new QListWidgetItem(Text::ToQString(name), viewList);
        item->setData(Qt::UserRole, ItemBytes(name));
    }
    viewList->setCurrentRow(0);
}

std::vector<std::string> ViewsDialog::ActiveCategoryCodes() const
{
    std::vector<std::string> codes;
    for (const auto& category : document.db().categories) {
        if (category->active)
            codes.push_back(category->code);
    }
    return codes;
}

void ViewsDialog::NewView()
{
    // Both dialogs run before anything is written, so cancelling either one leaves the document
    // untouched.
    const std::optional<std::vector<RuleRow>> rows =
        rulesDialog->Edit({QStringLiteral("Create a New View"), {}, ActiveCategoryCodes()});
    if (!rows)
        return;
    const std::optional<QString> typed = namePrompt->AskName();
    if (!typed)
        return;
    // Neither trimmed nor checked: an empty name or one already in use is taken.
    const std::string name = document.db().ViewNameFromText(*typed);
    AddView(document.db(), name);
    StoreViewRules(document.db(), *rows, name);
    // Appends the entry without refilling the list, so the selection stays where it was.
    auto* item = new QListWidgetItem(Text::ToQString(name), viewList);
    item->setData(Qt::UserRole, ItemBytes(name));
    document.SetModified(true);
}

void ViewsDialog::EditSelectedView()
{
    const int position = SelectedPosition(*viewList);
    // Covers both -1 for no selection and the fixed entries at positions 0 and 1. The test goes by
    // position, so the list must keep those two first.
    if (position < 2)
        return;
    const QString shown = viewList->item(position)->text();
    // The displayed text serves only the caption; the bytes identify the view.
    const std::string name = BytesOfItem(viewList->item(position)->data(Qt::UserRole));
    const std::optional<std::vector<RuleRow>> rows =
        rulesDialog->Edit({QStringLiteral("Editing View ") + shown,
                           ViewRuleRows(document.db(), name), ActiveCategoryCodes()});
    if (!rows)
        return;
    // Stored even when nothing changed: the database then counts as modified.
    StoreViewRules(document.db(), *rows, name);
    document.SetModified(true);
}

void ViewsDialog::DeleteSelectedView()
{
    const int position = SelectedPosition(*viewList);
    if (position < 2)
        return;
    // The name is read from the item, so this must come before the item is deleted.
    DeleteViewByName(document.db(), BytesOfItem(viewList->item(position)->data(Qt::UserRole)));
    document.SetModified(true);
    // Only this entry goes; another of the same name stays until the list is filled again.
    delete viewList->takeItem(position);
    viewList->setFocus();
    // Selects the entry that moved up, or the last one: deleting position 4 of five entries leaves
    // four, so min(4, 3) gives 3.
    if (viewList->count() > 0)
        viewList->setCurrentRow(std::min(position, viewList->count() - 1));
}
