#pragma once
// Connects the grid windows to the main window: its View, Tools and result pop-up commands, the grid
// pop-up, the status bar's edit panel, the closing of windows for a new data set, and the workspace.
class mdiMain;
void InstallGridWindows(mdiMain *main);
