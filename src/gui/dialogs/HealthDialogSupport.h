#pragma once

#include "core/model/Link.h"

#include <QTreeWidgetItem>
#include <QVariant>

class QDialog;
class QLabel;
class QPushButton;
class QTreeWidget;

// The result lists keep the link a row stands for in the row itself.
inline constexpr int kLinkRole = Qt::UserRole + 1;

inline void SetItemLink(QTreeWidgetItem& item, Link* link)
{
    item.setData(0, kLinkRole, QVariant::fromValue(static_cast<void*>(link)));
}

inline Link* ItemLink(const QTreeWidgetItem& item)
{
    return static_cast<Link*>(item.data(0, kLinkRole).value<void*>());
}

// The buttons that end both result dialogs: "Select in List", "Copy" and "Close" (which rejects
// the dialog), laid out under the summary and the list.
struct ResultButtons
{
    QPushButton* select;
    QPushButton* copy;
    QPushButton* close;
};
ResultButtons LayOutResultDialog(QDialog& dialog, QLabel* summary, QTreeWidget* list);
