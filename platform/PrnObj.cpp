/*
 * Runs a print job as a small state machine over a QPrinter, or over a PDF writer that fills a
 * memory buffer when the device is the PDF entry. The first request for a painter or a new page
 * starts the job. A cancelled or failed start keeps its state, so later drawing gets no painter
 * until the job is ended or discarded. Ending the job writes the PDF bytes to disk and turns the
 * outcome into an error number. One shared surface serves the program, beside a current printer
 * name and a replaceable list of names.
 */
#include "platform/PrnObj.h"
#include "platform/FileDialogs.h"
#include "platform/core/Services.h"
#include "platform/core/WriteFailure.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

const QString PrinterSurface::PdfFile = QStringLiteral("PDF file");

namespace {
// Stands in for the system's printer list when set; only the pointer is kept, so the list must
// outlive its use here.
const QStringList *installedNames = nullptr;
QString currentPrinter; // empty: the default printer

QStringList SystemPrinterNames()
{
    return installedNames ? *installedNames : QPrinterInfo::availablePrinterNames();
}
} // namespace

// Members are destroyed in reverse order, so the writer goes while the buffer it writes into still
// exists.
struct PrinterSurface::Doc {
    QString target; // the PDF file the user chose
    // A PDF document is made in memory and written as every file of the program is, so that a full disk
    // leaves the previous file whole and is reported.
    QBuffer bytes;
    // Null for a job on a real printer; the later steps choose the PDF path by testing it.
    std::unique_ptr<QPdfWriter> pdf;
    QPainter painter; // after the writer: ends before it goes
};

PrinterSurface::PrinterSurface() : device_(DefaultPrinter())
{
    SetScaleMode(ScaleTwips);
    MakePrinter();
}

// Ends an open job while printer_ still exists, since the painter may be drawing on it.
PrinterSurface::~PrinterSurface()
{
    Discard();
}

// The PDF entry is added last, so the list is never empty, even with no printer installed.
QStringList PrinterSurface::Printers()
{
    QStringList names = SystemPrinterNames();
    names << PdfFile;
    return names;
}

QStringList PrinterSurface::PrinterFonts(const QString &)
{
    // Qt prints with the fonts of the system, for every printer and for a file alike.
    return QFontDatabase::families();
}

QString PrinterSurface::DefaultPrinter()
{
    if (installedNames) return installedNames->isEmpty() ? PdfFile : installedNames->first();
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? PdfFile : name;
}

// A new QPrinter starts from its own defaults, so the document name and the stored orientation are
// applied again each time.
void PrinterSurface::MakePrinter()
{
    if (device_ == PdfFile) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
        // A file has no unprintable border: the whole sheet is the printable area.
        printer_->setFullPage(true);
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(device_), QPrinter::HighResolution);
    }
    printer_->setDocName(QStringLiteral("XPS Kavrel"));
    printer_->setPageOrientation(orientation_ == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

// Refused while a document is open, because MakePrinter replaces the QPrinter that the job's
// painter may be using. An unknown name leaves the device as it was.
bool PrinterSurface::SetDevice(const QString &name)
{
    if (DocOpen()) return false;
    if (name != PdfFile && !SystemPrinterNames().contains(name)) return false;
    device_ = name;
    MakePrinter();
    return true;
}

QStringList PrinterSurface::FontNames() const
{
    return PrinterFonts(device_);
}

void PrinterSurface::SetOrientation(int16_t o)
{
    Surface::SetOrientation(o);
    const auto orientation = orientation_ == 1 ? QPageLayout::Portrait : QPageLayout::Landscape;
    printer_->setPageOrientation(orientation);
    // The writer got its own copy of the page layout when the job began, so it has to be told
    // separately.
    if (doc_ && doc_->pdf) doc_->pdf->setPageOrientation(orientation);
}

// Only the last suffix is dropped: "beam.v2.dat" with folder "/out" gives "/out/beam.v2.pdf". A
// blank data file name gives "Untitled.pdf".
QString PrinterSurface::ProposedPdfName(const QString &dataFile, const QString &folder)
{
    const QString data = dataFile.trimmed();
    const QString name = data.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(data).completeBaseName();
    return QDir::cleanPath(folder + QLatin1Char('/') + name + QStringLiteral(".pdf"));
}

// Returns true when there is a page to draw on, also if the job is already running. After a cancel
// or failure it returns false at once, without asking for a file again.
bool PrinterSurface::BeginDoc()
{
    if (state_ != Idle) return state_ == Printing;
    doc_ = std::make_unique<Doc>();
    if (device_ == PdfFile) {
        const QFileInfo proposed(pdfName_ ? pdfName_() : QStringLiteral("Untitled.pdf"));
        FileDialogRequest rq;
        rq.title = QStringLiteral("Print to PDF");
        rq.filters = QStringList{QStringLiteral("PDF Files (*.pdf)")};
        rq.folder = proposed.absolutePath();
        rq.fileName = proposed.fileName();
        rq.defaultSuffix = QStringLiteral("pdf");
        rq.confirmOverwrite = true;
        const std::optional<FileDialogChoice> choice = FileDlg().save(rq);
        if (!choice || choice->path.trimmed().isEmpty()) {
            // Not Idle: the next Painter() call would then open the dialog again. EndDoc reports a
            // cancelled job as 0, no error.
            state_ = Cancelled;
            return false;
        }
        QString target = choice->path.trimmed();
        if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".pdf");
        const QFileInfo fi(target);
        doc_->target = fi.absoluteFilePath();
        // A folder that takes no file fails now, before the pages are drawn for nothing.
        QTemporaryFile probe(fi.absolutePath() + QStringLiteral("/.kvl-print-XXXXXX.pdf"));
        if (!probe.open()) {
            state_ = Failed;
            return false;
        }
        doc_->bytes.open(QIODevice::WriteOnly);
        doc_->pdf = std::make_unique<QPdfWriter>(&doc_->bytes);
        // DeviceSize and the DPI methods answer from printer_ even during a PDF job, so the writer
        // must share its resolution and layout for positions to match.
        doc_->pdf->setResolution(printer_->resolution());
        doc_->pdf->setPageLayout(printer_->pageLayout());
        doc_->pdf->setTitle(printer_->docName());
    }
    QPaintDevice *device = doc_->pdf ? static_cast<QPaintDevice *>(doc_->pdf.get()) : printer_.get();
    if (!doc_->painter.begin(device)) {
        state_ = Failed;
        return false;
    }
    state_ = Printing;
    SetCurrentX(0);
    SetCurrentY(0);
    return true;
}

