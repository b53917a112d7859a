#include "app/TForm1.h"

#include "dialogs/TAbout.h"
#include "dialogs/TOptions.h"
#include "import/TImport.h"
#include "listview/TCustomColumns.h"

void CreateForms(TForm1& form1)
{
    // Each dialog is created once, in this order, and lives as long as the main window:
    // TFilter, TForm3, TCatAdd, TImport, TExport, TAbout, TCategories, TOptions, TForm5, TRules,
    // TForm7, TCustomColumns.
    (void)form1;
    form1.Import = new TImport(&form1);
    form1.About = new TAbout(&form1);
    form1.Options = new TOptions(&form1);
    form1.CustomColumns = new TCustomColumns(&form1);
}
