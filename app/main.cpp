#include "app/Wiring.h"
#include "data/Tables.h"
#include "platform/QtServices.h"
#include "ui/Artwork.h"
#include "ui/GridFramework.h"
#include "ui/frmSplash.h"
#include "ui/mdiMain.h"
#include <QApplication>
#include <memory>

namespace {
// Every command runs from an event: a table index fault it caused is shown once the event is handled, and the
// program goes on, so unsaved work can still be saved.
class KavrelApplication final : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool handled = QApplication::notify(receiver, event);
        if (TableFaultPending()) ReportTableFault();
        return handled;
    }
};
} // namespace

int main(int argc, char **argv)
{
    KavrelApplication app(argc, argv);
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
