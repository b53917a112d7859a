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
        const qsizetype room = limit - (text().size() - selectedText().size());
        if (event->matches(QKeySequence::Paste)) {
            const QString pasted = QGuiApplication::clipboard()->text();
            if (room > 0)
                insert(pasted.left(room));
            event->accept();
            return;
        }
        const QString typed = event->text();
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

    Label1 = new QLabel(QStringLiteral("Category Code"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 15, 80, 15);
    catcode = new QLineEdit(this);
    catcode->setObjectName(QStringLiteral("catcode"));
    catcode->setGeometry(92, 12, 153, 21);

    Label3 = new QLabel(QStringLiteral("View Order"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(8, 47, 80, 15);
    order = new TypedLengthEdit(kOrderLength, this);
    order->setObjectName(QStringLiteral("order"));
    order->setGeometry(92, 44, 41, 21);

    export_flag = new QCheckBox(QStringLiteral("Export"), this);
    export_flag->setObjectName(QStringLiteral("export_flag"));
    export_flag->setGeometry(92, 78, 97, 17);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(260, 12, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(260, 44, 75, 25);
    setFixedSize(343, 112);

    connect(Button1, &QPushButton::clicked, this, &CategoryDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void CategoryDialog::Button1Click()
{
    ModalHost& host = ModalHost::Current();
    int value = 0;
    if (!CountText::ParseCount(Text::FromQString(order->text()), value)) {
        host.Inform(this, QStringLiteral("Invalid Positive Integer."),
                    QStringLiteral("Value Error"));
        order->setFocus();
        return;
    }
    if (windowTitle() == kAddCaption &&
        document.db().CategoryExists(document.db().CategoryCodeFromText(catcode->text()))) {
        host.Inform(this, QStringLiteral("That category code already exists"),
                    QStringLiteral("Error"));
        catcode->setFocus();
        return;
    }
    accept();
}

void CategoryDialog::FormActivate()
{
    if (catcode->isEnabled())
        catcode->setFocus();
}

void CategoryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}
