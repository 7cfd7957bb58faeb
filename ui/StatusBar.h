#pragma once
// Texts of the status bar and the title editor that do not need the window.
#include <QString>
#include <cstdint>

// The status text of the error and print-job panel: "Element, IMFP and transmission error(s)" ...
QString ErrorStatusText(bool elemErrors, bool imfpErrors, bool transErrors, bool printJob);
// What & " is too long." & Sep & "Remove at least N character(s)."
QString TooLongMsg(const QString &what, int32_t n, const QString &sep);
// The name of a separator character: "point", "comma", "semicolon", "tab", "space" or "other  ( c )".
QString SepName(const QString &c);
