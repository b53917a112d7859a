/*
 * Lets the user edit the list's columns on a scratch copy, which replaces the live definitions
 * only when the dialog is accepted.
 */
#include "gui/window/TForm1.h"

#include "gui/dialogs/TCustomColumns.h"
#include "gui/platform/ModalHost.h"

void TForm1::FlatButton11Click()
{
    if (!CustomColumns)
        return;
    ZDColumnDefCol copy;
    columnDefs.CopyTo(copy);
    CustomColumns->workingDefs = &copy;
    CustomColumns->FillColumnLists();
    const int result = ModalHost::Current().ExecDialog(*CustomColumns);
    // The copy is a local of this call, so the dialog must not keep its address on either way out.
    CustomColumns->workingDefs = nullptr;
    if (result != QDialog::Accepted)
        return;
    columnDefs = std::move(copy);
    RebuildColumns();
    RefreshList();
}
