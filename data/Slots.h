#pragma once
// Names of the numbered slots of the data set and of the program's tables: the indices of Settings,
// SetSingles and LibOpt with the codes they hold, the option lists of the resource string table, the block
// ids of the data file and the bits of the check-message flag word. The storage stays numbered (the data file,
// the settings store and the lists keep the numbers); code names the slots through these.
#include <cstdint>

// ---------------------------------------------------------------- Settings(k): method and option codes

namespace Set {
enum Index : int {
    Model = 1,        // model geometry, ModelType
    Source = 2,       // X-ray source, XraySource
    CrossSection = 3, // cross-section set, CrossSectionSet (user values: DataSet::CSExplicit)
    IMFP = 4,         // IMFP methods packed: structure method * 256 + homogeneous method (IMFPMethod)
    ContamPerExp = 5, // 1: a contamination factor per experiment
    Contam = 6,       // contamination method, ContaminationMethod
    Angular = 7,      // angular correction, AngularCorrection
    Transmission = 8, // transmission correction, TransmissionType
    Multiline = 9,    // multiline approach, MultilineApproach
    MeanAtWCalc = 10, // 1: mean atomic weight calculated from the composition
    IMFPPerExp = 11,  // 1: IMFP data per experiment (else row 1 serves all)
    Islands = 12,     // 1: islands instead of layers (structure models)
    SingleRow = 13,   // 1: single row of spheres
    TubeLayer = 14,   // 1: modified tube layer (nanotube)
    LengthUnit = 15,  // length unit of all lengths, LengthUnit
    Count = 15
};
}

enum ModelType : int16_t {
    ModHomogen = 0,
    ModOxide = 1,
    ModPlane = 2,
    ModSphere = 3,
    ModCylinder = 4,
    ModPolyhedron = 5,
    ModNanotube = 6
};
enum XraySource : int16_t { SrcMgK = 0, SrcAlK = 1, SrcOther = 2 };
enum CrossSectionSet : int16_t { CsNone = 0, CsScofield = 1, CsEvans = 2, CsWagner = 3, CsNefedov = 4 };
enum IMFPMethod : int16_t {
    ImfpNone = 0,
    ImfpExplicit = 1,
    ImfpExponential = 2,
    ImfpSeahDench = 3,
    ImfpJablonski = 4,
    ImfpTPP2M = 5,
    ImfpGries = 6,
    ImfpCumpsonSeah = 7
};
enum ContaminationMethod : int16_t { ContamNone = 0, ContamEvans = 1, ContamTarvo = 2, ContamExplicit = 3 };
enum AngularCorrection : int16_t { AngNone = 0, AngReilman = 1, AngReilmanEbel = 2 };
enum TransmissionType : int16_t { TransNone = 0, TransFAT = 1, TransFRR = 2, TransExponential = 3, TransFromFile = 4 };
enum MultilineApproach : int16_t { MlNone = 0, MlAverage = 1, MlEbel = 2, MlMain = 3 };
enum LengthUnit : int16_t { UnitNm = 0, UnitAngstrom = 1 };

// The method of one half of the packed IMFP code: which 1 the homogeneous model's (low byte), 2 the structure
// models' (high byte), anything else None; a code above 7 reads as None.
constexpr int16_t UnpackIMFPMethod(int16_t packed, int which)
{
    const auto bits = static_cast<uint16_t>(packed);
    const int code = which == 1 ? bits & 0xFF : which == 2 ? bits >> 8 : ImfpNone;
    return static_cast<int16_t>(code > ImfpCumpsonSeah ? ImfpNone : code);
}

// ---------------------------------------------------------------- SetSingles(k): numeric method parameters

namespace Single {
enum Index : int {
    IMFPExponent = 1,  // exponent of the Exponential IMFP method
    SputterRate = 2,   // length unit per time unit
    OldDensity = 3,    // density kept from older data files, g/cm3
    OldAtWeight = 4,   // mean atomic weight kept from older data files
    SourceAngle = 5,   // angle between X-ray source and analyser, degree
    TransExponent = 6, // exponent of the Exponential transmission function
    OtherEnergy = 7,   // photon energy of the source Other, eV
    Count = 7
};
}

// ---------------------------------------------------------------- LibOpt(k): library options

namespace LibOption {
enum Index : int {
    Lookup = 1,        // 1: library lookup on
    Splitting = 2,     // spin-orbit completion: 0 None, 1 Theoretical data, 2 Nominal values
    Scaling = 3,       // missing cross section: 0 None, 1 Closest line, 2 Average factor
    ExampleLayout = 4, // window layout code of an example file (not an option)
    Count = 4
};
}

// ---------------------------------------------------------------- option lists of the resource string table

enum ResList : int {
    ResWizardFirst = 101, // the data wizard's texts, 101 to 130
    ResSources = 1001,
    ResSourceEnergies = 1002, // hundredths of an eV
    ResCrossSets = 1101,
    ResCrossKinds = 1102,
    ResMultiline = 1103,
    ResIMFPMethods = 1104,
    ResIMFPClasses = 1105,
    ResAngular = 1106,
    ResTransmission = 1107,
    ResContam = 1108,
    ResTransFunctions = 1201,
    ResResultTypes = 1202,
    ResSplitting = 1203,
    ResScaling = 1204,
    ResMaterialClasses = 1205,
    ResChemStates = 1206,
    ResLayerTypes = 1207,
    ResSettingMax = 1250, // the maxima of Settings(1..15)
    ResTimeUnits = 1301,
    ResAngleUnits = 1302,
    ResTempUnits = 1303,
    ResLengthUnits = 1304,
    ResFontSamples = 1401
};

// ---------------------------------------------------------------- block ids of the data file

enum BlockId : int16_t {
    BlkSettings = 100,
    BlkSingles = 110,
    BlkTitle = 120,
    BlkTransPath = 121,
    BlkLibOpt = 130,
    BlkLabelVis = 140,
    BlkUnitIdx = 150,
    BlkLabelNames = 160,
    BlkCounts = 200,
    BlkElemZ = 300,
    BlkElemSym = 310,
    BlkLineName = 320,
    BlkChemState = 330,
    BlkBE = 340,
    BlkCrossSec = 350,
    BlkAsym = 360,
    BlkAtWeight = 370,
    BlkElemDens = 380,
    BlkValence = 390,
    BlkOxNum = 400,
    BlkContamF = 500,
    BlkExpAtW = 510,
    BlkExpDens = 520,
    BlkExpClass = 530,
    BlkExpIMFP = 540,
    BlkExpLabel = 550,
    BlkIntensity = 560,
    BlkModelHead = 600,
    BlkLayerName = 610,
    BlkLayerDens = 620,
    BlkLayerBandgap = 630,
    BlkLayerClass = 640,
    BlkLayerValElec = 650,
    BlkLayerMolW = 660,
    BlkLayerType = 670,
    BlkLayerLink = 680,
    BlkLayerComp = 690,
    BlkLayerIMFP = 700,
    BlkFitOmit = 710,
    BlkPolyFactor = 720,
    BlkThickRes = 800,
    BlkCoverRes = 810,
    BlkNotes = 900
};

// ---------------------------------------------------------------- the check-message flag word

enum CheckFlags : int { BitWarning = 0, BitModelErr = 1, BitGeomErr = 2, BitSystemErr = 3, BitParamList = 4 };
