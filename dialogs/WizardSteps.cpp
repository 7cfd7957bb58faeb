/*
 * Drives the data wizard: a step fills `page` with texts and button states, and opens or checks
 * the data windows it needs. Next and Back change WizStep and hand it to WizardCode, which passes
 * it to Run; Run sets the page defaults and branches to the step's helper. A helper that moves on
 * to another step calls WizardCode again, which queues the move until Run returns. WizStep and
 * StepDir together give the direction of travel, so Next and Back set both before WizardCode runs.
 * The data itself is shared through DS().
 */
#include "dialogs/WizardSteps.h"
#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/ElemCheck.h"
#include "data/Library.h"
#include "data/Lists.h"
#include "engine/CheckMsg.h"
#include "engine/HomogenMod.h"
#include "engine/IMFPcalc.h"
#include "engine/ModelCheck.h"
#include "engine/ModelSystem.h"
#include "engine/StructMod.h"
#include "platform/core/Services.h"
#include "ui/GridForm.h"
#include "ui/GridFramework.h"
#include "ui/MainIds.h"
#include "ui/MenuItems.h"
#include "ui/WindowRegistry.h"
#include "ui/mdiMain.h"
#include <QWidget>

namespace {
QString Hint(int id)
{
    return ResStr(id);
}

// Opens a data window and puts its top-left corner at (left, top), twips of the main window's client area.
void OpenAt(int id, int left, int top)
{
    if (!Windows::Open(id)) return;
    QWidget *w = Windows::Find(id);
    if (!w) return;
    int l, t, wd, h;
    // The current size is read first because SetChildGeometry takes all four values and only the
    // corner is to change.
    ChildGeometry(w, l, t, wd, h);
    SetChildGeometry(w, left, top, wd, h);
}

void OpenTopLeft(int id)
{
    OpenAt(id, 0, 0);
}

// Opens at the top left a table the step asks the user to fill, with the keyboard in it: the keys typed next
// belong to the table, not to the wizard's buttons the user has just clicked.
void OpenForEntry(int id)
{
    OpenTopLeft(id);
    if (GridForm *f = FindGridForm(id)) {
        f->window()->activateWindow();
        f->grdEntry->setFocus(Qt::OtherFocusReason);
    }
}

void OpenNextPos(int id)
{
    int x = 0, y = 0;
    NextWindowPos(x, y);
    OpenAt(id, x, y);
}

// A start choice that changes the model or its IMFP method is kept as a stored parameter change is: the next
// calculation uses it and leaving the program asks to save it.
void ModelChanged()
{
    DataSet &d = DS();
    const int16_t model = d.Settings(Set::Model);
    // IslandMode is derived from the settings, so it is brought up to date before the change is
    // announced. The homogeneous and oxide models get 0 whatever Set::Islands holds.
    d.IslandMode = model != ModHomogen && model != ModOxide ? d.Settings(Set::Islands) : int16_t(0);
    DataChanged(ChParameters);
}

// Decides Next when a step runs with skipChecks: it reads the flags left by earlier checks and
// checks nothing itself.
bool NoErrorFlags()
{
    const DataSet &d = DS();
    return !d.ElemErrors && !d.TransErrors && !d.IMFPErrors;
}
} // namespace

QString WizParamTitle()
{
    return QStringLiteral("Specify\nIMFP && Contamination parameters");
}

bool ParamsSuspect()
{
    // Each of the first four tests is enough alone. The five settings counted at the end are
    // acceptable singly and count as suspect only together.
    const DataSet &d = DS();
    const int16_t imfp = GetIMFPMethod(0);
    if (d.Settings(Set::Source) == SrcOther && d.SetSingles(Single::OtherEnergy) == 0) return true;
    if (imfp == ImfpExponential && d.SetSingles(Single::IMFPExponent) == 0) return true;
    if (d.Settings(Set::Angular) != AngNone && d.SetSingles(Single::SourceAngle) == 0) return true;
    if (d.LibOpt(LibOption::Lookup) == 0) return true;
    // The sum starts at label 2, so label 1 showing alone still counts as no labels.
    int labels = 0;
    for (int k = 2; k <= MaxLabels; ++k)
        labels += d.LabelVis(k);
    // Each comparison adds 0 or 1. No labels, ContamNone and TransNone give 3 and return true; two
    // of them give 2 and return false.
    const int unset = (labels <= 0) + (d.Settings(Set::CrossSection) == CsNone) + (imfp == ImfpNone) +
                      (d.Settings(Set::Contam) == ContamNone) + (d.Settings(Set::Transmission) == TransNone);
    return unset >= 3;
}

void WizardMachine::Changed()
{
    if (host.pageChanged) host.pageChanged();
}

