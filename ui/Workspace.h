#pragma once
// The workspace file: which data file was open and how the windows around it were arranged, written at exit
// and restored at the next start. It lives in the per-user configuration folder.
#include <QString>

void SaveWorkspace();
void LoadWorkspace();
bool WorkspaceHasFile();
QString WorkspacePath();
