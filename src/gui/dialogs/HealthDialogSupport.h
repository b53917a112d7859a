#pragma once

#include "core/model/ZDlink.h"

#include <QTreeWidgetItem>
#include <QVariant>

// The result lists keep the link a row stands for in the row itself.
inline constexpr int kLinkRole = Qt::UserRole + 1;

inline void SetItemLink(QTreeWidgetItem& item, ZDlink* link)
{
    item.setData(0, kLinkRole, QVariant::fromValue(static_cast<void*>(link)));
}

inline ZDlink* ItemLink(const QTreeWidgetItem& item)
{
    return static_cast<ZDlink*>(item.data(0, kLinkRole).value<void*>());
}
