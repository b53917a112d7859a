#include "app/TForm1.h"

#include "dialogs/TAbout.h"
#include "dialogs/TOptions.h"
#include "editing/TCatAdd.h"
#include "editing/TCategories.h"
#include "editing/TForm3.h"
#include "export/TExport.h"
#include "import/TImport.h"
#include "listview/TCustomColumns.h"
#include "views/TFilter.h"
#include "views/TForm5.h"
#include "views/TForm7.h"
#include "views/TRules.h"

void CreateForms(TForm1& form1)
{
    // Each dialog is created once, in this order, and lives as long as the main window:
    // TFilter, TForm3, TCatAdd, TImport, TExport, TAbout, TCategories, TOptions, TForm5, TRules,
    // TForm7, TCustomColumns.
    form1.Filter = new TFilter(form1, &form1);
    form1.Form3 = new TForm3(form1, &form1);
    form1.CatAdd = new TCatAdd(form1, &form1);
    form1.Import = new TImport(&form1);
    form1.Export = new TExport(&form1);
    form1.About = new TAbout(&form1);
    form1.Categories = new TCategories(form1, *form1.CatAdd, &form1);
    form1.Options = new TOptions(&form1);
    form1.Form5 = new TForm5(form1, &form1);
    form1.Rules = new TRules(form1, &form1);
    form1.Form7 = new TForm7(&form1);
    form1.CustomColumns = new TCustomColumns(&form1);
}
