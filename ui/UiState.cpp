#include "ui/UiState.h"
#include "data/DataSet.h"

namespace {
void ResetForNewData()
{
    UiState &s = UI();
    const int16_t context = s.PopupContext; // a result pop-up sets it anew each time it opens
    s = UiState{};
    s.PopupContext = context;
    s.PsumOn = DS().IniParams;
}
} // namespace

UiState &UI()
{
    static UiState state;
    static const bool hooked = [] {
        DataHooks().resetWindowState = &ResetForNewData;
        return true;
    }();
    (void)hooked;
    return state;
}
