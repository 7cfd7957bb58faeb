#pragma once
// The binary data file (.kvd, "KVLD") and template file (.kvt, "KVLT"): the writer of format 310 and the
// reader of every format, which hands other files to the exchange-file reader.
#include "data/Notices.h"
#include <QString>
#include <cstdint>

constexpr int16_t ProgVersion = 783;     // shown as 7.83
constexpr int16_t DataFileVersion = 310; // shown as 3.10

// Write results of SaveDataFile.
enum SaveResult : int16_t {
    SaveWritten = 0,
    SaveFailed = 1,       // a run-time error; reported by the writer
    SaveNotesRefused = 2, // the notes window kept its text; nothing written
    SaveNoTitle = 3       // no title given, or the user stopped the save; nothing written
};

// Bits of the read error word of a data or template file (LoadRun::readErrors).
enum ReadErrorBit {
    RdMoreValues = 0,  // a count was clamped
    RdFewerValues = 1, // a parameter table holds fewer values than the program
    RdUnknownBlock = 2,
    RdUnrecognized = 3, // bytes skipped to find the next block marker
    RdShortFile = 4,
    RdBadHeader = 5
};

// Writes the data set as a data file, or as a template when IsTemplate is set; the value is a SaveResult,
// the notices say why a write failed. The questions that can stop a save (a title, texts a file cannot store)
// are asked on the way.
Reported<int16_t> SaveDataFile(const QString &fileName);
// What a read of a data, template or exchange file did.
struct LoadRun {
    bool ok = true;         // false: the file could not be read, or is no file of the program
    QString fileName;       // the name the data set keeps: empty when it must stay untitled (exchange file,
                            // failed or damaged read, which a later Save must not overwrite)
    int16_t readErrors = 0; // ReadErrorBit word of a data or template file
    Notices notices;        // what the read met, for the caller to show in order
    explicit operator bool() const { return ok; }
};
// Reads a data, template or exchange file into the data set that the caller has reset.
LoadRun LoadDataFile(const QString &fileName);
