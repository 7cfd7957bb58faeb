#pragma once
// The printer: the system's printers and "PDF file", always offered. One document at a time: it begins with
// its first output (or BeginDoc), holds the pages drawn until EndDoc and then goes to the printer, or into
// the PDF file chosen when it began. Positions are twips or device pixels as the scale mode says; inside,
// twips become device pixels of the printer's resolution, so fonts stay in points.
#include "platform/Surface.h"
#include "platform/core/AtomicFile.h"
#include <QStringList>
#include <functional>
#include <memory>

class QPrinter;

// The error number a failed document reports: the printer could not start, write or finish it.
constexpr int PrinterErrorNo = 482;
// The error number of a PDF document that could not be written into its file (LastPdfWrite says why).
constexpr int PdfFileErrorNo = 75;

class PrinterSurface final : public Surface {
  public:
    static const QString PdfFile; // "PDF file"

    PrinterSurface();
    ~PrinterSurface() override;

    // The system's printers by device name, then "PDF file".
    static QStringList Printers();
    // The font names a printer offers, in its order.
    static QStringList PrinterFonts(const QString &deviceName);
    // The system's default printer, or "PDF file" when there is none.
    static QString DefaultPrinter();
    QString DeviceName() const { return device_; }
    // Makes a printer current; false (and nothing changed) for an unknown name or while a document is open.
    bool SetDevice(const QString &name);
    QStringList FontNames() const;
    bool IsPrinter() const override { return true; }
    // Takes effect for the next document (and for the next page of an open one).
    void SetOrientation(int16_t o) override;

    // Begins a document when none is open. On "PDF file" this asks for the file name ("Print to PDF");
    // Cancel abandons the document quietly: everything drawn until EndDoc goes nowhere. False when the
    // document is abandoned or the printer failed.
    bool BeginDoc();
    bool DocOpen() const { return state_ != Idle; }
    bool Abandoned() const { return state_ == Cancelled; }
    // The painter of the current page, for drawings that are no surface members (the chart); it begins the
    // document when none is open. nullptr when the document was abandoned or failed. Its origin is the top
    // left corner of the printable area, in device pixels.
    QPainter *PagePainter() { return Painter(); }
    // Ends the page and moves to the top left corner of the next one.
    void NewPage();
    // Ends the document: the pages go to the printer or the PDF file. 0, PrinterErrorNo when the document
    // could not be started or finished, PdfFileErrorNo when its file could not be written (a PDF file is then
    // left as it was). A cancelled document gives 0.
    int EndDoc();
    // The file the last PDF document was written to.
    QString LastPdfPath() const { return lastPdf_; }
    // How the last write of a PDF file went.
    const AtomicWriteResult &LastPdfWrite() const { return lastPdfWrite_; }
    // The name the save dialog proposes: the data file's name with ".pdf", else "Untitled.pdf", in folder.
    static QString ProposedPdfName(const QString &dataFile, const QString &folder);
    // The program's proposal for a PDF document, asked each time one begins; without it "Untitled.pdf".
    void SetPdfNameSource(std::function<QString()> source) { pdfName_ = std::move(source); }
    // The page is not cleared: only the position returns to the top left corner.
    void Cls() override;

  protected:
    QSize DeviceSize() const override;
    double DpiX() const override;
    double DpiY() const override;
    QPainter *Painter() override;
    const QPaintDevice *Device() const override;

  private:
    enum State { Idle, Printing, Cancelled, Failed };
    void MakePrinter();
    void Discard();

    std::unique_ptr<QPrinter> printer_;
    struct Doc;
    std::unique_ptr<Doc> doc_;
    QString device_;
    QString lastPdf_;
    std::function<QString()> pdfName_;
    AtomicWriteResult lastPdfWrite_;
    State state_ = Idle;
};

// The report printer, made on first use with the default printer (or "PDF file").
PrinterSurface &PrnObj();

// The platform's current printer: the system default until a printer is chosen. Choosing one in the Print
// Options makes it current at once, while the report printer changes only by OK; a chart prints on the
// current printer. Setting a name that is not in Printers() changes nothing and gives false.
QString CurrentPrinter();
bool SetCurrentPrinter(const QString &deviceName);

// The printers the system reports; tests install their own list (nullptr returns to the system's).
void InstallPrinterNames(const QStringList *names);
// The message of a failed document: "Printer error.    " for PrinterErrorNo, the reason the file was not
// written for PdfFileErrorNo, else the number and the text.
void ShowPrinterError(int errorNo, const QString &description = QString());
