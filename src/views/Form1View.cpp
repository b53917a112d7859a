/*
 * Gives both view methods empty bodies, so calling them does nothing.
 */
#include "app/TForm1.h"

void TForm1::ConnectViewEvents()
{
}

void TForm1::OpenViewBuilder()
{
}
