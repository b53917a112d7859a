#pragma once

#include <QDialog>

#include <vector>

class LinkChecker;
class QLabel;
class QPushButton;
class QTreeWidget;
class Link;

// The links a check found dead or moved: description, URL and what happened. Select in List
// closes the dialog (accepted) with the links chosen here, or all of them when none is chosen, in
// linksToSelect; Copy puts the same rows on the clipboard as tab-separated lines.
class LinkCheckResultsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LinkCheckResultsDialog(QWidget* parent = nullptr);

    // `links[i]` is the link the checker's result i belongs to.
    void SetResults(const std::vector<Link*>& links, const LinkChecker& checker);

    void SelectButtonClick();
    void CopyButtonClick();
    // The rows chosen in the list, else every row; in the order shown.
    std::vector<Link*> ChosenLinks() const;
    QString CopyText() const;

    QLabel* SummaryLabel = nullptr;
    QTreeWidget* ResultList = nullptr;
    QPushButton* SelectButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CloseButton = nullptr;

    std::vector<Link*> linksToSelect;
};
