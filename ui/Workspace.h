#pragma once
// The workspace file: which data file was open and how the windows around it were arranged, written at exit
// and restored at the next start. It lives in the per-user configuration folder.
#include <QString>
#include <functional>

void SaveWorkspace();
void LoadWorkspace();
bool WorkspaceHasFile();
QString WorkspacePath();

// The settings of windows built elsewhere that the workspace keeps; each stays empty until its window exists.
struct WorkspaceHooks {
    std::function<bool()> drawColours;
    std::function<bool()> drawLegend;
    std::function<void(bool colours, bool legend)> setDrawSwitches;
};
WorkspaceHooks &WsHooks();
