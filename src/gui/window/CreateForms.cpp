#include "gui/window/TForm1.h"

#include "gui/dialogs/TAbout.h"
#include "gui/dialogs/TCatAdd.h"
#include "gui/dialogs/TCategories.h"
#include "gui/dialogs/TCustomColumns.h"
#include "gui/dialogs/TExport.h"
#include "gui/dialogs/TFilter.h"
#include "gui/dialogs/TForm3.h"
#include "gui/dialogs/TForm5.h"
#include "gui/dialogs/TForm7.h"
#include "gui/dialogs/TImport.h"
#include "gui/dialogs/TOptions.h"
#include "gui/dialogs/TRules.h"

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
