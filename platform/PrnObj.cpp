#include "platform/PrnObj.h"
#include "platform/FileDialogs.h"
#include "platform/core/Services.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <sys/stat.h>

const QString PrinterSurface::PdfFile = QStringLiteral("PDF file");

namespace {
// The permissions a new file gets from the user's umask (the working file is private until it is complete).
QFileDevice::Permissions NewFilePermissions()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}
} // namespace

struct PrinterSurface::Doc {
    QString target;                      // the PDF file the user chose
    std::unique_ptr<QTemporaryFile> tmp; // written first, renamed over the target only when complete
    QPainter painter;                    // after the file: ends before it goes
};

PrinterSurface::PrinterSurface() : device_(DefaultPrinter())
{
    SetScaleMode(ScaleTwips);
    MakePrinter();
}

PrinterSurface::~PrinterSurface()
{
    Discard();
}

QStringList PrinterSurface::Printers()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << PdfFile;
    return names;
}

QString PrinterSurface::DefaultPrinter()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? PdfFile : name;
}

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

bool PrinterSurface::SetDevice(const QString &name)
{
    if (DocOpen()) return false;
    if (name != PdfFile && !QPrinterInfo::availablePrinterNames().contains(name)) return false;
    device_ = name;
    MakePrinter();
    return true;
}

QStringList PrinterSurface::FontNames() const
{
    return QFontDatabase::families();
}

void PrinterSurface::SetOrientation(int16_t o)
{
    Surface::SetOrientation(o);
    printer_->setPageOrientation(orientation_ == 1 ? QPageLayout::Portrait : QPageLayout::Landscape);
}

QString PrinterSurface::ProposedPdfName(const QString &dataFile, const QString &documentsFolder)
{
    const QString data = dataFile.trimmed();
    if (!data.isEmpty()) {
        const QFileInfo fi(data);
        return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".pdf");
    }
    return documentsFolder + QStringLiteral("/Untitled.pdf");
}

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
            state_ = Cancelled;
            return false;
        }
        QString target = choice->path.trimmed();
        if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".pdf");
        const QFileInfo fi(target);
        doc_->target = fi.absoluteFilePath();
        doc_->tmp = std::make_unique<QTemporaryFile>(fi.absolutePath() + QStringLiteral("/.kvl-print-XXXXXX.pdf"));
        if (!doc_->tmp->open()) {
            state_ = Failed;
            return false;
        }
        doc_->tmp->close(); // the printer writes it by name
        printer_->setOutputFileName(doc_->tmp->fileName());
    }
    if (!doc_->painter.begin(printer_.get())) {
        state_ = Failed;
        return false;
    }
    state_ = Printing;
    SetCurrentX(0);
    SetCurrentY(0);
    return true;
}

QPainter *PrinterSurface::Painter()
{
    if (state_ == Idle) BeginDoc();
    return state_ == Printing ? &doc_->painter : nullptr;
}

void PrinterSurface::NewPage()
{
    if (state_ == Idle) BeginDoc();
    if (state_ == Printing) printer_->newPage();
    SetCurrentX(0);
    SetCurrentY(0);
}

void PrinterSurface::Cls()
{
    SetCurrentX(0);
    SetCurrentY(0);
}

int PrinterSurface::EndDoc()
{
    const State s = state_;
    bool ok = s != Failed;
    if (s == Printing) {
        ok = doc_->painter.end();
        if (ok && doc_->tmp) {
            // The finished file replaces the target in one step: a failure leaves the old file as it was. It
            // takes the permissions of the file it replaces, or those of a new file.
            const QFileDevice::Permissions perms =
                QFile::exists(doc_->target) ? QFile::permissions(doc_->target) : NewFilePermissions();
            QFile::setPermissions(doc_->tmp->fileName(), perms);
            std::error_code ec;
            std::filesystem::rename(doc_->tmp->fileName().toStdString(), doc_->target.toStdString(), ec);
            ok = !ec;
            if (ok) {
                doc_->tmp->setAutoRemove(false);
                lastPdf_ = doc_->target;
            }
        }
    }
    Discard();
    SetCurrentX(0);
    SetCurrentY(0);
    return ok ? 0 : PrinterErrorNo;
}

void PrinterSurface::Discard()
{
    if (doc_ && doc_->painter.isActive()) doc_->painter.end();
    doc_.reset();
    state_ = Idle;
}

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

void ShowPrinterError(int errorNo, const QString &description)
{
    const QString text = errorNo == PrinterErrorNo
                             ? QStringLiteral("Printer error.    ")
                             : QStringLiteral("Error %1\r\n%2.    ").arg(errorNo).arg(description);
    Svc().message(text, MsgIcon::Exclamation);
}
