#pragma once
// The state only the windows use, in one object the main window owns: each main window starts with its own.
// The data set keeps what files store; none of this is stored in a data file (the workspace keeps the dialog
// positions). Lengths are in twips (1/1440 inch).
//
// WinState() is the live main window's object. A process without a main window (tests of a single window,
// benchmarks) gets a spare object instead; the test programs start each test with a fresh one
// (ResetSpareWindowState).
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "data/Changes.h"
#include "platform/core/Services.h"
#include "ui/RowBuffer.h"
#include "ui/UndoStack.h"

class GridForm;
class QWidget;

// A plain message a background reload held back: what its box would have shown.
struct HeldMessage {
    QString text;
    MsgIcon icon = MsgIcon::None;
    QString title;
    uint64_t serial = 0; // the last change of the data set when it was held
};

// A window reloaded in the background that held messages or questions back, with the plain messages held: they
// are shown when the user activates it.
struct HeldBack {
    QPointer<QWidget> window;
    QList<HeldMessage> messages;
};

// The cell keys were typed into last and what it held before the first of them: a text there that is no number, or
// a number its value cannot hold, is the user's typing, refused when the cell is committed and the cell given back
// what it held. The mark holds while the cell shows what the keys left (after).
struct TypedCell {
    QPointer<GridForm> window;
    int row = 0, col = 0;
    QString before, after;
    bool beforeHasValue = false; // the cell held a loaded value behind its text (more digits than it shows)
    double beforeValue = 0;
};

// Window and editor state; a new data set (InitData) starts it afresh.
struct UiState {
    bool MenuBusy = false; // a menu command runs: a cell edit that ends meanwhile is dropped
    int16_t EditRow = 0;   // cell of the open cell edit
    int16_t EditCol = 0;
    int16_t EditKind = 0;          // the open cell edit takes 1 text, 2 a number; 0 no edit open
    QPointer<GridForm> EditWindow; // the window whose floating editor is open
    // A refused number of the open editor is being told: further focus losses before the message add no second one.
    bool RefusalTold = false;
    TypedCell Typed;
    bool PopupNoEdit = false;  // the grid pop-up opened where nothing can be edited
    int16_t PopupContext = 0;  // where a result pop-up opened: 1 column header, 2 row header, 3 a cell
    int16_t LineListRow = 0;   // element row whose line list the Parameters dialog shows
    bool PsumOn = false;       // the parameter summary is wanted with the tables
    bool PrintJobOpen = false; // a report has pages not yet printed
    // Split Intensity: the experiment, the element rows of the pair (1 first, 2 second) and the step of the last
    // use; 0 until the window is first opened.
    int16_t SplitExp = 0;
    std::array<int16_t, 3> SplitPair{};
    float SplitStep = 0; // steps below 1 (0.1) are common for small intensities
    // Rows typed into Elements below its lines before they have a symbol or line: no line the data set can take
    // yet, so the window keeps them as typed, each a row's texts of columns 1 to 9, from the row below the last
    // line on (an empty list for an empty row between them). They move with the lines above them, outlive the
    // window's reloads and closing, and become lines with what they hold.
    QList<QStringList> PendingElemRows;
};

// Values the main window sets while it loads and other windows read: the notes-window settings of the "Ini"
// section, default window sizes and the saved dialog positions.
struct MainState {
    // Notes window ("Ini" keys Nwidth, Nheight, Ntop, Nleft, Nfont, Nsize, Wrap)
    int32_t NotesW = 0;
    int32_t NotesH = 0;
    int32_t NotesTop = 0;
    int32_t NotesLeft = 200;
    QString NotesFont = QStringLiteral("Courier New");
    int16_t NotesSize = 10; // points
    int16_t NotesWrap = 1;
    bool AutoWizard = true; // "Ini" key Wizard

    int32_t ChartW = 0; // default chart window size
    int32_t ChartH = 0;
    int32_t DrawW = 0; // default model drawing window size
    int32_t DrawH = 0;
    int16_t BorderW = 0;  // frame width of the main window
    int16_t CaptionH = 0; // caption and menu height of the main window

    // Saved positions of the Layer Calculation, Simulation, applied-corrections, Print and Split windows;
    // -1 means not placed yet. Kept in the workspace.
    int32_t CalcWinTop = -1, CalcWinLeft = -1;
    int32_t SimulWinTop = -1, SimulWinLeft = -1;
    int32_t ApplWinTop = -1, ApplWinLeft = -1;
    int32_t PrintDlgTop = -1, PrintDlgLeft = -1;
    int32_t SplitWinTop = -1, SplitWinLeft = -1;
};

// Flags of the grid window framework.
struct FrameworkFlags {
    bool SkipResize = false; // a window is sized by code: its next Resize keeps the grid as fitted
    bool Discarding = false; // windows close for a new data set: no read-back, no checks, no questions
    QList<HeldBack> Held;    // the windows whose held messages and questions wait for their activation
    // The open windows reload for a change: a change announced meanwhile (a question answered in the window
    // reloaded in front) waits in PendingChange, whose from is -1 (no window shows it yet), until that reload ends.
    bool Reloading = false;
    ChangeNote PendingChange;
};

struct WindowState {
    UiState ui;
    MainState main;
    FrameworkFlags framework;
    RowBuffer rows; // the rows of the last Delete Rows and of a drag move
    UndoStack undo; // the grid windows' undo steps, which outlive the windows they came from
    // RefreshWindows gives the focus back to the active data window; cleared while a tool window or the
    // Parameters dialog is open, so that a refresh does not bring a data window up over it.
    bool RefreshFlag = true;
};

// The main window's state; the spare one while no main window lives.
WindowState &WinState();
// A new data set (the program's window services call it from InitData): the window and editor state starts afresh,
// keeping the result pop-up's context and taking the summary switch from the settings; RefreshFlag is set again.
void ResetWindowStateForNewData();
// Starts the spare state of a process without a main window afresh (each test does).
void ResetSpareWindowState();