// May open the file dialog, as it starts an idle job; callers must expect null after a cancel or
// failure.
QPainter *PrinterSurface::Painter()
{
    if (state_ == Idle) BeginDoc();
    return state_ == Printing ? &doc_->painter : nullptr;
}

void PrinterSurface::NewPage()
{
    if (state_ == Idle) BeginDoc();
    if (state_ == Printing) {
        if (doc_->pdf)
            doc_->pdf->newPage();
        else
            printer_->newPage();
    }
    SetCurrentX(0);
    SetCurrentY(0);
}

// Only the position goes back to the origin; nothing drawn is erased and no job is started.
void PrinterSurface::Cls()
{
    SetCurrentX(0);
    SetCurrentY(0);
}

int PrinterSurface::EndDoc()
{
    const State s = state_;
    int err = s == Failed ? PrinterErrorNo : 0;
    if (s == Printing) {
        // The painter must end before the buffer is read, since ending it is what completes the
        // PDF.
        if (!doc_->painter.end()) {
            err = PrinterErrorNo;
        } else if (doc_->pdf) {
            // Whole or not at all: the written file replaces the target in one step and keeps its permissions.
            lastPdfWrite_ = WriteFileAtomic(doc_->target, doc_->bytes.data());
            // lastPdf_ changes only on success, while lastPdfWrite_ also keeps a failed result for
            // ShowPrinterError.
            if (lastPdfWrite_.ok)
                lastPdf_ = doc_->target;
            else
                err = PdfFileErrorNo;
        }
    }
    Discard();
    SetCurrentX(0);
    SetCurrentY(0);
    return err;
}

// Can be called in any state. PDF bytes not yet written by EndDoc are lost with doc_.
void PrinterSurface::Discard()
{
    if (doc_ && doc_->painter.isActive()) doc_->painter.end();
    doc_.reset();
    state_ = Idle;
}

// The printable area in device pixels: a full 8.5 x 11 inch sheet at 600 dpi gives 5100 x 6600.
QSize PrinterSurface::DeviceSize() const
{
    return printer_->pageLayout().paintRectPixels(printer_->resolution()).size();
}

double PrinterSurface::DpiX() const
{
    return printer_->resolution();
}

double PrinterSurface::DpiY() const
{
    return printer_->resolution();
}

const QPaintDevice *PrinterSurface::Device() const
{
    return printer_.get();
}

namespace {
PrinterSurface *thePrinter = nullptr;
// Clearing the pointer makes a later PrnObj() build a new surface instead of returning a deleted
// one.
void DropPrinter()
{
    delete thePrinter;
    thePrinter = nullptr;
}
} // namespace

PrinterSurface &PrnObj()
{
    // Made after the application and gone with it: the printer system must not outlive the application.
    if (!thePrinter) {
        thePrinter = new PrinterSurface;
        qAddPostRoutine(DropPrinter);
    }
    return *thePrinter;
}

// For a PDF failure the reason comes from the last write, so call this before another PDF job
// ends; description is used only for other error numbers.
void ShowPrinterError(int errorNo, const QString &description)
{
    if (errorNo == PdfFileErrorNo) {
        Svc().message(SaveFailedText(QStringLiteral("PDF file"), PrnObj().LastPdfWrite()), MsgIcon::Critical);
        return;
    }
    const QString text = errorNo == PrinterErrorNo
                             ? QStringLiteral("Printer error.    ")
                             : QStringLiteral("Error %1\r\n%2.    ").arg(errorNo).arg(description);
    Svc().message(text, MsgIcon::Exclamation);
}

QString CurrentPrinter()
{
    return currentPrinter.isEmpty() ? PrinterSurface::DefaultPrinter() : currentPrinter;
}

// Stores the name only; the shared surface keeps its device until SetDevice is called.
bool SetCurrentPrinter(const QString &deviceName)
{
    if (!PrinterSurface::Printers().contains(deviceName)) return false;
    currentPrinter = deviceName;
    return true;
}

// Null returns to the system's list. The chosen name is cleared because the new list may not
// contain it.
void InstallPrinterNames(const QStringList *names)
{
    installedNames = names;
    currentPrinter.clear();
}
