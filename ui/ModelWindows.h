#pragma once
// The structure-model windows (Model, model IMFP & Contamination, Layer Thickness) as child windows of the
// main window, and their connection to its menus, refreshes and file commands.
class mdiMain;

bool IsModelWindowId(int id);
// Loads and shows one of them, or closes it; true when open afterwards.
bool ShowModelWindow(int id, bool open);
// Connects the Layer Thickness window's pop-up to the main window.
void InstallModelWindows(mdiMain *main);
