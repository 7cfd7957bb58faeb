#pragma once
// Data sets the model benchmarks start from.
#include "data/DataSet.h"

#include <QString>
#include <cstdint>

// 20 lines with cross sections 1 and no other correction, a five-layer model of the given geometry (the top
// layer islands with islandMode) and the given number of measured experiments with thickness results.
inline void FiveLayerModel(int16_t geom, int16_t islandMode, int experiments = MaxExp)
{
    DataSet &d = DS();
    d.NumElem = 20;
    d.NumExper = d.NumExpRows = static_cast<int16_t>(experiments);
    d.Settings(Set::Model) = geom;
    d.Settings(Set::CrossSection) = d.CSExplicit;
    for (int k : {Set::IMFP, Set::Contam, Set::Angular, Set::Transmission, Set::Multiline})
        d.Settings(k) = 0;
    d.Settings(Set::LengthUnit) = UnitNm;
    d.IslandMode = islandMode;
    d.NumLayers = 5;
    for (int k = 1; k <= 20; ++k) {
        d.ElemSym(k) = QStringLiteral("E%1").arg(k % 10);
        d.LineName(k) = QStringLiteral("1s ");
        d.BE(k) = 100.0f + 40.0f * static_cast<float>(k);
        d.CrossSec(k) = 1;
        d.Asym(k) = 1;
    }
    for (int j = 0; j <= 5; ++j) {
        d.LayerName(j) = QStringLiteral("M") + QString::number(j);
        d.LayerType(j) = static_cast<int16_t>(islandMode && j == 5 ? 2 : 1);
        d.LayerMolW(j) = 40.0f + 10 * j;
        d.LayerDens(j) = 2.0f + 0.3f * j;
        for (int k = 1; k <= 20; ++k) {
            d.LayerComp(j, k) = (k + j) % 4 == 0 ? 1.0f : -1.0f;
            d.LayerIMFP(j, k) = 1.5f + 0.05f * k + 0.1f * j;
        }
    }
    d.ModelRadius = 10.0f;
    d.TubeInnerR = 9.8f;
    for (int x = 1; x <= experiments; ++x) {
        d.ExpLabel(x, 2) = QStringLiteral("Step %1").arg(x);
        for (int k = 1; k <= 20; ++k)
            d.Intensity(x, k) = 1000.0f + 37.0f * static_cast<float>((x * 13 + k * 7) % 50);
        for (int j = 1; j <= 5; ++j)
            d.ThickRes(x, j) = 0.1f * static_cast<float>(j + x % 5);
        d.CoverRes(x) = 0.5f;
    }
    d.LabelVis(2) = 1;
    d.SelExp = 1;
    d.NeedCalc = true;
}