void WizardMachine::WizardCode(int16_t step, bool skipChecks)
{
    // A nested call only leaves its step in `pending`, so WizStep and `page` still belong to the
    // step being run. A second nested call overwrites the first.
    if (running) {
        pending = std::make_pair(step, skipChecks);
        return;
    }
    running = true;
    std::optional<std::pair<int16_t, bool>> next = std::make_pair(step, skipChecks);
    while (next) {
        // Emptied before Run, so that afterwards it holds only what this step asked for; left
        // filled, the same step would run again without end. With Composition chosen, step -1
        // queues 1, and the loop ends after 1 if that queues nothing.
        pending.reset();
        WizStep = next->first;
        Run(next->first, next->second);
        next = pending;
    }
    running = false;
    // Called once after the last queued step, so the window does not repaint for steps that were
    // passed over.
    Changed();
}

// Keeps the user on the step. The title stays as the caller left it, and Run then puts the focus
// on Back because Next is off.
void WizardMachine::Refuse(const QString &hint)
{
    page.hint = hint;
    page.icon = WizIcon::Exclamation;
    page.nextEnabled = false;
    Svc().beep();
}

void WizardMachine::Run(int16_t step, bool skipChecks)
{
    DataSet &d = DS();
    // Comes before the tests below, which read the data set, and before UnloadChildren; entries
    // not yet stored would be missed by both.
    StoreActiveGrid();
    page.icon = WizIcon::None;
    page.startFrame = false;
    page.backEnabled = true;
    // Next starts off and a step must switch it on, so a step that refuses or returns early blocks
    // the way forward.
    page.nextEnabled = false;
    page.focus = WizardPage::Focus::Unchanged;
    const bool structure = d.Settings(Set::Model) != ModHomogen;

    switch (step) {
    case WizStartPage:
        // No focus is chosen here: the start page has queued another step, whose own Run sets the
        // page.
        StartPage();
        return;
    case WizIntro:
        UnloadChildren();
        page.title = Hint(101);
        page.hint.clear();
        page.backEnabled = false;
        page.nextEnabled = true;
        break;
    case WizElements:
        UnloadChildren();
        page.title = QStringLiteral("Specify elements");
        page.hint = Hint(103);
        OpenForEntry(IdElements);
        page.nextEnabled = true;
        break;
    case WizLibrary:
        if (d.NumElem == 0)
            Refuse(Hint(105));
        else
            LibraryLookup();
        break;
    case WizIntensity:
        UnloadChildren();
        page.title = QStringLiteral("Specify intensity data");
        page.hint = Hint(106);
        OpenForEntry(IdIntensity);
        page.nextEnabled = true;
        break;
    case WizModel:
        if (d.NumExper <= 0) {
            page.title = QStringLiteral("Specify intensity data");
            Refuse(Hint(108));
        } else if (!structure) {
            CompositionParams();
        } else {
            ModelStructure();
        }
        break;
    case WizResults:
        if (!structure) {
            CompositionResults(skipChecks);
        } else if (d.NumLayers == 0) {
            page.title = QStringLiteral("Describe model structure");
            Refuse(Hint(116));
        } else {
            LayerResults(skipChecks);
        }
        break;
    case WizChart:
        page.title = QStringLiteral("Displaying the results graphicaly");
        // One of the two results windows must still be open; the step does not open them itself.
        if (!Windows::IsOpen(IdResults) && !Windows::IsOpen(IdModelRes)) {
            Refuse(Hint(110));
            break;
        }
        if (!Windows::IsOpen(IdChart)) OpenNextPos(IdChart);
        if (QWidget *chart = Windows::Find(IdChart)) chart->show();
        page.hint = structure ? Hint(109) : Hint(130) + Hint(109);
        page.nextEnabled = true;
        break;
    case WizSaving:
        page.title = QStringLiteral("Saving and printing your data");
        page.hint = Hint(111);
        break;
    default:
        page.title = QStringLiteral("Wizard error");
        page.hint = QStringLiteral("Unexpected error occurred.  Close and restart Data Wizard.");
        page.backEnabled = false;
        page.icon = WizIcon::Stop;
        Svc().beep();
        return;
    }
    if (page.nextEnabled)
        page.focus = WizardPage::Focus::Next;
    else if (page.backEnabled)
        page.focus = WizardPage::Focus::Back;
}

