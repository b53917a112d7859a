#pragma once

#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

// "Rip Links (import)": the source of a rip. Created once, so it shows the last choice again.
class TImport : public QDialog
{
    Q_OBJECT

public:
    explicit TImport(QWidget* parent = nullptr);

    // The selected item of RadioGroup1: 0 HTML or bookmark file, 1 Favorites, 2 clipboard.
    int ItemIndex() const;
    void SetItemIndex(int index);

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* RadioGroup1Items[3] = {};
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

private:
    QButtonGroup* items = nullptr;
};
