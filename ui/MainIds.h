#pragma once
// Window ids: every window has a fixed number that dispatches commands on the active window, indexes the
// open-window flags and names windows in undo steps and the workspace file.
enum WindowId : int {
    IdMain = 0,
    IdElements = 1,
    IdIntensity = 2,
    IdIMFPs = 3,
    IdModIMFPs = 4,
    IdResults = 5,
    IdModelRes = 6,
    IdChart = 7,
    IdModel = 8,
    IdModelDraw = 9,
    IdNotes = 10,
    IdPsum = 11,
    IdWizard = 12,
    IdParam = 13,
    IdSimul = 14,
    IdAbout = 15,
    IdCalculation = 16,
    IdModTest = 17,
    IdPrinting = 18,
    IdPrintOpt = 19,
    IdPHedit = 20,
    IdApplCorr = 21,
    IdTrans = 22,
    IdSplit = 23
};
