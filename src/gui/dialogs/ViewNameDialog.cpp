#include "gui/dialogs/ViewNameDialog.h"

#include "gui/dialogs/DialogSupport.h"

#include <QLineEdit>
#include <QPushButton>

ViewNameDialog::ViewNameDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("viewNameDialog"));
    setWindowTitle(QStringLiteral("Enter View Name"));
    SetFixedDialogBorder(*this, 261, 63);

    newviewname = new QLineEdit(this);
    newviewname->setObjectName(QStringLiteral("newviewname"));
    newviewname->setGeometry(8, 6, 245, 21);

    Button2 = new QPushButton(QStringLiteral("Ok"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(96, 33, 75, 25);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);

    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(178, 33, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
}

void ViewNameDialog::FormActivate()
{
    newviewname->setFocus();
}

void ViewNameDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}
