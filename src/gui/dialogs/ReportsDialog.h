#pragma once

#include "core/export/Reports.h"

#include <QDialog>

#include <optional>

class QPushButton;
class RadioGroup;

// What the user chose in the reports dialog: the kind of report, and whether it takes the links
// of the current view only or all of them.
struct ReportChoice
{
    Reports::Kind kind = Reports::Kind::List;
    bool currentView = false;
};

// "Reports": the kind of report and the links it takes. Created once, so it shows the last
// choices again.
class ReportsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportsDialog(QWidget* parent = nullptr);

    // Empty when cancelled.
    std::optional<ReportChoice> Ask();

private:
    RadioGroup* kindGroup = nullptr;  // kind of report
    RadioGroup* scopeGroup = nullptr; // current view or all
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
