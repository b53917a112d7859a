#include "gui/window/TForm1.h"

#include "gui/dialogs/TCategories.h"
#include "gui/list/ZDTabControl.h"
#include "gui/platform/ModalHost.h"

void TForm1::OpenCategories()
{
    previousTabIndex = TabControl1->TabIndex();
    Categories->FillRows();
    ModalHost::Current().ExecDialog(*Categories);
    Categories->sortKey = TCategories::OrderColumn;

    RefreshTabs();
    const int found = FindTab(currentTab);
    if (found >= 0) {
        TabControl1->SetTabIndex(found);
        return;
    }
    // The shown category is gone from the tabs (deleted, or its order set to 0).
    int index = previousTabIndex;
    if (index >= TabControl1->Count())
        --index;
    TabControl1->SetTabIndex(index);
    RefreshList();
}
