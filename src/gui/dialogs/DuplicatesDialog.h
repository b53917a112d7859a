#pragma once

#include "core/health/DuplicateFinder.h"

#include <QDialog>

#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Link;

// "Find Duplicates": one branch per address with the links that lead there. Select in List closes
// the dialog (accepted) with the links chosen here (a chosen branch counts as all its links) in
// linksToSelect; with nothing chosen, every copy after the first of each group, ready to delete.
class DuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DuplicatesDialog(QWidget* parent = nullptr);

    void SetGroups(const std::vector<DuplicateFinder::Group>& groups);

    void SelectButtonClick();
    void CopyButtonClick();
    std::vector<Link*> ChosenLinks() const;
    // Each group as a paragraph of its links' URLs.
    QString CopyText() const;

    QLabel* SummaryLabel = nullptr;
    QTreeWidget* GroupList = nullptr;
    QPushButton* SelectButton = nullptr;
    QPushButton* CopyButton = nullptr;
    QPushButton* CloseButton = nullptr;

    std::vector<Link*> linksToSelect;
};
