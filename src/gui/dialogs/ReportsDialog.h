#pragma once

#include "core/export/Reports.h"

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class RadioGroup;

// What the user chose in the reports dialog: the kind of report, and whether it takes the links
// of the current view only or all of them.
struct ReportChoice
{
    Reports::Kind kind = Reports::Kind::List;
    bool currentView = false;
    // The links left out (of categories not marked for export) are listed too.
    bool includeLeftOut = false;
};

// What each choice of links would leave out, as the sentence that says so; empty: nothing.
struct LeftOutNotes
{
    QString currentView;
    QString all;
};

// "Reports": the kind of report and the links it takes. Created once, so it shows the last
// choices again.
class ReportsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportsDialog(QWidget* parent = nullptr);

    // Empty when cancelled. The note of the links chosen shows under them, with the offer to
    // include those links.
    std::optional<ReportChoice> Ask(const LeftOutNotes& notes = {});

private:
    // The note of the choice of links now checked, and the dialog's height around it.
    void ShowNote();

    LeftOutNotes notes;
    QLabel* leftOutLabel = nullptr;
    QCheckBox* includeBox = nullptr;
    RadioGroup* kindGroup = nullptr;  // kind of report
    RadioGroup* scopeGroup = nullptr; // current view or all
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
