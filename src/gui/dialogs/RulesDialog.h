#pragma once

#include "core/model/Rule.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class RuleDialog;

// What the rules dialog shows: its caption, the rules of the view, and the category codes the
// rule editor offers (the active categories', in record order).
struct RulesDialogInput
{
    QString caption;
    std::vector<RuleRow> rows;
    std::vector<std::string> categoryCodes;
};

// The rules of one view. Its rows are the working copy of the rules while it is open; the
// document changes only when the chain that opened it ends with OK.
class RulesDialog : public QDialog
{
    Q_OBJECT

public:
    // `editor` edits one rule for New Rule and Edit Rule.
    explicit RulesDialog(RuleDialog& editor, QWidget* parent = nullptr);

    // The rows as the dialog holds them when closed with Ok; empty when cancelled.
    std::optional<std::vector<RuleRow>> Edit(const RulesDialogInput& input);

private:
    std::vector<RuleRow> Rows() const;
    void SetRows(const std::vector<RuleRow>& rows);
    QTreeWidgetItem* AddRow(const RuleRow& row);

    void NewRule();
    void EditSelectedRule();
    void DeleteSelectedRules();

    QLabel* ruleNoteLabel = nullptr;
    QTreeWidget* ruleList = nullptr;
    QPushButton* newRuleButton = nullptr;
    QPushButton* editRuleButton = nullptr;
    QPushButton* deleteRuleButton = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    RuleDialog& editor;
    std::vector<std::string> categoryCodes;
};
