#pragma once
// Connects the grid windows to the main window: its Tools and result pop-up commands.
class mdiMain;
void InstallGridWindows(mdiMain *main);
// Stores the grids of the open data windows into the data set (saving does it first).
void StoreOpenGrids();
