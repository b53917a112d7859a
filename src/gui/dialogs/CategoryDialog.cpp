/*
 * Asks for a category's code, order and export flag in one modal box that serves both adding and
 * editing. add() and edit() set up the boxes and the caption, run the dialog through ModalHost and
 * return the entered fields, or nullopt unless it was accepted. OkClick stands between the OK
 * button and accept(), so the fields are read only after passing its checks. The document is asked
 * about codes here, while storing the result is left to the caller.
 */
#include "gui/dialogs/CategoryDialog.h"

#include "core/document/Document.h"
#include "core/platform/CountText.h"
#include "core/platform/Text.h"
#include "gui/platform/ModalHost.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A length limit for typing only. QLineEdit::setMaxLength would cut a longer value set from code
// (the 9999 of a category made on the fly); here such a value is shown whole, and typing or pasting
// can only make the text longer while it stays within the limit.
class TypedLengthEdit : public QLineEdit
{
public:
    TypedLengthEdit(int limit_, QWidget* parent)
        : QLineEdit(parent)
        , limit(limit_)
    {
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Selected text is about to be replaced, so it does not count: with a limit of 4 and two
        // characters of 1234 selected, room is 4 - (4 - 2) = 2. It is negative when a value set
        // from code exceeds the limit.
        const qsizetype room = limit - (text().size() - selectedText().size());
        // A paste is cut to what fits: with room for 2, 567 goes in as 56. Without room the key is
        // swallowed and the text stays.
        if (event->matches(QKeySequence::Paste)) {
            const QString pasted = QGuiApplication::clipboard()->text();
            if (room > 0)
                insert(pasted.left(room));
            event->accept();
            return;
        }
        const QString typed = event->text();
        // Only printable text is held back. Backspace, Delete and the arrow keys go on to
        // QLineEdit, so a value over the limit can still be shortened.
        if (!typed.isEmpty() && typed.at(0).isPrint() && typed.size() > room) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    int limit;
};

} // namespace

// OkClick compares the window title with this caption to tell adding from editing, so the two
// captions must differ and be set before the dialog runs.
const QString CategoryDialog::kAddCaption = QStringLiteral("Add Category");
const QString CategoryDialog::kEditCaption = QStringLiteral("Edit Category");

CategoryDialog::CategoryDialog(Document& document_, QWidget* parent)
    : QDialog(parent)
    , document(document_)
{
    setObjectName(QStringLiteral("categoryDialog"));
    setWindowTitle(kAddCaption);
    if (parent)
        setFont(parent->font());

    codeLabel = new QLabel(QStringLiteral("Category Code"), this);
    codeLabel->setObjectName(QStringLiteral("codeLabel"));
    codeLabel->setGeometry(8, 15, 80, 15);
    codeEdit = new QLineEdit(this);
    codeEdit->setObjectName(QStringLiteral("codeEdit"));
    codeEdit->setGeometry(92, 12, 153, 21);

    orderLabel = new QLabel(QStringLiteral("View Order"), this);
    orderLabel->setObjectName(QStringLiteral("orderLabel"));
    orderLabel->setGeometry(8, 47, 80, 15);
    orderEdit = new TypedLengthEdit(kOrderLength, this);
    orderEdit->setObjectName(QStringLiteral("orderEdit"));
    orderEdit->setGeometry(92, 44, 41, 21);

    exportBox = new QCheckBox(QStringLiteral("Export"), this);
    exportBox->setObjectName(QStringLiteral("exportBox"));
    exportBox->setGeometry(92, 78, 97, 17);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(260, 12, 75, 25);
    // Enter in a text box presses OK and so runs the checks in OkClick.
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(260, 44, 75, 25);
    setFixedSize(343, 112);

    // OK does not lead straight to accept(), so a refused value leaves the dialog open with the
    // input intact.
    connect(okButton, &QPushButton::clicked, this, &CategoryDialog::OkClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<CategoryFields> CategoryDialog::add()
{
    // The dialog is reused, so all that an earlier run left behind is reset, the disabled code box
    // of an edit included.
    codeEdit->setEnabled(true);
    codeEdit->clear();
    orderEdit->clear();
    exportBox->setChecked(true);
    setWindowTitle(kAddCaption);
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    CategoryFields added = Fields();
    // Derived the same way as in OkClick, so the code returned is the one tested for duplicates.
    added.code = document.db().CategoryCodeFromText(codeEdit->text());
    return added;
}

std::optional<CategoryFields> CategoryDialog::edit(const CategoryFields& shown)
{
    codeEdit->setEnabled(false);
    codeEdit->setText(Text::ToQString(shown.code));
    orderEdit->setText(QString::number(shown.order));
    exportBox->setChecked(shown.exported);
    setWindowTitle(kEditCaption);
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    // The code box was disabled: a code never changes.
    CategoryFields edited = Fields();
    edited.code = shown.code;
    return edited;
}

CategoryFields CategoryDialog::Fields() const
{
    CategoryFields fields;
    fields.orderText = orderEdit->text();
    // The answer needs no check after an accepted run, because OkClick has parsed the same text.
    // The typed text is returned beside the number for the caller's list.
    CountText::ParseCount(Text::FromQString(fields.orderText), fields.order);
    fields.exported = exportBox->isChecked();
    return fields;
}

void CategoryDialog::OkClick()
{
    ModalHost& host = ModalHost::Current();
    int value = 0;
    // The order is checked first, so with two faults the user hears of this one, and the focus
    // goes to the box at fault.
    if (!CountText::ParseCount(Text::FromQString(orderEdit->text()), value)) {
        host.Inform(this, QStringLiteral("Invalid Positive Integer."),
                    QStringLiteral("Value Error"));
        orderEdit->setFocus();
        return;
    }
    // Only for adding: the code of a category being edited already exists and would be refused.
    // The typed text is turned into a code first, as that is what add() returns.
    if (windowTitle() == kAddCaption &&
        document.db().CategoryExists(document.db().CategoryCodeFromText(codeEdit->text()))) {
        host.Inform(this, QStringLiteral("That category code already exists"),
                    QStringLiteral("Error"));
        codeEdit->setFocus();
        return;
    }
    accept();
}

void CategoryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Done at every showing, since the reused dialog may have kept the focus on the control used
    // last. When editing, the code box is disabled and cannot take it.
    if (codeEdit->isEnabled())
        codeEdit->setFocus();
}
