/*
 * Gives TForm1 an import hook whose empty body connects nothing when called.
 */
#include "app/TForm1.h"

void TForm1::ConnectImportEvents()
{
}
