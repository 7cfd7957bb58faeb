#pragma once
// Connects the grid windows to the main window: its Tools and result pop-up commands, the storing of the
// grids before saving, and the closing of windows for a new data set.
class mdiMain;
void InstallGridWindows(mdiMain *main);
