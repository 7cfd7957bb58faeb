#include "app/Wiring.h"
#include "platform/QtServices.h"
#include "ui/Artwork.h"
#include "ui/GridFramework.h"
#include "ui/frmSplash.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("XPS Kavrel"));
    QApplication::setWindowIcon(ProgramIcon());
    QtServices services;
    WiredMain main;
    frmSplash splash;
    splash.Start([&] {
        main = MakeWiredMain(QApplication::arguments().mid(1));
        main->Load(true);
        main->show();
        ShowParamSummary();
    });
    const int rc = app.exec();
    main.reset();
    return rc;
}