void WizardMachine::StartPage()
{
    DataSet &d = DS();
    int16_t step = WizStartPage;
    switch (startChoice) {
    case WizStart::Composition:
        if (d.Settings(Set::Model) != ModHomogen) {
            d.Settings(Set::Model) = ModHomogen;
            ModelChanged();
        }
        step = WizElements;
        break;
    case WizStart::Layer: {
        bool changed = false;
        if (d.Settings(Set::Model) < 1) {
            d.Settings(Set::Model) = ModPlane;
            DefaultModelApplied = true;
            changed = true;
        }
        const int16_t m = GetIMFPMethod(2);
        // The list entry is read as a number. Text that is not a number gives 0 from toInt and so
        // also brings in the default.
        if (ListItem(m + 1, ResStr(1105)).toInt() <= 1) {
            // The low byte keeps the method of the composition steps, and 6 goes into the byte
            // above for the layer steps: method 3 becomes 3 + 6 * 256 = 1539.
            d.Settings(Set::IMFP) = static_cast<int16_t>(GetIMFPMethod(1) + 6 * 256);
            DefaultIMFPApplied = true;
            changed = true;
        }
        if (changed) ModelChanged();
        step = WizElements;
        break;
    }
    case WizStart::Open:
        while (step < 0) {
            // A failed read must not leave a half-read data set behind: the set as it was comes back.
            const DataSet before = d;
            // Set again for each dialog, so that a cancelled one does not inherit the failure of
            // the file before it.
            d.LoadOK = true;
            if (host.fileOpen)
                host.fileOpen();
            else if (mdiMain *m = mdiMain::Main())
                m->mnuFileItem_Click(FileItem::Open);
            else
                step = WizIntro;
            if (step >= 0) break;
            if (!d.LoadOK) {
                // Ask for another file; a cancelled dialog then leaves the set as it was.
                d = before;
                d.DataFileName.clear();
                MainWindow::ShowTitle();
                MainWindow::ShowFileName();
            } else if (d.DataFileName.isEmpty() && d.NumElem == 0) {
                step = WizIntro;
            } else if (d.NumElem > 0) {
                // A set with elements resumes by what it holds: without intensity data at step 3,
                // otherwise at the results, step 5.
                step = d.NumExper <= 0 ? WizIntensity : WizResults;
            } else {
                step = WizElements;
            }
        }
        break;
    case WizStart::None:
        step = WizIntro;
        break;
    }
    // WizardCode is still running, so this only queues the step, replacing one that the file read
    // may have queued.
    WizardCode(step, true);
}

void WizardMachine::LibraryLookup()
{
    DataSet &d = DS();
    page.title = QStringLiteral("Library lookup");
    page.hint = Hint(104);
    if (d.LibOpt(1) == 0) page.hint += Hint(113);
    Notices found;
    AnnounceIfStoredChanged(ChElements, [&] { found = FillFromLibrary(1, d.NumElem); });
    ShowNotices(found);
    ShowNotices(CheckElements(0).notices);
    if (d.ElemOK) {
        page.nextEnabled = true;
    } else {
        // Refuse replaces the whole hint, so a text added from Hint(113) is dropped and Hint(104)
        // has to be given again.
        Refuse(Hint(104) + Hint(117));
    }
}

void WizardMachine::CompositionParams()
{
    const DataSet &d = DS();
    page.hint.clear();
    page.title = WizParamTitle();
    UnloadChildren();
    const int16_t m = GetIMFPMethod(1);
    QString hint;
    if (m == ImfpExplicit || m == ImfpSeahDench || m == ImfpJablonski || m == ImfpGries) {
        hint = Hint(m == ImfpExplicit ? 125 : 124);
        hint += Hint(d.Settings(Set::IMFPPerExp) == 1 ? 127 : 128);
    }
    if (d.Settings(Set::Contam) == 3) { // explicit contamination factors
        hint += Hint(126);
        hint += Hint(d.Settings(Set::ContamPerExp) == 1 ? 127 : 128);
    }
    // No values have to be typed for the chosen IMFP method or contamination, so the step has
    // nothing to ask and is passed over.
    if (hint.isEmpty()) {
        StepAgain();
        return;
    }
    page.hint = hint;
    OpenForEntry(IdIMFPs);
    page.nextEnabled = true;
}

void WizardMachine::ModelStructure()
{
    DataSet &d = DS();
    UnloadChildren();
    page.title = QStringLiteral("Describe model structure");
    page.hint = Hint(114);
    OpenTopLeft(IdModel);
    if (!Windows::IsOpen(IdModIMFPs)) OpenNextPos(IdModIMFPs);
    // The start page raises these flags. They are cleared after the message, so a default is
    // announced once.
    if (DefaultModelApplied || DefaultIMFPApplied) {
        QString text;
        if (DefaultModelApplied)
            text += QLatin1Char('"') + ModelName(d.Settings(Set::Model), d.IslandMode) +
                    QStringLiteral("\" is applied as default model.\r\n");
        if (DefaultIMFPApplied)
            text += QLatin1Char('"') + ListItem(GetIMFPMethod(2) + 1, ResStr(1104)) +
                    QStringLiteral("\" is applied as default IMFP calculation method.\r\n");
        text += QStringLiteral("Default setting(s) can be altered in the Parameters window.    ");
        Svc().message(text, MsgIcon::Information, MsgButtons::Ok);
        DefaultModelApplied = false;
        DefaultIMFPApplied = false;
    }
    // The focus is set after the message box, which would otherwise take the keyboard away from
    // the model window.
    if (GridForm *model = FindGridForm(IdModel)) {
        model->setFocus(Qt::OtherFocusReason);
        if (d.NumLayers > 0) MarkUnusedModelIMFPs();
    }
    page.nextEnabled = true;
}

