#include "gui/dialogs/ViewsDialog.h"

#include "core/document/Document.h"
#include "core/platform/Text.h"
#include "gui/dialogs/DialogSupport.h"
#include "gui/dialogs/RulesDialog.h"
#include "gui/dialogs/ViewNameDialog.h"
#include "gui/platform/ModalHost.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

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

    viewlist = new QListWidget(this);
    viewlist->setObjectName(QStringLiteral("viewlist"));
    viewlist->setGeometry(8, 8, 193, 234);
    viewlist->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(viewlist, &QListWidget::itemDoubleClicked, this, [this] { viewlistDblClick(); });

    auto button = [this](const char* name, const QString& text, int y) {
        auto* item = new QPushButton(text, this);
        item->setObjectName(QString::fromLatin1(name));
        item->setGeometry(210, y, 91, 25);
        return item;
    };
    NEW_VIEW = button("NEW_VIEW", QStringLiteral("New View"), 8);
    EDIT_VIEW = button("EDIT_VIEW", QStringLiteral("Edit View"), 40);
    DELETE_VIEW = button("DELETE_VIEW", QStringLiteral("Delete View"), 72);
    Button1 = button("Button1", QStringLiteral("Close"), 217);
    Button1->setDefault(true);
    connect(NEW_VIEW, &QPushButton::clicked, this, &ViewsDialog::NEW_VIEWClick);
    connect(EDIT_VIEW, &QPushButton::clicked, this, &ViewsDialog::EDIT_VIEWClick);
    connect(DELETE_VIEW, &QPushButton::clicked, this, &ViewsDialog::DELETE_VIEWClick);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

void ViewsDialog::UseDialogs(RulesDialog& rules_, ViewNameDialog& prompt_)
{
    rulesDialog = &rules_;
    namePrompt = &prompt_;
}

void ViewsDialog::FillViewList()
{
    viewlist->clear();
    for (const std::string& name : document.ActiveViewNames()) {
        auto* item = new QListWidgetItem(Text::ToQString(name), viewlist);
        item->setData(Qt::UserRole, ItemBytes(name));
    }
    viewlist->setCurrentRow(0);
}

void ViewsDialog::NEW_VIEWClick()
{
    RulesDialog& rules = *rulesDialog;
    rules.setWindowTitle(QStringLiteral("Create a New View"));
    rules.rulelist->clear();
    if (ModalHost::Current().ExecDialog(rules) != QDialog::Accepted)
        return;
    ViewNameDialog& prompt = *namePrompt;
    prompt.newviewname->clear();
    if (ModalHost::Current().ExecDialog(prompt) != QDialog::Accepted)
        return;
    // Neither trimmed nor checked: an empty name or one already in use is taken.
    const std::string name = document.db().ViewNameFromText(prompt.newviewname->text());
    document.AddView(name);
    document.StoreViewRules(rules.Rows(), name);
    auto* item = new QListWidgetItem(Text::ToQString(name), viewlist);
    item->setData(Qt::UserRole, ItemBytes(name));
    document.SetModified(true);
}

void ViewsDialog::EditSelectedView()
{
    const int position = SelectedPosition(*viewlist);
    if (position < 2)
        return;
    const QString shown = viewlist->item(position)->text();
    const std::string name = BytesOfItem(viewlist->item(position)->data(Qt::UserRole));
    RulesDialog& rules = *rulesDialog;
    rules.setWindowTitle(QStringLiteral("Editing View ") + shown);
    rules.SetRows(document.ViewRuleRows(name));
    if (ModalHost::Current().ExecDialog(rules) != QDialog::Accepted)
        return;
    // Stored even when nothing changed: the database then counts as modified.
    document.StoreViewRules(rules.Rows(), name);
    document.SetModified(true);
}

void ViewsDialog::DELETE_VIEWClick()
{
    const int position = SelectedPosition(*viewlist);
    if (position < 2)
        return;
    document.DeleteViewByName(BytesOfItem(viewlist->item(position)->data(Qt::UserRole)));
    document.SetModified(true);
    // Only this entry goes; another of the same name stays until the list is filled again.
    delete viewlist->takeItem(position);
    viewlist->setFocus();
    if (viewlist->count() > 0)
        viewlist->setCurrentRow(std::min(position, viewlist->count() - 1));
}
