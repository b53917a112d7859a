/*
 * Connects the import button and the Import menu action to RipLinks, which asks for the source.
 */
#include "gui/window/TForm1.h"

#include <QAction>
#include <QToolButton>

void TForm1::ConnectImportEvents()
{
    connect(FlatButton4, &QToolButton::clicked, this, &TForm1::RipLinks);
    connect(Import1, &QAction::triggered, this, &TForm1::RipLinks);
}
