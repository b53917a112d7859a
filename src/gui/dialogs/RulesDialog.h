#pragma once

#include "core/document/Document.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RuleDialog;

// The rules of one view. Its rows are the working copy of the rules while it is open; the
// document changes only when the chain that opened it ends with OK.
class RulesDialog : public QDialog
{
    Q_OBJECT

public:
    // `editor` edits one rule for New Rule and Edit Rule.
    explicit RulesDialog(RuleDialog& editor, QWidget* parent = nullptr);

    std::vector<RuleRow> Rows() const;
    void SetRows(const std::vector<RuleRow>& rows);
    QTreeWidgetItem* AddRow(const RuleRow& row);

    void NEW_RULEClick();
    void EDIT_RULEClick() { EditSelectedRule(); }
    void rulelistDblClick() { EditSelectedRule(); }
    void EditSelectedRule();
    void DELETE_RULEClick();

    QTreeWidget* rulelist = nullptr;
    QPushButton* NEW_RULE = nullptr;
    QPushButton* EDIT_RULE = nullptr;
    QPushButton* DELETE_RULE = nullptr;
    QPushButton* Button5 = nullptr; // Ok
    QPushButton* Button1 = nullptr; // Cancel

private:
    RuleDialog& editor;
};
