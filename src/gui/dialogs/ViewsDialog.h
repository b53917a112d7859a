#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class ViewNameDialog;
class RulesDialog;
class Document;

// "Custom View Builder": the list of views, from which views are created, edited and deleted.
// The first two entries (the all-links view and "My Favorites") are never edited or deleted.
// Every change goes to the document's views and rules at once and marks it modified.
class ViewsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ViewsDialog(Document& document, QWidget* parent = nullptr);

    // The rules dialog and the view-name prompt, created after this dialog.
    void UseDialogs(RulesDialog& rules, ViewNameDialog& prompt);

    // Lists the active views, the first selected, and shows the builder until it is closed.
    void Run();

private:
    void FillViewList();
    void NewView();
    void EditSelectedView();
    void DeleteSelectedView();
    // The codes the rule editor offers: the active categories', in record order.
    std::vector<std::string> ActiveCategoryCodes() const;

    QListWidget* viewList = nullptr;
    QPushButton* newViewButton = nullptr;
    QPushButton* editViewButton = nullptr;
    QPushButton* deleteViewButton = nullptr;
    QPushButton* closeButton = nullptr;

    Document& document;
    RulesDialog* rulesDialog = nullptr;
    ViewNameDialog* namePrompt = nullptr;
};
