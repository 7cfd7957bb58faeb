#pragma once
// The example data sets of the program's Samples folder. Each is a scenario of the table in Samples.cpp: lines
// and materials looked up in the library, intensities computed by the program's own calculation from the
// scenario's composition or layer thicknesses (with seeded noise), layer results found by the Autofit the way a
// user finds them in the Layer Calculation window, a layout code and notes that say what the file shows, what it
// was made from and how to find its results again. No measured data is involved.
#include <QString>
#include <cstdint>
#include <vector>

enum class SampleKind {
    Homogeneous, // composition by experiment, in the scenario's result type
    OxideLayer,  // oxide thickness by experiment
    Layers       // layer thicknesses (and coverage) by experiment, fitted by the Autofit
};

struct SampleLine {
    const char *sym, *line, *state;
};

// A material of a structure model: the bulk first, then the layers from the outermost. comp holds the
// stoichiometry by line (hydrogen in comp0); molW and valElec left at 0 are computed from it, as Tools / Model /
// Calculate Molecular Weight and Calculate Valence Electrons do. Where that sum over the lines is not the
// material's (an element without a line, an element with two lines), both are given, and typed says why.
struct SampleMaterial {
    const char *name;
    std::vector<float> comp;
    float comp0 = 0;
    int16_t cls = 2; // 1 Element, 2 Inorganic, 3 Polymer
    float dens = 0, bandgap = 0;
    int16_t type = 1; // 1 Layer, 2 Island
    float molW = 0;
    int16_t valElec = 0;
    const char *typed = nullptr;
};

struct SampleExperiment {
    const char *name;
    const char *label; // the value of the scenario's label set (time, tilt or temperature); nullptr for none
    // Homogeneous: the composition by line in the scenario's result type (every line of a multiline element
    // repeats the element's value; oxygen of an oxide type is ignored and made stoichiometric). Models: the
    // thicknesses of layers 1.. (the oxide thickness for the Oxide-Layer model), length unit nm.
    std::vector<float> values;
    float cover = -1; // island coverage 0..1
};

struct SampleScenario {
    const char *file;  // in the Samples folder
    const char *title; // at most 80 characters
    const char *shows; // one sentence on what the example shows
    SampleKind kind;
    int16_t geometry;             // ModelType
    int16_t resType = 0;          // result type opened (0 atomic %)
    int16_t labelSet = 0;         // 3 time, 4 tilt, 5 temperature; 0 names only
    int16_t labelUnit = 0;        // UnitIdx of that label set
    int16_t chartAxis = 0;        // 0 no chart window
    bool intensityWindow = false; // the layout opens the Intensity window
    bool depthColumn = false;     // composition with a depth column (needs time labels and a sputter rate)
    float sputterRate = 0;        // length unit per time unit
    int16_t multiline = 0;        // MultilineApproach (0 none)
    bool exchange = false;        // written as a reduced data exchange file
    std::vector<SampleLine> lines;
    std::vector<SampleMaterial> materials{};
    float radius = 0, innerRadius = 0;
    std::vector<float> polyFactors{}; // 9 facet fractions of the polyhedron
    bool angleDependent = false;
    bool islands = false;
    std::vector<SampleExperiment> experiments;
    // The first guess typed into the Layer Calculation window before the Autofit, the same for every
    // experiment: the thickness of each layer (nm), and the island coverage.
    float guessThick = 1.0f;
    float guessCover = 0.5f;
    float noise = 0.5f; // percent
    uint32_t seed = 1;
};

const std::vector<SampleScenario> &SampleScenarios();

// How far the noise moves what the program shows for a shipped example from the scenario's values: less than
// this share of each value, or (compositions, in percent or ratio) less than this amount for the smallest
// shares. The notes say so, and the tests hold the examples to it.
constexpr double SampleRelSpread = 0.02;
constexpr double SampleAbsSpread = 0.1;

// Builds the scenario into the data set: a new data set, the parameters, the lines from the library, the model,
// the labels, the intensities with the given noise (percent; the scenario's seed), the Autofit's layer
// results, the layout code, the title and the notes. False with the reason; any message the calculation shows
// is a failure the caller sees through its services.
bool BuildSample(const SampleScenario &s, float noise, QString &why);

// What the notes tell a user to do for one experiment of a layer model, on the data set in memory: open the
// Layer Calculation window on it (as a double click on its row header does), type the first guess into the
// entry cells (thickness by layer from 1, and the coverage of an island model) and press Enter, then Autofit
// and OK. The thicknesses (and coverage) found are stored as the experiment's results. False with the reason,
// among them a first guess whose Q sum the Autofit refuses.
bool FitFromGuess(int exper, const std::vector<float> &thick, float cover, QString &why);

// The first result the program shows for the data set in memory (built or loaded), by experiment in the shape
// of SampleExperiment::values: the composition in the scenario's result type by line (oxygen of an oxide type
// -1), the oxide thickness, or the stored layer thicknesses; with coverage the last entry. False with the
// reason when the calculation fails.
bool SampleResults(const SampleScenario &s, std::vector<std::vector<double>> &results, QString &why);
// The scenario's own values in the same shape (the coverage appended for island models).
std::vector<std::vector<double>> SampleTargets(const SampleScenario &s);

// Writes the built data set as the scenario's file into the folder (a data file, or the exchange file), reads
// it back into a new data set and compares what was written with what was read. False with the reason.
bool WriteSample(const SampleScenario &s, const QString &folder, QString &why);
