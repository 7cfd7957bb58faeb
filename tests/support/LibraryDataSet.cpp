/*
 * Builds a repeatable data set whose element data come from the library and whose measurements
 * come from simple formulas. It picks a line for each symbol, lets FillFromLibrary complete those
 * rows, then writes labels, intensities and IMFPs for all experiments. The library must be
 * reachable beforehand, because symbols without a line are dropped.
 */
#include "support/LibraryDataSet.h"

#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "data/Library.h"
#include "data/Lists.h"

void FillLibraryDataSet()
{
    DataSet &d = DS();
    d.LibOpt(LibOption::Lookup) = 1;
    d.Settings(Set::Source) = SrcAlK;
    d.Settings(Set::CrossSection) = CsScofield; // Scofield cross sections
    d.Settings(Set::IMFP) = 1 | (1 << 8);       // explicit IMFPs
    d.ExcEnergy = ExcitationEnergy(1);
    const char *const symbols[] = {"C",  "N", "O",  "F",  "Na", "Mg", "Al", "Si", "P",  "S",
                                   "Cl", "K", "Ca", "Ti", "Cr", "Fe", "Ni", "Cu", "Zn", "Ag"};
    int e = 0;
    for (const char *s : symbols) {
        const QString sym = QString::fromLatin1(s);
        const Reported<QString> lines = LibLineList(sym);
        ShowNotices(lines.notices);
        const QString line = ListItem(1, lines.value);
        // Skipping before the increment keeps the rows contiguous: if C had no line, N would take
        // row 1.
        if (line.isEmpty()) continue;
        ++e;
        d.ElemSym(e) = sym;
        d.LineName(e) = line;
    }
    // The count must be set before the library fill and the intensity loop, which both use it as
    // their upper limit.
    d.NumElem = static_cast<int16_t>(e);
    ShowNotices(FillFromLibrary(1, d.NumElem));
    d.LabelVis(2) = d.LabelVis(3) = 1;
    for (int x = 1; x <= MaxExp; ++x) {
        d.ExpLabel(x, 2) = QStringLiteral("Step %1").arg(x);
        d.ExpLabel(x, 3) = QString::number(x * 5);
        d.ContamF(x) = 0.1f * (x % 7);
        for (int k = 1; k <= d.NumElem; ++k) {
            // Spreads intensities between 1000 and 2813 in a fixed pattern: x = 1, k = 1 gives
            // 1000 + 37 * 20 = 1740.
            d.Intensity(x, k) = 1000.0f + 37.0f * static_cast<float>((x * 13 + k * 7) % 50);
            d.ExpIMFP(x, k) = 1.5f + 0.05f * static_cast<float>(k);
        }
    }
    d.NumExper = d.NumExpRows = MaxExp;
    d.NeedCalc = true;
}
