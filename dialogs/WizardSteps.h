#pragma once
// The data wizard's step machine: what each step shows, which data windows it opens and which checks it runs.
// The wizard window only shows `Page` and forwards its buttons; the windows are opened and closed through the
// window framework, so the machine runs with the program's real windows.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

enum WizardStep : int16_t {
    WizStartFrame = -2,
    WizStartPage = -1,
    WizIntro = 0,
    WizElements = 1,
    WizLibrary = 2,
    WizIntensity = 3,
    WizModel = 4,
    WizResults = 5,
    WizChart = 6,
    WizSaving = 7
};

enum class WizIcon { None, Exclamation, Stop };
enum class WizStart { None, Composition, Layer, Open };

// What the wizard window shows. Texts keep "&&" for one ampersand, as the labels show them.
struct WizardPage {
    QString title;
    QString hint;
    bool nextEnabled = false;
    bool backEnabled = true;
    bool startFrame = false;
    WizIcon icon = WizIcon::None;
    enum class Focus { Unchanged, Next, Back } focus = Focus::Unchanged;
};

// The commands the machine cannot carry out through the window framework alone. Empty functions take the
// program's own: the modal Parameters dialog and the main window's File/Open.
struct WizardHost {
    std::function<void()> showParams;
    std::function<void()> fileOpen;
    std::function<void()> pageChanged; // the window repaints its labels, buttons and icon
};

class WizardMachine {
  public:
    WizardPage page;
    WizardHost host;
    // The current step (WizardStep codes, others the error state). The main window hands its step over through
    // WizardCode (File/New 0, a file read the step of the data read); only the wizard keeps it.
    int16_t WizStep = 0;
    WizStart startChoice = WizStart::None; // the start frame's option buttons
    bool ParamFixMode = false;             // insert the parameter step before the next move
    bool DefaultModelApplied = false;
    bool DefaultIMFPApplied = false;
    int16_t StepDir = 0; // WizStep when Next or Back was last pressed

    // Runs `step` (always WizStep) and leaves WizStep on the step shown. A call made while a step runs (a file
    // read on the start page, a passed-over step) waits until that step is done; the latest such call runs.
    void WizardCode(int16_t step, bool skipChecks);
    void Next();
    void Back();
    bool Running() const { return running; }

  private:
    void Run(int16_t step, bool skipChecks);
    void Refuse(const QString &hint);
    void StepAgain();
    void ShowParamStep();
    void StartPage();
    void LibraryLookup();
    void CompositionParams();
    void ModelStructure();
    void CompositionResults(bool skipChecks);
    void LayerResults(bool skipChecks);
    void Changed();

    bool running = false;
    std::optional<std::pair<int16_t, bool>> pending;
};

// Two-line title of the homogeneous parameter step.
QString WizParamTitle();

// The parameters look unset or left at values no analysis uses: the wizard then opens the Parameters dialog
// before its first move.
bool ParamsSuspect();