void WizardMachine::CompositionResults(bool skipChecks)
{
    DataSet &d = DS();
    page.title = QStringLiteral("Surface composition results");
    page.hint = Hint(107);
    if (!skipChecks) {
        const bool ok = Shown(CheckIMFP(GetIMFPMethod(1), 2));
        if (ok) {
            // The result is kept in IMFPErrors, here and in the failing branch, because a later
            // run with skipChecks reads it through NoErrorFlags.
            d.IMFPErrors = false;
            if (d.NumExper > 0) {
                UnloadChildren();
                OpenTopLeft(IdResults);
                page.nextEnabled = true;
            } else {
                page.title = QStringLiteral("Specify intensity data");
                Refuse(Hint(108));
            }
        } else {
            page.title = WizParamTitle();
            Refuse(Hint(129));
            d.IMFPErrors = true;
        }
    } else {
        page.nextEnabled = NoErrorFlags();
    }
    // CarbonIdx is tested before it is used as an index. The hint is appended after either branch,
    // so it also follows the text of a refusal.
    if (d.NumExper > 0 && d.CarbonIdx > 0 && IsPercentType() && d.OmitElem(d.CarbonIdx)) {
        page.hint += Hint(123);
        d.OmitManual = false;
    }
}

void WizardMachine::LayerResults(bool skipChecks)
{
    DataSet &d = DS();
    page.title = QStringLiteral("Layer thickness results");
    page.hint = Hint(d.Settings(Set::Model) == ModOxide ? 119 : 115);
    if (skipChecks) {
        page.nextEnabled = NoErrorFlags();
        return;
    }
    QString msg;
    int16_t flags = 0;
    CheckModel(flags, msg);
    // Flags of 2 or more stop the step. With 0 or 1 the system check runs too and may raise them;
    // a final 1 still shows its messages and then opens the results.
    if (flags < 2) CheckModelSystem(msg, flags);
    ModelWorkState().ModelErr = flags;
    ShowCheckMessages(flags, msg, MsgButtons::Ok);
    if (flags >= 2) {
        page.title = QStringLiteral("Describe model structure");
        Refuse(Hint(118));
        return;
    }
    UnloadChildren();
    OpenTopLeft(IdModelRes);
    if (d.Settings(Set::Model) != ModOxide && !Windows::IsOpen(IdChart)) OpenNextPos(IdChart);
    page.nextEnabled = true;
}

void WizardMachine::StepAgain()
{
    // Continues in the direction of travel. Next from 3 gives StepDir 3 and WizStep 4, so 5
    // follows; Back from 5 gives StepDir 5 and WizStep 4, so 3 follows. Equal values move back.
    const int16_t step = WizStep > StepDir ? WizStep + 1 : WizStep - 1;
    WizStep = step;
    WizardCode(step, false);
}

void WizardMachine::ShowParamStep()
{
    UnloadChildren();
    page.title = QStringLiteral("Specify parameters");
    page.hint = Hint(112);
    page.startFrame = false;
    // The window must show these texts while the dialog is open, and WizardCode reports the page
    // only later.
    Changed();
    if (host.showParams)
        host.showParams();
    else
        Windows::Open(IdParam);
    ParamFixMode = false;
    page.title = Hint(101);
    page.hint.clear();
    // The step where the button was pressed runs again once, from the button's own call.
    WizStep = StepDir <= WizStartFrame ? int16_t(WizStartPage) : StepDir;
}

void WizardMachine::Next()
{
    // A press during a running step would change StepDir and WizStep under it and mislead
    // StepAgain.
    if (running) return;
    StepDir = WizStep;
    WizStep = static_cast<int16_t>(WizStep + 1);
    if (ParamFixMode) ShowParamStep();
    // WizStep is read only now because ShowParamStep may have set it back.
    WizardCode(WizStep, false);
}

void WizardMachine::Back()
{
    if (running) return;
    StepDir = WizStep;
    // Back from 3 goes to 1, passing over the library lookup, which would fill in the elements
    // again; other steps go back by one.
    WizStep = WizStep == WizIntensity ? int16_t(WizElements) : int16_t(WizStep - 1);
    if (ParamFixMode) ShowParamStep();
    WizardCode(WizStep, false);
}
