#pragma once
// Values the main window sets while it loads and other windows read: the notes-window settings of the "Ini"
// section, default window sizes and the saved dialog positions (all lengths in twips, 1/1440 inch).
#include <QString>
#include <cstdint>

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

MainState &Shell();
