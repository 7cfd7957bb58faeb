#pragma once
// The binary data file (.kvd, "KVLD") and template file (.kvt, "KVLT"): the writer of format 310 and the
// reader of every format, which hands other files to the exchange-file reader.
#include <QString>
#include <cstdint>

constexpr int16_t ProgVersion = 783;     // shown as 7.83
constexpr int16_t DataFileVersion = 310; // shown as 3.10

// Write results of SaveDataFile.
enum SaveResultCode : int16_t {
    SaveWritten = 0,
    SaveFailed = 1,       // a run-time error; reported by the writer
    SaveNotesRefused = 2, // the notes window kept its text; nothing written
    SaveNoTitle = 3       // no title given, or the user stopped the save; nothing written
};

// Bits of the read error word FileReadErrors.
enum ReadErrorBit {
    RdMoreValues = 0,  // a count was clamped
    RdFewerValues = 1, // a parameter table holds fewer values than the program
    RdUnknownBlock = 2,
    RdUnrecognized = 3, // bytes skipped to find the next block marker
    RdShortFile = 4,
    RdBadHeader = 5
};

// The error word of the last data or template file read.
extern int16_t FileReadErrors;

// Writes the data set as a data file, or as a template when IsTemplate is set. result: SaveResultCode.
void SaveDataFile(const QString &fileName, int16_t &result);
// Reads a data, template or exchange file into the data set that the caller has reset. fileName is emptied
// when the data set must stay untitled (exchange file, failed or damaged read).
void LoadDataFile(QString &fileName, bool &ok);
