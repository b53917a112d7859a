/*
 * Connects the view controls and runs the views dialog, after which a changed document gets its
 * tabs rebuilt and the earlier tab selected again.
 */
#include "gui/window/MainWindow.h"

#include "gui/dialogs/ViewsDialog.h"
#include "gui/list/TabStrip.h"

#include <QAction>
#include <QToolButton>

void MainWindow::ConnectViewEvents()
{
    connect(viewsButton, &QToolButton::clicked, this, &MainWindow::ViewsButtonClick);
    connect(customViewsAction, &QAction::triggered, this, &MainWindow::CustomViewsClick);
}

void MainWindow::OpenViewBuilder()
{
    previousTabIndex = tabStrip->TabIndex();
    viewsDialog->Run();
    if (!document.modified)
        return;
    RefreshTabs();
    const int found = FindTab(currentTab);
    if (found >= 0) {
        tabStrip->SetTabIndex(found);
    } else {
        // The earlier tab is gone, so its position is used: index 3 with 3 tabs left becomes 2.
        int index = previousTabIndex;
        if (index >= tabStrip->Count())
            --index;
        tabStrip->SetTabIndex(index);
    }
    // Also when the shown tab is still there: its rules may have changed.
    RefreshList();
}
