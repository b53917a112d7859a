#pragma once

#include "core/health/DuplicateFinder.h"

#include <QDialog>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Link;

// "Find Duplicates": one branch per address with the links that lead there, the oldest first.
// Select in List closes the dialog with the links chosen here (a chosen branch counts as all its
// links); with nothing chosen, every copy but the oldest of each group, ready to delete. A tick
// takes http and https, and a leading www., as one address.
class DuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DuplicatesDialog(QWidget* parent = nullptr);

    // Shows the groups among the links, which come in the order the database holds them; the
    // links to select in the list after Select in List, nothing after Close.
    std::optional<std::vector<Link*>> ChooseLinks(const std::vector<Link*>& links,
                                                  bool loose = false);

private:
    void FindGroups();
    void SetGroups(const std::vector<DuplicateFinder::Group>& groups);
    std::vector<Link*> ChosenLinks() const;
    // Each group as a paragraph of its links' URLs.
    QString CopyText() const;
    void SelectClicked();
    void CopyClicked();

    QLabel* summaryLabel = nullptr;
    QCheckBox* looseBox = nullptr;
    QTreeWidget* groupList = nullptr;
    QPushButton* selectButton = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* closeButton = nullptr;

    std::vector<Link*> links;
    std::vector<Link*> linksToSelect;
};
