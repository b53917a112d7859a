#include "gui/dialogs/ReportsDialog.h"

#include "gui/dialogs/RadioGroup.h"
#include "gui/platform/ModalHost.h"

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

    kindGroup = new RadioGroup(
        QStringLiteral("Select Destination:"),
        {QStringLiteral("To HTML List"), QStringLiteral("To HTML Table with Table of Contents"),
         QStringLiteral("Netscape Bookmark file"), QStringLiteral("XBEL bookmark file")},
        this);
    kindGroup->setObjectName(QStringLiteral("kindGroup"));
    kindGroup->setGeometry(8, 8, 428, 133);
    kindGroup->SetItemIndex(0);

    scopeGroup = new RadioGroup(
        QStringLiteral("Choose Items to Export:"),
        {QStringLiteral("Export using Current View"), QStringLiteral("Export All")}, this);
    scopeGroup->setObjectName(QStringLiteral("scopeGroup"));
    scopeGroup->setGeometry(8, 146, 428, 72);
    scopeGroup->SetItemIndex(1);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(276, 224, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(361, 224, 75, 25);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<ReportChoice> ReportsDialog::Ask()
{
    if (ModalHost::Current().ExecDialog(*this) != QDialog::Accepted)
        return std::nullopt;
    // The kinds are listed in the order of Reports::Kind.
    return ReportChoice{static_cast<Reports::Kind>(kindGroup->ItemIndex()),
                        scopeGroup->ItemIndex() == 0};
}
