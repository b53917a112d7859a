#pragma once

#include "core/model/Rule.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The rule editor: one rule code and its value. It only ever makes or changes a row of the rules
// dialog; the category codes it offers are given by the caller (the active categories' codes, in
// record order: the editor sorts them).
class RuleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RuleDialog(QWidget* parent = nullptr);

    // "Add Rule": the first code selected, no value. Empty when cancelled.
    std::optional<RuleRow> AddRule(const std::vector<std::string>& categoryCodes);
    // "Edit Rule": the editor shows `row`; an unknown code shows as "Description Contains".
    // Empty when cancelled.
    std::optional<RuleRow> EditRule(const RuleRow& row,
                                    const std::vector<std::string>& categoryCodes);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Clears both lists and the value, lists the twelve codes and selects `selected`.
    void ResetCodes(int selected);
    // The category codes into categoryBox, sorted with case ignored.
    void FillCategories();
    // The row the editor describes: the category for "Category Equals", no value for
    // "A Favorite", else the typed value.
    RuleRow Row() const;
    std::string RowCode() const;
    std::optional<RuleRow> Run();

    void RuleCodeChanged();
    void FocusFirstInput();
    void OkClicked();

    QLabel* ruleLabel = nullptr;
    QLabel* valueLabel = nullptr;
    QLabel* categoryLabel = nullptr;
    QLabel* caseNoteLabel = nullptr;
    QComboBox* ruleCodeBox = nullptr;
    QLineEdit* valueEdit = nullptr;
    QComboBox* categoryBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    std::vector<std::string> categoryCodes;
    // The bytes of the row's value that the value box was filled with: an untouched value keeps
    // them. ResetCodes forgets them.
    std::string storedValue;
};
