#pragma once

#include <QDialog>

class QPushButton;
class RadioGroup;

// "Reports": the kind of report and the links it takes. Created once, so it shows the last
// choices again.
class ReportsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ReportsDialog(QWidget* parent = nullptr);

    RadioGroup* RadioGroup1 = nullptr; // kind of report
    RadioGroup* RadioGroup2 = nullptr; // current view or all
    QPushButton* Button1 = nullptr;    // Ok
    QPushButton* Button2 = nullptr;    // Cancel
};
