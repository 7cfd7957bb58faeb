#pragma once
// The transmission function file (.ktr): an optional header line, comments, a type line (EXP, POL n, NPL,
// TAB, UNI) and coefficient rows. A calculation reads it through LoadTransFunction, which parses it once per
// change of the file.
#include "data/Notices.h"
#include "data/Tables.h"
#include <QByteArray>
#include <QString>
#include <cstdint>

constexpr int MaxTransRows = 200;
using TransCoefTable = Mat<float, 6, MaxTransRows>; // coefficient 0..6 by row 1..200
using TransEnergyTable = Vec<float, MaxTransRows>;  // row energy (eV), row 1..200

// Status codes shared with the transmission calculation.
enum TransStatus : int16_t {
    TransQuiet = -1, // on entry to OpenTransFile: no question, no message for a missing file
    TransOK = 0,
    TransBadType = 5,
    TransBadOrder = 6,
    TransBadFieldCount = 7, // a row with a wrong number of fields, or no row at all
    TransNotOpened = 8,     // opening or reading failed; the cause has been reported
    TransExcessLines = 9
};

// A read error inside the file procedures (62 past the end, 9 too many fields, 6 too large a number).
struct TransReadError {
    int32_t number;
};

struct TransFunction;

// An opened transmission file: its bytes and the read position. Lines end in CR LF (a lone CR or LF is
// accepted too); the text is Windows-1252.
class TransFile {
  public:
    bool isOpen() const { return open_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    // The next line without its end; reading past the end is error 62 (a thrown TransReadError).
    QString readLine();
    // The raw bytes of the whole file (the notes window edits the file as text).
    const QByteArray &bytes() const { return bytes_; }
    // The file that was opened (it may lie in another folder than the path asked for).
    const QString &openedPath() const { return openedPath_; }
    void close();

  private:
    friend Reported<bool> OpenTransFile(QString &path, int16_t &status, TransFile &file);
    friend Notices LoadTransFunction(QString &path, int16_t &status, int16_t &ftype, TransFunction &fn);
    QByteArray bytes_;
    qsizetype pos_ = 0;
    bool open_ = false;
    QString openedPath_;
};

// Opens the file named by path. Only regular files are opened. When the stored path fails, the file name is
// looked for in the folder of the last data file and then in the program folder (never the process's
// current folder); unless quiet, the user is asked whether to keep the stored path, and No replaces it by the
// absolute path that was found and marks the data set modified. status: -1 for a quiet opening, anything
// else for the failure notices and the question; 0 or 8 on return. The value tells whether the file is open.
Reported<bool> OpenTransFile(QString &path, int16_t &status, TransFile &file);

// Reads the opened file and closes it. status on entry is the result of OpenTransFile; on return a code of
// TransStatus. ftype is written for a known type (and set to 0 when the file was not opened). Returns the
// notice of a read error.
Notices ReadTransFile(TransFile &file, int16_t &ftype, TransCoefTable &coef, int16_t &order, int16_t &nrows,
                      TransEnergyTable &energy, int16_t &status);

// The number at the start of text with the decimal point, locale-independent; 0 when none can be formed.
float SafeVal(const QString &text);

// Type and (for POL) order of the file; the notices are the open errors a quiet opening still reports. A file
// that cannot be opened leaves ftype and order unchanged.
Notices GetTransFileType(QString path, int16_t &ftype, int16_t &order);

// The function a transmission file holds, as ReadTransFile reads it.
struct TransFunction {
    bool typeRead = false; // the file named a known type: ftype holds it
    int16_t ftype = 0, order = 0, nrows = 0;
    int16_t status = TransNotOpened;
    TransCoefTable coef;
    TransEnergyTable energy;
};

// Opens and reads the file as OpenTransFile and ReadTransFile do, with the same messages, question and
// status; ftype is written as ReadTransFile writes it. The function read is kept and handed out again, without
// reading the file, while the file found keeps its path, size and modification time and no save of it through
// the program was announced (ChTransFile); a read that failed is not kept. The notices are those of the
// opening and the reading.
Notices LoadTransFunction(QString &path, int16_t &status, int16_t &ftype, TransFunction &fn);
