#include "gui/window/TForm1.h"

#include <QAction>
#include <QToolButton>

void TForm1::ConnectDatabaseEvents()
{
    connect(New1, &QAction::triggered, this, &TForm1::New1Click);
    connect(FlatButton1, &QToolButton::clicked, this, &TForm1::New1Click);
    connect(Open1, &QAction::triggered, this, &TForm1::Open1Click);
    connect(FlatButton2, &QToolButton::clicked, this, &TForm1::Open1Click);
    connect(Save1, &QAction::triggered, this, &TForm1::Save1Click);
    connect(save_icon, &QToolButton::clicked, this, &TForm1::Save1Click);
    connect(SaveAs1, &QAction::triggered, this, &TForm1::SaveAs1Click);
}
