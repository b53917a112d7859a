#include "gui/window/TForm1.h"

#include "gui/dialogs/TFilter.h"
#include "gui/list/ZDTabControl.h"
#include "gui/platform/ModalHost.h"

#include <QAction>
#include <QToolButton>

void TForm1::ConnectViewEvents()
{
    connect(FlatButton9, &QToolButton::clicked, this, &TForm1::FlatButton9Click);
    connect(CustomViews1, &QAction::triggered, this, &TForm1::CustomViews1Click);
}

void TForm1::OpenViewBuilder()
{
    previousTabIndex = TabControl1->TabIndex();
    Filter->FillViewList();
    ModalHost::Current().ExecDialog(*Filter);
    if (!modified)
        return;
    RefreshTabs();
    const int found = FindTab(currentTab);
    if (found >= 0) {
        TabControl1->SetTabIndex(found);
    } else {
        int index = previousTabIndex;
        if (index >= TabControl1->Count())
            --index;
        TabControl1->SetTabIndex(index);
    }
    // Also when the shown tab is still there: its rules may have changed.
    RefreshList();
}
