#pragma once

#include "core/health/DuplicateFinder.h"

#include <QDialog>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Link;

// "Find Duplicates": one branch per address with the links that lead there. Select in List closes
// the dialog with the links chosen here (a chosen branch counts as all its links); with nothing
// chosen, every copy after the first of each group, ready to delete.
class DuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DuplicatesDialog(QWidget* parent = nullptr);

    // Shows the groups; the links to select in the list after Select in List, empty after Close.
    std::optional<std::vector<Link*>>
    ChooseLinks(const std::vector<DuplicateFinder::Group>& groups);

private:
    void SetGroups(const std::vector<DuplicateFinder::Group>& groups);
    std::vector<Link*> ChosenLinks() const;
    // Each group as a paragraph of its links' URLs.
    QString CopyText() const;
    void SelectClicked();
    void CopyClicked();

    QLabel* summaryLabel = nullptr;
    QTreeWidget* groupList = nullptr;
    QPushButton* selectButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* closeButton = nullptr;

    std::vector<Link*> linksToSelect;
};
