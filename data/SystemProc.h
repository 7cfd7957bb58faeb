#pragma once
// Text, number and system helpers shared by every part of the program.
#include <QString>
#include <QStringList>
#include <cstdint>

// The line break of message texts and of the text files the program writes.
inline const QString CrLf = QStringLiteral("\r\n");

// Text to number accepting "," and "." as the decimal mark. The text is rewritten with the locale's decimal
// separator. Failure gives 0 and sets bad (never clears it) unless the trimmed text is empty.
float ValSng(QString &text, bool &bad);
float ValSng(const QString &text); // convenience: failure gives 0, no flag
// Whole number, halves to even; 0 on any error (blank, no number, outside the 16-bit range).
int16_t ValInt(const QString &text);

// Splits a line at the first delimiter (the other delimiters are replaced by it first). fields receives the
// trimmed parts; an empty line gives no fields.
QStringList SplitFields(const QString &line, const QString &delimiters);
// Removes a UTF-8 (EF BB BF) or UTF-16 (FE FF, FF FE) byte-order mark from a raw line.
void StripBOM(QByteArray &line);
void StripBOM(QString &line); // the same marks as read through Windows-1252

QString NormSymbol(const QString &sym);
QString NormLine(const QString &text);
QString ReplaceLastSep(const QString &text, const QString &word);

bool TestBit(int16_t flags, int n);
int16_t SetBit(int16_t flags, int n);
int16_t ClearBit(int16_t flags, int n);

int16_t GetWinVersion(); // the version class: always 0 here (no Windows version to classify)
extern int16_t WinVersion;
QString GetDocumentsFolder();
// The folder the dialogs for the user's own files start in (Open, Save As, Print to PDF): the folder of the data
// file the user last opened or saved (an example leaves it as it was: the examples' folder is the program's and
// may take no file), else the documents folder.
QString UserFilesFolder(const QString &dataFolder);
void SplitPath(const QString &path, QString &folder, QString &fileName);
// The program folder (the executable's folder), with no trailing separator.
QString ProgramFolder();

// File-error contexts of FileErrorMsg.
enum FileCtx : int16_t { CtxAnyFile = 0, CtxDataFile = 1, CtxLibrary = 2, CtxTransFile = 4 };

// Run-time error numbers the program reports, with their descriptions.
enum ErrNo : int32_t {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrSubscript = 9,
    ErrDivZero = 11,
    ErrTypeMismatch = 13,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrPastEnd = 62,
    ErrPermission = 70,
    ErrPathAccess = 75,
    ErrPathNotFound = 76,
    ErrTooLarge = 1001 // the program's own: a file far larger than any file of its kind
};
// No file the program reads comes near this size; larger ones are refused before they are read.
constexpr qint64 MaxInputFileBytes = 16 * 1024 * 1024;
// Reads the open file to its end into out, but never more than cap bytes (memory in step with the file, not
// with the cap). False when the file holds more, or on a read error (error set).
class QFile;
bool ReadFileCapped(QFile &f, qint64 cap, QByteArray &out, bool &error);
QString ErrorDescription(int32_t errNo);

struct Notice;
// The report of a fault that should not happen ("Service message: ..."), and of a failed file operation in
// context ctx; the Msg forms show it at once.
Notice ServiceNotice(const QString &text);
Notice FileErrorNotice(int32_t errNo, int16_t ctx);
void ServiceMessage(const QString &text);
void FileErrorMsg(int32_t errNo, int16_t ctx);
