/*
 * Fills in the column definitions, for a first start and for definitions that lack Status.
 */
#include "core/document/Settings.h"

void Settings::AddDefaultColumns()
{
    columnDefs.Add(ColumnDef("Description", 300, 1, true));
    columnDefs.Add(ColumnDef("URL", 200, 2, true));
    columnDefs.Add(ColumnDef("# Visits", 60, 3, true));
    columnDefs.Add(ColumnDef("Cat 1", 80, 4, true));
    columnDefs.Add(ColumnDef("Cat 2", 80, 5, true));
    columnDefs.Add(ColumnDef("fav", 30, 6, true));
}

void Settings::AddLaterColumns()
{
    // After the six default columns Status gets 7; a second call adds nothing.
    if (columnDefs.IndexOfCaption("Status") < 0)
        columnDefs.Add(ColumnDef("Status", 160, columnDefs.Count() + 1, false));
}
