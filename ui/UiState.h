#pragma once
// Window and editor state that only the windows use; a new data set (InitData) starts it afresh. The data set
// itself keeps what files store.
#include <array>
#include <cstdint>

struct UiState {
    bool MenuBusy = false; // a menu command runs: a cell edit that ends meanwhile is dropped
    int16_t EditRow = 0;   // cell of the open cell edit
    int16_t EditCol = 0;
    int16_t EditKind = 0;      // the open cell edit takes 1 text, 2 a number; 0 no edit open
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
};

// The one instance. The program's window services reset it with each new data set (InitData).
UiState &UI();
// A new data set: the state starts afresh, keeping the result pop-up's context and taking the summary switch
// from the settings.
void ResetUiState();
