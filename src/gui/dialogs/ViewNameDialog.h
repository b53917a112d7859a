#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// "Enter View Name": asks for the name of a new view. The name is taken as typed.
class ViewNameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ViewNameDialog(QWidget* parent = nullptr);

    // The name typed, neither trimmed nor checked; empty when cancelled.
    std::optional<QString> AskName();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* nameLabel = nullptr;
    QLineEdit* nameEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
