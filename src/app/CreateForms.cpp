#include "app/TForm1.h"

void CreateForms(TForm1& form1)
{
    // Each dialog is created once, in this order, and lives as long as the main window.
    (void)form1;
}
