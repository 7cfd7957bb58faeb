#pragma once
// Window ids of the windows the main window's commands dispatch on.
namespace MainIds {
enum : int {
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
    IdTrans = 22,
    IdSplit = 23
};
} // namespace MainIds
