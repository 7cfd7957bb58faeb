/*
 * Shows the outcome of the structure model test in a modal dialog. The constructor only builds the
 * empty controls; Form_Load stores the model window's entries, runs the test and copies the report
 * into the labels, the message list and the verdict icon. It has to run before the dialog is
 * shown, because nothing else fills the controls. ShowModelTest performs the whole sequence.
 * Closing, F1, F2 and the window's registration come from ToolDialog.
 */
#include "dialogs/frmModTest.h"

#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {
constexpr int HelpModTest = 3070;
}

// Draws in fractions of `size`, so the mark keeps its proportions at other sizes.
QPixmap CheckMarkIcon(int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined content; without the fill the corners outside the circle could
    // show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 100, 0), size / 16.0));
    p.setBrush(QColor(40, 170, 60));
    // The margin leaves room for the outline, half of which falls outside the ellipse. At size 32
    // the margin and pen are 2, the ellipse spans 2 to 30 and its outline reaches 1 to 31.
    const double m = size / 16.0;
    p.drawEllipse(QRectF(m, m, size - 2 * m, size - 2 * m));
    QPainterPath tick;
    tick.moveTo(size * 0.27, size * 0.52);
    tick.lineTo(size * 0.44, size * 0.70);
    tick.lineTo(size * 0.75, size * 0.32);
    p.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
    return pm;
}

frmModTest::frmModTest(QWidget *parent) : ToolDialog(IdModTest, HelpModTest, parent)
{
    setWindowTitle(QStringLiteral("Model Summary"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 12, 12, 12);
    lblBad = new QLabel(this);
    lblBad->setFixedSize(32, 32);
    grid->addWidget(lblBad, 0, 0, 4, 1, Qt::AlignTop | Qt::AlignLeft);
    grid->setColumnMinimumWidth(0, 44);
    static const char *const Captions[] = {
        "Model type",    "Elements", "Layers", "Islands", "Number of equations", "Number of necessary elements",
        "within islands"};
    // There are eight values but seven captions: the last value has none and stands beside the
    // second row. All are made first because that row needs index 7. Plain text keeps Qt from
    // reading report text as markup.
    for (int i = 0; i < 8; ++i) {
        lblModPar[i] = new QLabel(this);
        lblModPar[i]->setTextFormat(Qt::PlainText);
    }
    int row = 0;
    for (int i = 0; i < 7; ++i) {
        // The separator takes a grid row of its own: captions 0 to 3 use rows 0 to 3, the
        // separator row 4 and captions 4 to 6 rows 5 to 7. The message list follows in row 8 and
        // the button in row 9.
        if (i == 4) {
            // The etched separator between the census and the counts.
            auto *sep = new QWidget(this);
            auto *v = new QVBoxLayout(sep);
            v->setContentsMargins(0, 4, 0, 4);
            v->setSpacing(0);
            for (int k = 0; k < 2; ++k) {
                Line[k] = new QFrame(sep);
                Line[k]->setFixedHeight(1);
                // The frames have no shape of their own, so the filled Window colour is what makes
                // the lines visible.
                Line[k]->setAutoFillBackground(true);
                QPalette p = Line[k]->palette();
                p.setColor(QPalette::Window, palette().color(k == 0 ? QPalette::Dark : QPalette::Light));
                Line[k]->setPalette(p);
                v->addWidget(Line[k]);
            }
            grid->addWidget(sep, row++, 1, 1, 3);
        }
        lblModTest[i] = new QLabel(QString::fromLatin1(Captions[i]), this);
        grid->addWidget(lblModTest[i], row, 1);
        grid->addWidget(lblModPar[i], row, 2);
        if (i == 1) grid->addWidget(lblModPar[7], row, 3);
        ++row;
    }
    txtModTest = new QPlainTextEdit(this);
    txtModTest->setReadOnly(true);
    txtModTest->setToolTip(QStringLiteral("List of model errors"));
    txtModTest->setMinimumSize(380, 110);
    grid->addWidget(txtModTest, row++, 0, 1, 4);
    cmdModTest = new QPushButton(QStringLiteral("OK"), this);
    cmdModTest->setDefault(true);
    grid->addWidget(cmdModTest, row, 0, 1, 4, Qt::AlignHCenter);
    connect(cmdModTest, &QPushButton::clicked, this, &QDialog::accept);
    setWhatsThis(QStringLiteral("Lists the errors of the structure model and how many unknowns it has."));
    txtModTest->setWhatsThis(QStringLiteral(
        "The messages of the model checks: first the checks of the layer data, then the check whether the "
        "measured lines can determine the unknown thicknesses."));
}

frmModTest::~frmModTest() = default;

void frmModTest::Form_Load()
{
    // Must precede RunModelTest, which would otherwise miss entries not yet stored.
    Windows::Store(IdModel); // the model as typed
    report = RunModelTest();
    lblModPar[0]->setText(report.modelType);
    lblModPar[1]->setText(report.elements);
    lblModPar[7]->setText(report.elementsAll);
    lblModPar[2]->setText(report.layers);
    lblModPar[3]->setText(report.islands);
    lblModPar[4]->setText(report.equations);
    lblModPar[5]->setText(report.necessary);
    lblModPar[6]->setText(report.withinIslands);
    // A copy, because replace changes the string in place; the report keeps its CR LF line ends.
    QString text = report.messages;
    txtModTest->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lblBad->setToolTip(report.tooltip);
    // Warnings share the check mark with NoErrors, so only the messages and the tooltip can tell
    // them apart.
    switch (report.verdict) {
    case ModelVerdict::NoErrors:
    case ModelVerdict::Warnings:
        lblBad->setPixmap(CheckMarkIcon(32));
        break;
    case ModelVerdict::Stop:
        lblBad->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
        break;
    case ModelVerdict::Exclamation:
        lblBad->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        break;
    }
    // The size must be final before PlaceAt, which centres by the frame's width and height. A top
    // of -1 asks for centring, and the left value is then not used.
    adjustSize();
    PlaceAt(-1, -1);
}

bool ShowModelTest()
{
    frmModTest f;
    f.Form_Load();
    f.exec();
    // The result is false however the dialog was closed; the return value of exec is not used.
    return false;
}
