#include <QApplication>
#include <QMessageBox>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("XPS Kavrel"),
                             QStringLiteral("The main window is not built yet: this build holds the data model and "
                                            "the calculations, exercised by ./test."));
    return 0;
}
