#pragma once
// The one data set of the program: every table of elements, experiments, parameters and the structure model,
// with its flags. Windows and calculations read and write it directly through DS(). InitData restores it.
#include "data/Slots.h"
#include "data/Tables.h"
#include "platform/core/FixedText.h"
#include <QString>
#include <cstdint>

constexpr int MaxElem = 20;  // element line rows 1..20
constexpr int MaxExp = 40;   // experiment rows 1..40
constexpr int MaxLayers = 5; // layers 1..5 over the bulk (0)
constexpr int MaxLabels = 8; // label sets 1..8

struct DataSet {
    // ---- Counts
    int16_t NumElem = 0;
    int16_t NumExper = 0;
    int16_t NumExpRows = 0;
    int16_t NumElemCalc = 0;
    int16_t NumMultiLine = 0;
    int16_t PrevNumCompd = -1;
    int16_t NumLabelCols = 0;

    // ---- Element-line table (row 0: the hydrogen pseudo-element for ElemZ, ElemSym, AtWeight, ValElec)
    Vec<int16_t, MaxElem> ElemZ;
    Vec<FixedText<2>, MaxElem> ElemSym;
    Vec<FixedText<3>, MaxElem> LineName;
    Vec<FixedText<10>, MaxElem> ChemState;
    Vec<float, MaxElem> BE;       // binding energy, eV
    Vec<float, MaxElem> CrossSec; // in the units of the chosen cross-section set
    Vec<float, MaxElem> Asym;     // beta, -2 unknown
    Vec<float, MaxElem> AtWeight; // g/mol
    Vec<float, MaxElem> ElemDens; // g/cm3
    Vec<int16_t, MaxElem> Valence;
    Vec<int16_t, MaxElem> OxNum;
    Vec<float, MaxElem> ValElec; // valence electrons per atom (library; never stored in data files)
    Vec<bool, MaxElem> MultiLine;
    Vec<bool, MaxElem> OmitElem;  // by result column
    Vec<bool, MaxElem> IsOxygen;  // by result column
    Vec<bool, MaxElem> ChartShow; // by result column

    // ---- Result-column table (index k 1..NumElemCalc)
    Vec<FixedText<2>, MaxElem> CalcSym;
    Vec<FixedText<10>, MaxElem> CalcChemState;
    Vec<int16_t, MaxElem> CalcValence;
    Vec<int16_t, MaxElem> CalcOxNum;
    Vec<float, MaxElem> CalcAtWeight;
    Vec<int16_t, MaxElem> CalcRow; // the element row each column was formed from (derived; never stored)
    int16_t CarbonIdx = 0;
    Vec<QString, MaxElem> ElemHeader;

    // ---- Experiment tables (input; -1 empty)
    Mat<float, MaxExp, MaxElem> Intensity;
    Mat<float, MaxExp, MaxElem + 1> ExpIMFP; // column 21 is a print buffer, never reset
    Vec<float, MaxExp> ExpAtW;
    Vec<float, MaxExp> ExpDens;    // g/cm3
    Vec<int16_t, MaxExp> ExpClass; // 1 Element, 2 Inorganic, 3 Polymer, 0 not set
    Vec<float, MaxExp> ContamF;
    Mat<FixedText<15>, MaxExp, MaxLabels> ExpLabel;
    Vec<bool, MaxExp> ExpOmit;

    // ---- Derived tables (never stored)
    Vec<float, MaxElem> SigmaEff;
    Vec<float, MaxElem> Transm;
    Mat<float, MaxExp, MaxElem> AsymCorr;
    Mat<float, MaxExp, MaxElem> IMFPUsed;
    Vec<float, MaxExp> MeanAtW;
    Vec<float, MaxExp> ContThick;
    Mat<float, MaxExp, MaxElem> ContCorr;
    Mat<float, MaxExp, MaxElem> CorrInten;
    Mat<float, MaxExp, MaxElem> Result;
    Vec<float, MaxExp> OBalance;

