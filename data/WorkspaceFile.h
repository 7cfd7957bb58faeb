#pragma once
// The workspace file (KVL.kvw; Windows-1252 text, CR LF): which data file was open at exit and where the
// windows stood, as plain values. The reader needs neither the windows nor the data set: it stops at the first
// line it cannot take and says why. What a window's lines give the data set is taken with TakeWindowValues,
// in the order the file gives it; the windows module places the windows.
#include "data/DataSet.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

inline constexpr char WorkspaceHeader[] = "XPS Kavrel Workspace";

// The window numbers whose lines carry values (the window registry's numbers).
enum WsWindowNo : int16_t { WsMain = 0, WsResults = 5, WsModelRes = 6, WsChart = 7, WsModelDraw = 9 };

// A place in twips.
struct WsRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

// A placed dialog of the "Pos " line: slot 0 Layer Calculation, 1 Simulation, 2 Applied Corrections, 3 Print,
// 4 Split; top and left in twips, both -1 for a place off every screen.
struct WsDialogPlace {
    int slot = 0;
    int32_t top = -1, left = -1;
    bool leftRead = true; // false: the line broke off after top, which is taken alone
};

// A "Win " line and the lines of its window ("Par", "Exp", "Elm"), their values as text.
struct WsWindow {
    int line = 0; // the line number of the "Win " line
    int16_t id = 0;
    int16_t state = 0;              // 0 normal, 1 minimised, 2 maximised
    int32_t position = 0;           // 1 the active window, 2 the one below it, ... (0..9); 0 none
    QStringList fields;             // of the "Win " line; the place is fields 5..8
    std::vector<QStringList> lines; // the window's own lines that were read, in order
    QString stop;                   // when fewer lines were read than the window has: why the reading ended there
};

struct WsEntry {
    enum class Kind { Top, Pos, Win } kind = Kind::Top;
    WsRect main;                        // Top: the main window
    std::vector<WsDialogPlace> dialogs; // Pos: the pairs the line gives, in order (as far as they could be read)
    WsWindow window;                    // Win
};

struct WorkspaceRead {
    QString dataFile;             // empty: nothing to restore
    std::vector<WsEntry> entries; // in file order, as far as the reading went
    bool complete = false;        // read to its end
    QString stop; // when not complete: why, for the message (empty: a stop that needs no words, the sound alone)
};

// Reads the workspace file at path; name is the file's name for the messages.
WorkspaceRead ReadWorkspace(const QString &path, const QString &name);
// The same from the file's bytes.
WorkspaceRead ParseWorkspace(const QByteArray &bytes, const QString &name);

// What a window's lines give besides the data set's values.
struct WsTaken {
    WsRect place;
    int32_t chartMode = 0;                        // chart: its colour mode
    bool drawColours = false, drawLegend = false; // model drawing: its switches
};
// Takes the values of a window's lines into d (each kept in its range, the counts of d deciding how many
// experiment and element values a line must hold), line by line as the file gives them; returns why they
// could not all be taken, empty when they were.
QString TakeWindowValues(const WsWindow &w, DataSet &d, WsTaken &out);

// The workspace as the program writes it.
struct WsWindowOut {
    int16_t id = 0; // WsMain: the main window ("Top " line)
    int16_t state = 0;
    int32_t position = 0;
    WsRect place;
    int32_t chartMode = 0;
    bool drawColours = false, drawLegend = false;
};
struct WorkspaceOut {
    QString dataFile;                                 // empty: the header alone
    std::vector<std::pair<int32_t, int32_t>> dialogs; // the five (top, left) of the "Pos " line; none: no line
    std::vector<WsWindowOut> windows;                 // in the order they were loaded
};
// The file's bytes; the data set gives the values of the results, model results, chart and drawing lines.
QByteArray WriteWorkspace(const WorkspaceOut &w, const DataSet &d);

// Whether the file at path is a workspace that names an existing data file (an absolute .kvd path).
bool WorkspaceNamesDataFile(const QString &path);
