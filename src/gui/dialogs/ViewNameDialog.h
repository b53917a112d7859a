#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// "Enter View Name": asks for the name of a new view. The name is taken as typed.
class ViewNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ViewNameDialog(QWidget* parent = nullptr);

    void FormActivate();

    QLineEdit* newviewname = nullptr;
    QPushButton* Button2 = nullptr; // Ok
    QPushButton* Button1 = nullptr; // Cancel

protected:
    void showEvent(QShowEvent* event) override;
};
