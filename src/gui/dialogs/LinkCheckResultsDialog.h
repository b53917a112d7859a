#pragma once

#include <QDialog>

#include <optional>
#include <vector>

class LinkChecker;
class QLabel;
class QPushButton;
class QTreeWidget;
class Link;

// The links a check found dead or moved: description, URL and what happened. Select in List
// closes the dialog with the links chosen here, or all of them when none is chosen; Copy puts the
// same rows on the clipboard as tab-separated lines.
class LinkCheckResultsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LinkCheckResultsDialog(QWidget* parent = nullptr);

    // Shows the checker's results, `links[i]` being the link its result i belongs to. Answers the
    // links to select in the list after Select in List, nothing after Close.
    std::optional<std::vector<Link*>> ChooseLinks(const std::vector<Link*>& links,
                                                  const LinkChecker& checker);

private:
    void SetResults(const std::vector<Link*>& links, const LinkChecker& checker);
    // The rows chosen in the list, else every row; in the order shown.
    std::vector<Link*> ChosenLinks() const;
    QString CopyText() const;
    void SelectClicked();
    void CopyClicked();

    QLabel* summaryLabel = nullptr;
    QTreeWidget* resultList = nullptr;
    QPushButton* selectButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* closeButton = nullptr;

    std::vector<Link*> linksToSelect;
};
