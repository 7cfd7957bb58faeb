/*
 * Edits the print settings kept in the data set. The constructor builds the controls, fills them
 * from DS() and the printer in use, and then runs the same handlers a user's choice would run.
 * Picking a printer reloads the font list; picking a font or an orientation only changes the
 * sample text or the page picture. Typed sizes and margins stay free text until OK, where the
 * clamp functions turn them into numbers.
 */
#include "output/frmPrintOpt.h"
#include "data/DataSet.h"
#include "data/Lists.h"
#include "output/Report.h"
#include "platform/HelpViewer.h"
#include "platform/PrnObj.h"
#include "platform/core/NumFormat.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <algorithm>
#include <cmath>

namespace {
constexpr int HelpPrintOpt = 1900;
// What's This topics of the controls.
enum PopupTopic {
    TopicPrinter = 1901,
    TopicOrientation = 1902,
    TopicMargin = 1903,
    TopicFont = 1904,
    TopicSize = 1905,
    TopicOK = 1906,
    TopicCancel = 1907
};

// The leading number of a text, with "." or "," as the decimal mark; 0 when it starts with none.
double LeadingNumber(const QString &text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    // The pattern takes the number at the start and ignores what follows: "12 pt" gives 12, ".5"
    // gives 0.5 and "pt 12" does not match.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = re.match(t);
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

// Searches from the end, so the last of several equal entries wins. The comparison is exact, and
// without a match the present selection stays, which the callers use as their fallback.
void SelectLast(QComboBox *box, const QString &text)
{
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemText(i) == text) {
            box->setCurrentIndex(i);
            return;
        }
}
} // namespace

int16_t ClampFontSize(const QString &text)
{
    // The fraction is cut off before the limits apply: "10.9" gives 10, "3.9" gives 3 and then 4.
    // Clamping happens while the value is still a double, so an entry such as "99999" becomes 36
    // before the cast to 16 bits.
    const double v = std::trunc(LeadingNumber(text));
    return static_cast<int16_t>(std::clamp(v, 4.0, 36.0));
}

float ClampMargin(const QString &text)
{
    // Fractions are kept: "2,5" gives 2.5, while "0.2" is raised to 0.5 and "7" lowered to 5.
    return static_cast<float>(std::clamp(LeadingNumber(text), 0.5, 5.0));
}

QPixmap OrientationPicture(bool landscape)
{
    const QSize page = landscape ? QSize(44, 32) : QSize(32, 44);
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QRect r((48 - page.width()) / 2, (48 - page.height()) / 2, page.width() - 1, page.height() - 1);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    // The page with its corner folded and a few lines of text.
    const int fold = 7;
    QPolygon outline({r.topLeft(), QPoint(r.right() - fold, r.top()), QPoint(r.right(), r.top() + fold),
                      r.bottomRight(), r.bottomLeft()});
    p.drawPolygon(outline);
    p.drawPolyline(QPolygon({QPoint(r.right() - fold, r.top()), QPoint(r.right() - fold, r.top() + fold),
                             QPoint(r.right(), r.top() + fold)}));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // In portrait the lines fall at y 13, 17 and so on to 37, seven in all; in landscape at 19,
    // 23, 27 and 31.
    for (int y = r.top() + fold + 4; y < r.bottom() - 3; y += 4)
        p.drawLine(r.left() + 4, y, r.right() - 4, y);
    return pm;
}

