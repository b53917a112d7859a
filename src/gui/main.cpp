#include "gui/platform/ModalHost.h"
#include "gui/window/TForm1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendrel"));

    TForm1 form1;
    if (const ZDstatus status = form1.Startup(); !status) {
        ModalHost::Current().Inform(nullptr, status.message(), QStringLiteral("Error"));
        return 0;
    }
    CreateForms(form1);
    form1.show();
    app.exec();
    return 0;
}
