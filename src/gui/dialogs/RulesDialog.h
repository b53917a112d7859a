#pragma once

#include "core/document/ZDdocument.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TForm5;

// The rules of one view. Its rows are the working copy of the rules while it is open; the
// document changes only when the chain that opened it ends with OK.
class TRules : public QDialog
{
    Q_OBJECT

public:
    // `editor` edits one rule for New Rule and Edit Rule.
    explicit TRules(TForm5& editor, QWidget* parent = nullptr);

    std::vector<ZDdocument::RuleRow> Rows() const;
    void SetRows(const std::vector<ZDdocument::RuleRow>& rows);
    QTreeWidgetItem* AddRow(const ZDdocument::RuleRow& row);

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
    TForm5& editor;
};
