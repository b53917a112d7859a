#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class ViewNameDialog;
class RulesDialog;
class Document;

// "Custom View Builder": the list of views, from which views are created, edited and deleted.
// The first two entries (the all-links view and "My Favorites") are never edited or deleted.
class ViewsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ViewsDialog(Document& document, QWidget* parent = nullptr);

    // The rules dialog and the view-name prompt, created after this dialog.
    void UseDialogs(RulesDialog& rules, ViewNameDialog& prompt);

    // The names of the active views, the first selected.
    void FillViewList();

    void NEW_VIEWClick();
    void EDIT_VIEWClick() { EditSelectedView(); }
    void viewlistDblClick() { EditSelectedView(); }
    void EditSelectedView();
    void DELETE_VIEWClick();

    QListWidget* viewlist = nullptr;
    QPushButton* NEW_VIEW = nullptr;
    QPushButton* EDIT_VIEW = nullptr;
    QPushButton* DELETE_VIEW = nullptr;
    QPushButton* Button1 = nullptr; // Close

private:
    Document& document;
    RulesDialog* rulesDialog = nullptr;
    ViewNameDialog* namePrompt = nullptr;
};
