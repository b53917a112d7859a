#pragma once

#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Document;

// The rule editor: one rule code and its value. It only ever changes a row of the rules dialog.
class RuleDialog : public QDialog
{
    Q_OBJECT

public:
    RuleDialog(Document& document, QWidget* parent = nullptr);

    // Clears both lists and the value, lists the twelve codes and selects `code`.
    void ResetCodes(int selected);
    // The active category codes into category_code, sorted with case ignored.
    void FillCategories();
    // The value of the row the editor describes: the category for "Category Equals", nothing
    // for "A Favorite", else the typed value.
    std::string RowValue() const;
    std::string RowCode() const;
    // The bytes of the row's value that the value box was filled with: an untouched value keeps
    // them. ResetCodes forgets them.
    void SetStoredValue(std::string bytes) { storedValue = std::move(bytes); }

    void rulecodeChange();
    void FormActivate();
    void Button1Click();

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QComboBox* rulecode = nullptr;
    QLineEdit* value = nullptr;
    QComboBox* category_code = nullptr;
    QPushButton* Button1 = nullptr; // Ok
    QPushButton* Button2 = nullptr; // Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    Document& document;
    std::string storedValue;
};
