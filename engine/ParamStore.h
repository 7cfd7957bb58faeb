#pragma once
// What the Parameters dialog does that draws nothing: the values its controls load with, the reading back of
// the controls into a pending copy of the data set with the checks, the commit of that copy, the conversion of
// stored lengths to another unit and the recomputation of the correction factors.
#include "data/DataSet.h"
#include "data/Notices.h"
#include <QString>
#include <array>
#include <cstdint>

// Form-level state of the dialog; everything starts at 0 or false when it loads.
struct ParamFormVars {
    bool StoredChanged = false;  // the last store changed a value that the data file holds
    int16_t AxisOption = 0;      // label option (0..7) that is the chart axis
    int16_t IMFPListIndex = 0;   // IMFP method as last accepted
    int16_t HomIMFPMethod = 0;   // method chosen for the homogeneous model
    int16_t ModelIMFPMethod = 0; // method chosen for the structure models
    bool ListFocus = false;      // the IMFP or the material class list has the focus
    int16_t TransFileParam = 0;  // polynomial order named in the transmission file
    bool EnergyAccepted = false; // an energy outside 130..5500 eV has been confirmed
    float UserEnergy = 0;        // the energy box's value for the source Other (eV), kept until stored
    // Facet shares given by the polyhedron editor's OK, stored with the other entries (class k at k - 1).
    bool PolyEdited = false;
    std::array<float, 9> PolyFactor{};
};

// The dialog's controls as they are read back: box texts, list indices (-1 no selection) and check box
// values (0, 1 or 2 for grey).
struct ParamInput {
    QString title, transFile;
    QString imfpExp, density, atWeight, depth, angle, transExp, energy, contF, radius, tubeR, label7, label8;
    int16_t model = -1, source = -1, dataSet = -1, matClass = -1, cont = -1, ang = -1, tran = -1, multiline = -1;
    int16_t libSplit = -1, libScale = -1, measure = -1, multiLay = -1;
    std::array<int16_t, 3> unitIdx{-1, -1, -1}; // time, tilt, temperature
    int16_t depthOn = 0, contSep = 0, islands = 0, singleRow = 0, calcAtW = 0, sepIMFP = 0, modTube = 0;
    int16_t lib = 0, autoCover = 0, arxps = 0, psum = 0;
    std::array<int16_t, 8> labelVis{}; // label columns 1..8 at 0..7
    int16_t axis = -1;                 // selected label option 0..7
    bool convertUnits = false;
    // Loading only: the IMFP methods of the two model kinds and whether a stored user energy outside
    // 130..5500 eV counts as accepted already.
    int16_t homIMFP = 0, modelIMFP = 0;
    bool energyAccepted = false;
};

// "" for a value below 0 (the empty marker), else the value in the pattern; 0 is formatted.
QString FormatKnown(float value, const QString &fmt);
// The general number text of the locale (at most seven significant digits).
QString GeneralNumber(float value);

// The values the controls load with, from the data set. Resets the form state and takes the user energy; loading sets
// the rest in its own order. A chart axis below 1 becomes 1.
ParamInput ParamLoadValues(ParamFormVars &fv);

enum class StoreResult { Stored, Refused, EnergyDeclined, Fault };

// Reads the controls into a copy of the data set, checks it (messages under "Parameter error(s):", the energy
// question) and, only when every check passed, commits the copy with the success steps that touch data
// (model weights, NeedCalc, IslandMode); fv.StoredChanged tells whether a value the data file holds changed, for
// the caller to announce. A refusal, a No to the energy question or a fault leaves the data set as it was. Facet
// shares pending from the polyhedron editor are stored with the rest (the model weights follow them).
// unitsConverted tells the caller to rewrite its length boxes. The notices (the check list, a fault, a library
// failure) are for the caller to show, whatever the result.
Reported<StoreResult> StoreParams(const ParamInput &in, ParamFormVars &fv, bool &unitsConverted);

// Rescales the stored lengths of d to the unit in d.Settings(Set::LengthUnit) (x 0.1 to nm, x 10 to A); the empty
// markers and missing values stay. False when a value would overflow (d is then partly converted: callers use a copy).
bool ConvertLengthUnit(DataSet &d);

// Recomputes the correction factors in force (excitation check, cross sections, transmission, asymmetry);
// a fault is told and the rest goes on. Returns the messages in the order met.
Notices ApplyCorrections();
