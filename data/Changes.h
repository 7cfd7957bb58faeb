#pragma once
// The one change path of the data set. A command changes the data set and then says, in one call, what it
// changed. From that call follow the results to recompute (NeedCalc), the unsaved mark (Modified) and the
// windows that show what changed (the subscribers): nobody else sets those for a user's change, and no window
// keeps a signature of its own to find out what changed.
//
// Modified is cleared only by DataReplaced (New, a file read) and DataSaved (a successful save), or put back by
// a window whose Cancel undoes its own changes.
#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>

// What a change touched; kinds combine with |.
enum ChangeKind : uint32_t {
    ChElements = 1u << 0,    // the element-line table: lines, energies, cross sections, materials, omit marks
    ChIntensities = 1u << 1, // intensity values of the experiments
    ChExpRows = 1u << 2,     // experiment rows inserted, deleted, moved or restored (the row counts)
    ChLabels = 1u << 3,      // experiment labels and the label columns
    ChIMFPs = 1u << 4,       // experiment IMFPs, densities, material classes, contamination factors
    ChParameters = 1u << 5,  // calculation parameters, label and unit choices, the transmission file
    ChModel = 1u << 6,       // layers, links, materials, compositions of the structure model
    ChModelIMFPs = 1u << 7,  // the layers' IMFPs
    ChThickness = 1u << 8,   // layer thicknesses and island coverage of the experiments
    ChNotes = 1u << 9,
    ChTitle = 1u << 10,
    ChResultView = 1u << 11, // result type, base element, scale, omitted lines: not stored in the data file
    ChTransFile = 1u << 12,  // the contents of the transmission file (saved through the Parameters dialog)
    ChChartView = 1u << 13,  // which lines the chart shows: neither stored nor a change of the results
    ChAll = (1u << 14) - 1   // the whole data set (New, a file read)
};
using Changes = uint32_t;

// The kinds whose change makes the results out of date.
constexpr Changes ChAffectsResults = ChAll & ~(ChNotes | ChTitle | ChChartView);
// The kinds held by the data file: their change is unsaved work.
constexpr Changes ChStored = ChAll & ~(ChResultView | ChTransFile | ChChartView);

// When the windows that show a change reload.
// Every open window follows a change at once: a window that waited for its activation would be older than the
// data set meanwhile, and whatever read it back first would write its old values over the new ones.
enum class Reload : int8_t {
    Now,    // the open windows reload now, keeping their table layouts
    Rebuild // the open windows rebuild their tables (rows or columns changed) and reload now
};

struct ChangeNote {
    Changes what = 0;
    Reload reload = Reload::Now;
    bool keepFocus = false; // the active window keeps the focus after a reload
    int from = -1;          // the window that made the change (it shows it already), -1 none
    bool replaced = false;  // the data set was replaced (New, a file read): nothing of it is unsaved
    uint64_t serial = 0;    // the change's number; later changes have larger ones
};

// Announces a change of the data set made by a user action: sets NeedCalc where results are affected, Modified
// where stored data changed, and tells every subscriber whose kinds it touches.
void DataChanged(Changes what, Reload reload = Reload::Now, int from = -1, bool keepFocus = false);
// The data set was replaced by New or a file read: results out of date, nothing unsaved, every window told.
void DataReplaced();
// The data set was written to its file: nothing unsaved. No window is told.
void DataSaved();

// The serial of the last change that touched any of these kinds (0: none since the program started).
uint64_t LastChange(Changes kinds);

// A subscription lasts as long as its token; a window holds it as a member. Callbacks run in subscription order.
class ChangeSubscription {
  public:
    ChangeSubscription() = default;
    ChangeSubscription(Changes kinds, std::function<void(const ChangeNote &)> onChange);
    ~ChangeSubscription();
    ChangeSubscription(ChangeSubscription &&) noexcept;
    ChangeSubscription &operator=(ChangeSubscription &&) noexcept;
    Q_DISABLE_COPY(ChangeSubscription)

  private:
    int id_ = 0;
};

// The data file image of the data set as a save would write it (no file is touched); two images differ exactly
// when the data set holds stored values that differ. Defined with the writer (data/FileIOSave.cpp).
QByteArray StoredImage();
// The same image cut by kind of change, indexed by the kind's bit (empty for kinds the file does not hold): two
// parts of a kind differ exactly when the data set holds stored values of that kind that differ.
using StoredParts = std::array<QByteArray, std::bit_width(unsigned(ChAll))>;
StoredParts StoredImageParts();
// The kinds whose parts differ.
Changes ChangedParts(const StoredParts &before, const StoredParts &after);

// Runs a step that may write into the data set and announces what it changed: the kinds whose stored values
// differ afterwards, with the kinds of what that the data file does not hold; nothing when no stored value
// changed. True when something was announced. For steps that copy a window's contents into the data set
// wholesale: a typed intensity announces the intensities, not every kind the window shows.
bool AnnounceIfStoredChanged(Changes what, const std::function<void()> &step, Reload reload = Reload::Now,
                             int from = -1);
