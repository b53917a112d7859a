#include "gui/dialogs/ReportsDialog.h"

#include "gui/dialogs/RadioGroup.h"

#include <QPushButton>

ReportsDialog::ReportsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("reportsDialog"));
    setWindowTitle(QStringLiteral("Reports"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
    // The three kinds of old keep their places; the XBEL file comes below them.
    setFixedSize(444, 256);

    RadioGroup1 = new RadioGroup(
        QStringLiteral("Select Destination:"),
        {QStringLiteral("To HTML List"), QStringLiteral("To HTML Table with Table of Contents"),
         QStringLiteral("Netscape Bookmark file"), QStringLiteral("XBEL bookmark file")},
        this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 8, 428, 133);
    RadioGroup1->SetItemIndex(0);

    RadioGroup2 = new RadioGroup(
        QStringLiteral("Choose Items to Export:"),
        {QStringLiteral("Export using Current View"), QStringLiteral("Export All")}, this);
    RadioGroup2->setObjectName(QStringLiteral("RadioGroup2"));
    RadioGroup2->setGeometry(8, 146, 428, 72);
    RadioGroup2->SetItemIndex(1);

    Button1 = new QPushButton(QStringLiteral("Ok"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(276, 224, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(361, 224, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}