frmPrintOpt::frmPrintOpt(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Options"));
    setObjectName(QStringLiteral("frmPrintOpt"));
    Windows::Opened(IdPrintOpt, this);
    const DataSet &d = DS();

    cboPrinter = new QComboBox(this);
    cboPrinter->setMinimumContentsLength(24);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(QStringLiteral("Printer"), this));
    printerRow->addWidget(cboPrinter, 1);

    fraPrintOpt[0] = new QGroupBox(QStringLiteral("Page"), this);
    auto *page = new QGridLayout(fraPrintOpt[0]);
    page->addWidget(new QLabel(QStringLiteral("Orientation"), fraPrintOpt[0]), 0, 0, 1, 2);
    optOrientation[0] = new QRadioButton(QStringLiteral("Portrait"), fraPrintOpt[0]);
    optOrientation[1] = new QRadioButton(QStringLiteral("Landscape"), fraPrintOpt[0]);
    page->addWidget(optOrientation[0], 1, 0);
    page->addWidget(optOrientation[1], 2, 0);
    for (int i = 0; i < 2; ++i) {
        imgOrientation[i] = new QLabel(fraPrintOpt[0]);
        imgOrientation[i]->setPixmap(OrientationPicture(i == 1));
        imgOrientation[i]->setFixedSize(48, 48);
        page->addWidget(imgOrientation[i], 1, 1, 2, 1);
        connect(optOrientation[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on) optOrientation_Click();
        });
    }
    cboMargin = new QComboBox(fraPrintOpt[0]);
    cboMargin->setEditable(true);
    page->addWidget(new QLabel(QStringLiteral("Margins"), fraPrintOpt[0]), 3, 0);
    auto *marginRow = new QHBoxLayout;
    marginRow->addWidget(cboMargin);
    marginRow->addWidget(new QLabel(QStringLiteral("cm"), fraPrintOpt[0]));
    page->addLayout(marginRow, 3, 1);

    fraPrintOpt[1] = new QGroupBox(QStringLiteral("Font"), this);
    auto *font = new QGridLayout(fraPrintOpt[1]);
    cboFont = new QComboBox(fraPrintOpt[1]);
    cboFont->setEditable(true); // a stored font this system lacks stays shown
    cboFont->setMinimumContentsLength(18);
    cboSize = new QComboBox(fraPrintOpt[1]);
    cboSize->setEditable(true);
    font->addWidget(new QLabel(QStringLiteral("Name"), fraPrintOpt[1]), 0, 0);
    font->addWidget(cboFont, 0, 1, 1, 2);
    font->addWidget(new QLabel(QStringLiteral("Size"), fraPrintOpt[1]), 1, 0);
    font->addWidget(cboSize, 1, 1);
    font->addWidget(new QLabel(QStringLiteral("pt"), fraPrintOpt[1]), 1, 2);
    lblFont = new QLabel(fraPrintOpt[1]);
    lblFont->setAlignment(Qt::AlignCenter);
    lblFont->setMinimumHeight(44);
    font->addWidget(lblFont, 2, 0, 1, 3);

    cmdPrintOpt[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdPrintOpt[1] = new QPushButton(QStringLiteral("Cancel"), this);
    cmdPrintOpt[0]->setDefault(true);
    for (int i = 0; i < 2; ++i)
        connect(cmdPrintOpt[i], &QPushButton::clicked, this, [this, i] { cmdPrintOpt_Click(i); });
    Help::SetPopupTopic(cboPrinter, TopicPrinter);
    for (int i = 0; i < 2; ++i) {
        Help::SetPopupTopic(optOrientation[i], TopicOrientation);
        Help::SetPopupTopic(imgOrientation[i], TopicOrientation);
    }
    Help::SetPopupTopic(cboMargin, TopicMargin);
    Help::SetPopupTopic(cboFont, TopicFont);
    Help::SetPopupTopic(lblFont, TopicFont);
    Help::SetPopupTopic(cboSize, TopicSize);
    Help::SetPopupTopic(cmdPrintOpt[0], TopicOK);
    Help::SetPopupTopic(cmdPrintOpt[1], TopicCancel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrintOpt[0]);
    buttons->addWidget(cmdPrintOpt[1]);

    auto *boxes = new QHBoxLayout;
    boxes->addWidget(fraPrintOpt[0]);
    boxes->addWidget(fraPrintOpt[1], 1);
    auto *top = new QVBoxLayout(this);
    top->addLayout(printerRow);
    top->addLayout(boxes);
    top->addLayout(buttons);

    // Loading: printers, then fonts through the printer's handler, margins, sizes, orientation, sample.
    cboPrinter->addItems(PrinterSurface::Printers());
    // Connected only after the list is filled: adding items to an empty box selects the first, and
    // the handler would make that printer current.
    connect(cboPrinter, &QComboBox::currentIndexChanged, this, [this] { cboPrinter_Click(); });
    connect(cboFont, &QComboBox::currentTextChanged, this, [this] { cboFont_Click(); });
    SelectLast(cboPrinter, PrnObj().DeviceName());
    // Called directly because SelectLast raises no signal when the selection does not move, for
    // example when the printer in use is the first in the list or is missing from it.
    cboPrinter_Click();
    for (int i = 0; i <= 7; ++i)
        cboMargin->addItem(FormatNum(i / 2.0 + 0.5, QStringLiteral("#0.0")));
    // Set after the items, since the first item added to an empty box also fills its edit field.
    cboMargin->setEditText(FormatNum(d.PrnMargin, QStringLiteral("#0.0")));
    for (int i = 0; i <= 4; ++i)
        cboSize->addItem(FormatNum(2 * i + 8, QStringLiteral("#0")));
    cboSize->addItem(QStringLiteral("20"));
    cboSize->addItem(QStringLiteral("24"));
    cboSize->setEditText(FormatNum(d.PrnFontSize, QStringLiteral("##0")));
    // A stored value other than 2 counts as portrait.
    optOrientation[d.PrnOrient == 2 ? 1 : 0]->setChecked(true);
    optOrientation_Click();
    const int item = static_cast<int>(QRandomGenerator::global()->bounded(10)) + 1;
    lblFont->setText(ListItem(item, ResStr(1401)));
    cboFont_Click();
}