    // ---- Result settings
    int16_t ResType = 0;
    int16_t BaseElem = 1;
    float ResScale = 1.0f;
    bool MergeStates = false;
    bool OmitManual = false;
    bool DepthColOn = false;
    bool OxideOK = false; // oxide results could be formed by the last calculation

    // ---- Texts
    QString DataFileName; // full path, "" = untitled
    QString DataFolder;   // folder of the last data file, with its trailing separator; not reset
    QString Notes;
    int32_t NotesLen = 0;
    Vec<QString, 2> Titles; // 1 title (at most 80 characters), 2 transmission file path
    float ExcEnergy = 0;    // photon energy of the selected source, eV

    // ---- Flags
    bool Modified = false;
    bool NeedCalc = true;
    bool ColsStale = false;
    bool NoValidate = false;
    bool ExampleOpen = false;
    int16_t ExLayout = 0;
    bool IsTemplate = false;
    bool LoadedFromExchange = false;
    bool ElemErrors = false;
    bool TransErrors = false;
    bool IMFPErrors = false;
    bool MultiLineMode = false;
    bool TransWarned = false;
    bool ElemOK = false;
    bool LoadOK = false;

    // ---- Parameter tables
    Vec<int16_t, 15> Settings; // indexed by Set:: (data/Slots.h)
    ModelType Geometry() const { return static_cast<ModelType>(Settings(Set::Model)); }
    Vec<float, 7> SetSingles; // indexed by Single::
    Vec<int16_t, 4> LibOpt;   // indexed by LibOption::
    int16_t CSExplicit = 5;
    Vec<FixedText<15>, MaxLabels> LabelName;
    Vec<int16_t, MaxLabels> LabelVis;
    Vec<int16_t, 3> UnitIdx;
    Vec<FixedText<3>, 4> UnitLabel;
    int16_t ChartAxis = 1;
    Vec<bool, MaxLabels> LabelNum;
    int16_t TransFileType = 0;
    QString TransText;

    // ---- Structure model (layer 0 the bulk)
    int16_t NumLayers = 0;
    Vec<FixedText<12>, MaxLayers> LayerName;
    Vec<int16_t, MaxLayers> LayerType;
    Vec<int16_t, MaxLayers> LayerLink;
    Vec<float, MaxLayers> LayerMolW;
    Vec<float, MaxLayers> LayerDens;
    Mat<float, MaxLayers, MaxElem> LayerComp; // column 0 hydrogen
    Mat<float, MaxLayers, MaxElem> LayerIMFP;
    Vec<int16_t, MaxLayers> LayerClass;
    Vec<float, MaxLayers> LayerBandgap;
    Vec<int16_t, MaxLayers> LayerValElec;
    Vec<int16_t, MaxElem> FitOmit;
    Vec<float, 9> PolyFactor;
    Vec<float, 9> GeomWeight;
    float ModelRadius = 0; // length unit
    float TubeInnerR = 0;  // length unit
    int16_t MLRepeat = 1;
    int16_t IslandMode = 0;
    // Rows the model grids add for islands (the island type row of the model, the coverage row of the layer
    // calculation and of the simulation): 1 with islands, else 0.
    int IslandRowOffset() const { return IslandMode == 1 ? 1 : 0; }
    bool AutoCover = false;
    bool AngleDep = false;
    bool ModelDefined = false;
    Mat<float, MaxExp, MaxLayers + 1> ThickRes; // columns 1..5 used; length unit
    Vec<float, MaxExp> CoverRes;
    int16_t SelExp = 1;
    bool FitReady = false;
    bool FitCover = false;

    // ---- Report settings (kept with the registry defaults)
    Vec<int16_t, 14> PrintWhat; // 0..14
    QString PrnFontName = QStringLiteral("Times New Roman");
    int16_t PrnFontSize = 10; // points
    float PrnMargin = 1.5f;   // cm
    int16_t PrnOrient = 1;    // 1 portrait, 2 landscape

    // ---- Window and editor state that InitData resets
    bool ModelIMFPSaved = false;
    bool IniParams = false; // the "Ini" preference "Parameters"
};

// The one instance, alive for the whole run.
DataSet &DS();
