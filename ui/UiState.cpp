#include "ui/UiState.h"
#include "data/DataSet.h"

void ResetUiState()
{
    UiState &s = UI();
    const int16_t context = s.PopupContext; // a result pop-up sets it anew each time it opens
    s = UiState{};
    s.PopupContext = context;
    s.PsumOn = DS().IniParams;
}

UiState &UI()
{
    static UiState state;
    return state;
}
