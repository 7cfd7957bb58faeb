#pragma once
// Reader of the XPS Reduced Data Exchange file (.kvx, header keyword "XPSRDE"): title, methods, element
// lines and one row of intensities per experiment, written as text by data-reduction programs.
#include "data/Notices.h"
#include <QString>
#include <cstdint>

// What the reader met: fault, the message of a rejected file (bad header or version; nothing was read);
// errors, the problems of a file that was read, one " - ... CR LF" each. Both empty for a clean file.
struct ExchangeRead {
    QString fault;
    QString errors;
    Notices library; // what the lookup of the element rows in the library met
};
// Reads the file into the data set that the caller has reset. A file that cannot be opened or read raises
// FileRunError (see BinFile.h) for the caller to report.
ExchangeRead ReadExchange(const QString &fileName);

// Rewrites the numeric labels of label set k + 1 (k = 2 time, 3 tilt, 4 temperature) of experiments
// 1..NumExper with the locale's decimal separator.
void LabelsToLocale(int16_t k);

// The free text after the END line of an exchange file, which the reader never reads: lines joined with CR LF,
// empty when there is none or the file cannot be read. The example files keep their notes there.
QString ExchangeTail(const QString &fileName);
