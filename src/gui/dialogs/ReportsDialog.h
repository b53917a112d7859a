#pragma once

#include <QDialog>

class QPushButton;
class ZDRadioGroup;

// "Reports": the kind of report and the links it takes. Created once, so it shows the last
// choices again.
class TExport : public QDialog
{
    Q_OBJECT

public:
    explicit TExport(QWidget* parent = nullptr);

    ZDRadioGroup* RadioGroup1 = nullptr; // kind of report
    ZDRadioGroup* RadioGroup2 = nullptr; // current view or all
    QPushButton* Button1 = nullptr;      // Ok
    QPushButton* Button2 = nullptr;      // Cancel
};
