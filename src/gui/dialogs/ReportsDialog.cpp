/*
 * Lets the user pick a report format and the links it takes, and tells which links that choice
 * would leave out. Ask stores the two notes, ShowNote shows the one for the checked scope and fits
 * the dialog around it, and toggling a scope button runs ShowNote again. Format and scope persist
 * between calls, while the notes and the include tick belong to a single call.
 */
#include "gui/dialogs/ReportsDialog.h"

#include "gui/dialogs/RadioGroup.h"
#include "gui/platform/ModalHost.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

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
    // Once one button of an exclusive group is checked, a click cannot leave them all unchecked,
    // so Ask never casts -1 to a kind.
    kindGroup->SetItemIndex(0);

    scopeGroup = new RadioGroup(
        QStringLiteral("Choose Items to Export:"),
        {QStringLiteral("Export using Current View"), QStringLiteral("Export All")}, this);
    scopeGroup->setObjectName(QStringLiteral("scopeGroup"));
    scopeGroup->setGeometry(8, 146, 428, 72);
    // Set before the signals are connected, because ShowNote uses the label, the box and the
    // buttons that are made further down.
    scopeGroup->SetItemIndex(1);
    for (int i = 0; i < scopeGroup->Count(); ++i)
        connect(scopeGroup->Item(i), &QRadioButton::toggled, this, [this] { ShowNote(); });

    leftOutLabel = new QLabel(this);
    leftOutLabel->setObjectName(QStringLiteral("leftOutLabel"));
    leftOutLabel->setWordWrap(true);
    leftOutLabel->setGeometry(12, 224, 420, 34);
    leftOutLabel->hide();
    includeBox = new QCheckBox(QStringLiteral("Include these links in the report"), this);
    includeBox->setObjectName(QStringLiteral("includeBox"));
    includeBox->setGeometry(12, 260, 420, 20);
    includeBox->hide();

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

void ReportsDialog::ShowNote()
{
    const QString& note = scopeGroup->ItemIndex() == 0 ? notes.currentView : notes.all;
    const bool shown = !note.isEmpty();
    leftOutLabel->setText(note);
    leftOutLabel->setVisible(shown);
    includeBox->setVisible(shown);
    // The buttons stay below the note.
    const int buttonsTop = shown ? 288 : 224;
    okButton->move(okButton->x(), buttonsTop);
    cancelButton->move(cancelButton->x(), buttonsTop);
    // The 32 pixels hold a 25-pixel button and a 7-pixel margin: the height is 256 without a note
    // and 320 with one.
    setFixedSize(444, buttonsTop + 32);
}

std::optional<ReportChoice> ReportsDialog::Ask(const LeftOutNotes& leftOut)
{
    notes = leftOut;
    // Each report starts without them: its file is the one it always was unless asked.
    includeBox->setChecked(false);
    ShowNote();
    const int result = ModalHost::Current().ExecDialog(*this);
    // Cleared after either answer, which also folds the dialog back to its short form. The code
    // below therefore has to read leftOut, not notes.
    notes = {};
    ShowNote();
    if (result != QDialog::Accepted)
        return std::nullopt;
    // The kinds are listed in the order of Reports::Kind.
    const bool currentView = scopeGroup->ItemIndex() == 0;
    // The tick counts only if the final scope has a note: ticked under one scope and then hidden
    // by a switch to a scope without a note, it gives false.
    const bool leftOutShown = !(currentView ? leftOut.currentView : leftOut.all).isEmpty();
    return ReportChoice{static_cast<Reports::Kind>(kindGroup->ItemIndex()), currentView,
                        leftOutShown && includeBox->isChecked()};
}
