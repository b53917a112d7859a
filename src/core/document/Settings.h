#pragma once

#include "core/model/ColumnDefs.h"

#include <string>

// The fields of the options file (zdoptions.dat). The file's lines are declared once, in
// storage/OptionsFile.cpp, and read and written from that table.
struct Settings
{
    // The database opened at start.
    std::string defaultDbPath;
    // The tab selected after a database is loaded (1: the first after All Links).
    int startTabIndex = 0;
    ColumnDefs columnDefs;
    // 0: View by Category, 1: View by Views.
    int viewModeIndex = 0;
    std::string favoritesPath;
    // 1: ask before saving on exit.
    int promptToSave = 0;
    // The caption of the column the list is sorted by, and the direction (1 descending).
    std::string sortColumn;
    int sortDescending = 0;
    // The default category is never stored in a database: each load and New makes it anew, and
    // its Export box is kept here instead (1 ticked, 0 not).
    int defaultCategoryExport = 0;
    // The folders the file dialogs were last used in, one per kind of file; empty until then.
    std::string databaseFolder;
    std::string ripFolder;
    std::string reportFolder;
    // 1: the list shows each site's icon, fetched once per host.
    int fetchIcons = 1;
    // The window's sync with the database's server: every so many minutes (0: not by the clock),
    // and (1) when the database opens and when the window closes.
    int syncMinutes = 0;
    int syncAtStartAndExit = 0;

    // The six columns of a first start.
    void AddDefaultColumns();
    // The columns added since (the link's last check, "Status"), hidden, after the others: each
    // one the definitions lack.
    void AddLaterColumns();
};