frmPrintOpt::~frmPrintOpt()
{
    Windows::Closed(this);
}

void frmPrintOpt::cboPrinter_Click()
{
    // The chosen printer becomes current at once and shows its fonts; the report printer waits for OK.
    SetCurrentPrinter(cboPrinter->currentText());
    // Taken from the data set, not from the box: after a change of printer the stored font is
    // preferred again over one picked but not yet confirmed.
    const QString keep = DS().PrnFontName;
    // Clearing and refilling would otherwise run cboFont_Click for the passing entries; one call
    // at the end updates the sample.
    QSignalBlocker block(cboFont);
    cboFont->clear();
    cboFont->addItems(PrinterSurface::PrinterFonts(CurrentPrinter()));
    // The first font is the fallback. SelectLast replaces it when the printer has the stored font;
    // otherwise a stored name that is not blank goes into the edit field, so that OK does not lose
    // it.
    if (cboFont->count() > 0) cboFont->setCurrentIndex(0);
    SelectLast(cboFont, keep);
    if (cboFont->currentText() != keep && !keep.trimmed().isEmpty()) cboFont->setEditText(keep);
    block.unblock();
    cboFont_Click();
}

void frmPrintOpt::cboFont_Click()
{
    // The sample keeps a fixed bold 14 pt whatever size is chosen; only the family follows the
    // box.
    QFont f(cboFont->currentText().trimmed());
    f.setBold(true);
    f.setItalic(false);
    f.setPointSize(14);
    lblFont->setFont(f);
}

void frmPrintOpt::optOrientation_Click()
{
    const bool portrait = optOrientation[0]->isChecked();
    imgOrientation[0]->setVisible(portrait);
    imgOrientation[1]->setVisible(!portrait);
}

void frmPrintOpt::cmdPrintOpt_Click(int index)
{
    if (index == 0) {
        DataSet &d = DS();
        const QString printer = cboPrinter->currentText();
        // The printers are listed afresh, as the box holds those found at opening. If the name is
        // gone, the report printer stays as it is and the other settings are still stored.
        if (PrinterSurface::Printers().contains(printer)) {
            SetCurrentPrinter(printer);
            ChooseReportPrinter(printer);
        }
        d.PrnFontName = cboFont->currentText().trimmed();
        d.PrnFontSize = ClampFontSize(cboSize->currentText());
        d.PrnMargin = ClampMargin(cboMargin->currentText());
        // The same codes the constructor reads: 1 portrait, 2 landscape.
        d.PrnOrient = optOrientation[0]->isChecked() ? 1 : 2;
        accept();
    } else {
        // The data set stays untouched, but the current printer is not put back: a chart printed
        // next goes to the printer last shown here.
        reject();
    }
}

bool frmPrintOpt::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // The help keys are the dialog's own.
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_F1 || key == Qt::Key_F2) {
            // Accepting the override keeps Qt from using the key as a shortcut, so it arrives as
            // an ordinary key press in keyPressEvent.
            e->accept();
            return true;
        }
    }
    return QDialog::event(e);
}

void frmPrintOpt::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F2) {
        Help::ShowContext(HelpPrintOpt);
        return;
    }
    if (e->key() == Qt::Key_F1) {
        QWhatsThis::enterWhatsThisMode();
        return;
    }
    QDialog::keyPressEvent(e);
}
