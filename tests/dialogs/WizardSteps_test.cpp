/*
 * Drives the wizard's steps without its dialog: the tests call Next, Back or WizardCode and then
 * read WizStep, the page contents and the set of open data windows. WizardCode shows the step held
 * in WizStep, so a test that jumps to a step sets WizStep first. Walk replays a table of moves in
 * which each one builds on the state left by the one before. One fixture holds a composition data
 * set and starts at step 0, the other a layer model and starts at step 3. File reading and the
 * parameter window are replaced by host callbacks, which run in the middle of a wizard call.
 */
#include "data/Lists.h"
#include "dialogs/WizardSteps.h"
#include "engine/IMFPcalc.h"
#include "support/QStringPrint.h"
#include "support/QuantData.h"
#include "support/gui/LayerModelFixture.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include <set>

namespace {
enum class Btn { Start, Next, Back };

// What one button press must lead to. The hint is given as string numbers in the order in which
// their texts are joined.
struct Move {
    Btn button;
    int16_t step;      // WizStep afterwards
    const char *title; // literal title, or "" for the introduction's string 101
    std::vector<int> hints;
    bool back, next;
    std::set<int> open; // data windows open afterwards
};

// The registry is asked for these windows only, so any other open window does not disturb the
// comparison.
const std::set<int> DataIds = {IdElements, IdIntensity, IdIMFPs, IdModIMFPs, IdResults, IdModelRes, IdChart, IdModel};

std::set<int> OpenData()
{
    std::set<int> ids;
    for (int id : DataIds)
        if (Windows::IsOpen(id)) ids.insert(id);
    return ids;
}

// The texts are joined without a separator, so the order of the numbers matters: {104, 113} is not
// the same hint as {113, 104}.
QString Hints(const std::vector<int> &ids)
{
    QString s;
    for (int id : ids)
        s += ResStr(id);
    return s;
}

// Start shows the current step without moving. The trace names the move, since the same step can
// occur twice in a table, once on the way forward and once on the way back.
void Walk(WizardMachine &w, const std::vector<Move> &moves)
{
    for (size_t i = 0; i < moves.size(); ++i) {
        const Move &m = moves[i];
        SCOPED_TRACE(testing::Message() << "move " << i << " to step " << m.step);
        if (m.button == Btn::Start)
            w.WizardCode(w.WizStep, false);
        else if (m.button == Btn::Next)
            w.Next();
        else
            w.Back();
        EXPECT_EQ(w.WizStep, m.step);
        EXPECT_EQ(w.page.title, *m.title ? QString::fromLatin1(m.title) : ResStr(101));
        EXPECT_EQ(w.page.hint, Hints(m.hints));
        EXPECT_EQ(w.page.backEnabled, m.back);
        EXPECT_EQ(w.page.nextEnabled, m.next);
        // A refused step shows an icon, so a table for Walk can hold accepted steps only.
        EXPECT_EQ(w.page.icon, WizIcon::None);
        EXPECT_EQ(OpenData(), m.open);
    }
}

struct CompositionWizard : GridWindowsFixture {
    WizardMachine w;
    CompositionWizard()
    {
        DataSet &d = DS();
        // Lookup off: the elements are typed whole, and the library step says how to switch it on.
        d.LibOpt(1) = 0;
        SetElements({{"Si", "2p ", "", 99.3f, 1, 1, 28.09f}, {"O ", "1s ", "", 531.0f, 1, 1, 16.0f}});
        SetIntensities(1, {100, 200});
        // Without an experiment the wizard does not get past the intensity data; it refuses with
        // hint 108.
        d.NumExper = d.NumExpRows = 1;
        w.WizStep = 0;
    }
};

// Starts at step 3 because the routes part after it: with a layer model step 4 describes the
// structure, while the composition route may pass over it.
struct LayerWizard : LayerModelFixture {
    WizardMachine w;
    LayerWizard() { w.WizStep = 3; }
};

// Qt labels show a doubled ampersand as a single one and take a lone one as the mark of a shortcut
// key. The page title holds the raw text, so the doubled form is compared.
const char *const ParamTitle = "Specify\nIMFP && Contamination parameters";
} // namespace

// The way back is not the mirror of the way forward: from step 3 it leads to step 1 and leaves out
// the library step. The chart opened for step 6 is closed again on the return to step 5, and step
// 7 is the last, with Next disabled.
TEST_F(CompositionWizard, WalksFromIntroductionToSavingAndBack)
{
    Walk(w, {
                {Btn::Start, 0, "", {}, false, true, {}},
                {Btn::Next, 1, "Specify elements", {103}, true, true, {IdElements}},
                {Btn::Next, 2, "Library lookup", {104, 113}, true, true, {IdElements}},
                {Btn::Next, 3, "Specify intensity data", {106}, true, true, {IdIntensity}},
                // No IMFP input and no explicit contamination: step 4 is passed over.
                {Btn::Next, 5, "Surface composition results", {107}, true, true, {IdResults}},
                {Btn::Next, 6, "Displaying the results graphicaly", {130, 109}, true, true, {IdResults, IdChart}},
                {Btn::Next, 7, "Saving and printing your data", {111}, true, false, {IdResults, IdChart}},
                {Btn::Back, 6, "Displaying the results graphicaly", {130, 109}, true, true, {IdResults, IdChart}},
                {Btn::Back, 5, "Surface composition results", {107}, true, true, {IdResults}},
                {Btn::Back, 3, "Specify intensity data", {106}, true, true, {IdIntensity}},
                {Btn::Back, 1, "Specify elements", {103}, true, true, {IdElements}},
                {Btn::Back, 0, "", {}, false, true, {}},
            });
}

TEST_F(CompositionWizard, ParameterStepShowsItsInputsInOneHint)
{
    DataSet &d = DS();
    d.Settings(Set::IMFP) = ImfpGries; // one IMFP set for all experiments (Settings(Set::IMFPPerExp) 0)
    d.Settings(Set::Contam) = 3;       // explicit contamination factors ...
    d.Settings(Set::ContamPerExp) = 1; // ... per experiment
    // Put on step 3 by hand. Next then stops at step 4, which the walk above passes over, because
    // these settings ask for IMFP and contamination input.
    w.WizStep = 3;
    w.StepDir = 3;
    w.Next();
    EXPECT_EQ(w.WizStep, 4);
    EXPECT_EQ(w.page.title, QString::fromLatin1(ParamTitle));
    EXPECT_EQ(w.page.hint, ResStr(124) + QStringLiteral(".  Fill only the first row.\n\n") + ResStr(126) +
                               QStringLiteral(" for each experiment.\n\n"));
    EXPECT_TRUE(w.page.nextEnabled);
    EXPECT_EQ(OpenData(), std::set<int>{IdIMFPs});
    d.Settings(Set::IMFP) = ImfpExplicit;
    d.Settings(Set::IMFPPerExp) = 1;
    d.Settings(Set::Contam) = 0;
    // Showing the same step again builds the hint anew from the settings now in force: strings 125
    // and 127 instead of 124 and 126.
    w.WizardCode(w.WizStep, false);
    EXPECT_EQ(w.page.hint, ResStr(125) + ResStr(127));
}

// A refusal leaves WizStep as it was, beeps once, disables Next and keeps Back as the way out.
TEST_F(CompositionWizard, RefusalsExplainThemselvesAndKeepTheStep)
{
    struct Case {
        const char *name;
        void (*setUp)(DataSet &);
        int16_t step;
        int hint;
        const char *title;
    };
    // An empty title means that the page title must stay as it was, since the refusal for missing
    // elements comes before a title is set. Without experiments step 4 shows the title of the
    // intensity step, where the data are to be entered. The chart case needs no change of data, as
    // no result window has been opened.
    const Case cases[] = {
        {"no elements", [](DataSet &d) { d.NumElem = 0; }, 2, 105, ""},
        {"no experiments", [](DataSet &d) { d.NumExper = 0; }, 4, 108, "Specify intensity data"},
        {"no result window for the chart", [](DataSet &) {}, 6, 110, "Displaying the results graphicaly"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A full copy, put back at the end of the round, keeps the change of one case out of the
        // next.
        DataSet saved = DS();
        c.setUp(DS());
        w.page.title = QStringLiteral("before");
        svc.beeps = 0;
        w.WizStep = c.step;
        w.WizardCode(w.WizStep, false);
        EXPECT_EQ(w.WizStep, c.step);
        EXPECT_EQ(w.page.hint, ResStr(c.hint));
        EXPECT_EQ(w.page.title, *c.title ? QString::fromLatin1(c.title) : QStringLiteral("before"));
        EXPECT_EQ(w.page.icon, WizIcon::Exclamation);
        EXPECT_FALSE(w.page.nextEnabled);
        EXPECT_TRUE(w.page.backEnabled);
        EXPECT_EQ(svc.beeps, 1);
        DS() = saved;
    }
    // A number that belongs to no step gives an error page, and unlike a refusal it disables Back
    // as well.
    w.WizStep = 9;
    w.WizardCode(w.WizStep, false);
    EXPECT_EQ(w.page.title, QStringLiteral("Wizard error"));
    EXPECT_EQ(w.page.icon, WizIcon::Stop);
    EXPECT_FALSE(w.page.nextEnabled);
    EXPECT_FALSE(w.page.backEnabled);
}

// The wizard does move on to step 2 here and is refused there. String 117 takes the place of 113,
// which the same step shows when only the lookup is off.
TEST_F(CompositionWizard, ElementErrorsRefuseTheLibraryStep)
{
    DS().CrossSec(2) = -1; // a cross section missing with the explicit set
    w.WizStep = 1;
    w.WizardCode(w.WizStep, false);
    w.Next();
    EXPECT_EQ(w.WizStep, 2);
    EXPECT_EQ(w.page.hint, ResStr(104) + ResStr(117));
    EXPECT_EQ(svc.messages.front().text, QStringLiteral("Library disabled.    "));
    EXPECT_EQ(w.page.icon, WizIcon::Exclamation);
    EXPECT_FALSE(w.page.nextEnabled);
    EXPECT_EQ(OpenData(), std::set<int>{IdElements});
}

TEST_F(CompositionWizard, ParameterStepReturnsWhereNextWasPressed)
{
    int shown = 0;
    // The checks sit in the callback because the parameter page exists only during the call: when
    // Next returns, the page is that of step 3 again. The counter proves that the callback ran.
    w.host.showParams = [&] {
        ++shown;
        EXPECT_EQ(w.page.title, QStringLiteral("Specify parameters"));
        EXPECT_EQ(w.page.hint, ResStr(112));
        EXPECT_TRUE(OpenData().empty());
    };
    // With this flag the first Next from step 3 shows the parameters and comes back to step 3
    // instead of going on.
    w.ParamFixMode = true;
    w.WizStep = 3;
    w.WizardCode(w.WizStep, false);
    w.Next();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.WizStep, 3);
    EXPECT_EQ(w.page.title, QStringLiteral("Specify intensity data"));
    EXPECT_EQ(OpenData(), std::set<int>{IdIntensity});
    w.Next(); // the parameter step runs once per window
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.WizStep, 5);
}

// From the negative steps of the start page both choices lead straight to step 1, past the
// introduction. The layer choice also sets a default model and IMFP method, marks the data set as
// modified and in need of calculation, and notes both defaults in the two flags.
TEST_F(CompositionWizard, StartPageChoices)
{
    DataSet &d = DS();
    d.Modified = false;
    w.startChoice = WizStart::Layer;
    w.WizStep = -2;
    w.Next();
    EXPECT_EQ(w.WizStep, 1);
    EXPECT_EQ(d.Settings(Set::Model), ModPlane);
    EXPECT_EQ(GetIMFPMethod(2), ImfpGries);
    EXPECT_EQ(GetIMFPMethod(1), ImfpNone);
    EXPECT_TRUE(d.Modified);
    EXPECT_TRUE(d.NeedCalc);
    EXPECT_TRUE(w.DefaultModelApplied && w.DefaultIMFPApplied);
    EXPECT_EQ(OpenData(), std::set<int>{IdElements});

    // Chosen after the layer model, so the homogeneous model has to replace settings that are
    // already there.
    w.startChoice = WizStart::Composition;
    w.WizStep = -1;
    w.WizardCode(w.WizStep, false);
    EXPECT_EQ(w.WizStep, 1);
    EXPECT_EQ(d.Settings(Set::Model), ModHomogen);
    EXPECT_EQ(d.IslandMode, 0);
}

TEST_F(CompositionWizard, OpenOnTheStartPageRunsOneStepAfterTheRead)
{
    struct Case {
        const char *name;
        void (*read)(DataSet &);
        int16_t step;
    };
    // The step follows from what the data set holds after the read: no elements leads to 1,
    // elements without experiments to 3, and both to 5. An empty set without a file name counts as
    // cancelled and leads to the introduction.
    const Case cases[] = {
        {"cancelled on an empty set",
         [](DataSet &d) {
             d.NumElem = 0;
             d.DataFileName.clear();
         },
         0},
        {"file with experiments", [](DataSet &d) { d.DataFileName = QStringLiteral("/tmp/a.kvl"); }, 5},
        {"file without experiments",
         [](DataSet &d) {
             d.DataFileName = QStringLiteral("/tmp/a.kvl");
             d.NumExper = 0;
         },
         3},
        {"file without elements",
         [](DataSet &d) {
             d.DataFileName = QStringLiteral("/tmp/a.kvl");
             d.NumElem = 0;
             d.LoadOK = true;
         },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSet saved = DS();
        int reads = 0, steps = 0;
        w.host.fileOpen = [&] {
            ++reads;
            c.read(DS());
            // The main window's own call after a read waits for the start page.
            w.WizStep = 5;
            // This nested call comes while the start page is still running and must show nothing.
            // If it did, pageChanged would count two steps instead of one.
            w.WizardCode(w.WizStep, true);
            EXPECT_TRUE(w.Running());
        };
        w.host.pageChanged = [&] { ++steps; };
        w.startChoice = WizStart::Open;
        w.WizStep = -1;
        w.WizardCode(w.WizStep, false);
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(w.WizStep, c.step);
        DS() = saved;
        w.host.pageChanged = nullptr; // counts into this case's locals
    }
    // A failed read asks for another file; a cancel then leaves the untitled set as it was before the failed
    // read (the reader had left half a data set) on the introduction.
    DataSet &d = DS();
    d.NumElem = 0;
    d.Titles(1) = "Kept";
    int reads = 0;
    // The first call acts as a failed read, with LoadOK false and half a data set left behind. The
    // second changes nothing, which is how a cancelled file dialog looks to the wizard.
    w.host.fileOpen = [&] {
        if (++reads > 1) return; // cancelled
        InitData();
        d.NumElem = 1;
        d.ElemSym(1) = "Si";
        d.DataFileName.clear();
        d.LoadOK = false;
    };
    w.WizStep = -1;
    w.WizardCode(w.WizStep, false);
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(w.WizStep, 0);
    // InitData and the new element in the callback had overwritten both values, so they can only
    // be right if the wizard put back the data set it had before the read.
    EXPECT_EQ(d.NumElem, 0);
    EXPECT_EQ(d.Titles(1), QStringLiteral("Kept"));
}

// Unlike the composition route, this one stops at step 4 in both directions, opens the chart
// together with the results at step 5 and keeps it open on the way back from step 6 to step 5.
TEST_F(LayerWizard, WalksALayerModelToSaving)
{
    Walk(w, {
                {Btn::Start, 3, "Specify intensity data", {106}, true, true, {IdIntensity}},
                {Btn::Next, 4, "Describe model structure", {114}, true, true, {IdModel, IdModIMFPs}},
                {Btn::Next, 5, "Layer thickness results", {115}, true, true, {IdModelRes, IdChart}},
                {Btn::Next, 6, "Displaying the results graphicaly", {109}, true, true, {IdModelRes, IdChart}},
                {Btn::Next, 7, "Saving and printing your data", {111}, true, false, {IdModelRes, IdChart}},
                {Btn::Back, 6, "Displaying the results graphicaly", {109}, true, true, {IdModelRes, IdChart}},
                {Btn::Back, 5, "Layer thickness results", {115}, true, true, {IdModelRes, IdChart}},
                {Btn::Back, 4, "Describe model structure", {114}, true, true, {IdModel, IdModIMFPs}},
            });
}

TEST_F(LayerWizard, DefaultsMessageOnceAndNoLayersRefused)
{
    // Sets by hand the two flags that the layer choice on the start page leaves behind; they call
    // up the message about defaults.
    w.DefaultModelApplied = w.DefaultIMFPApplied = true;
    w.WizStep = 4;
    const QString tail = QStringLiteral("\" is applied as default IMFP calculation method.\r\n"
                                        "Default setting(s) can be altered in the Parameters window.    ");
    // Counts by the end of the text, so other recorded messages do not matter and the name of the
    // method may vary.
    auto defaultsShown = [&] {
        return std::count_if(svc.messages.begin(), svc.messages.end(),
                             [&](const RecordedMessage &m) { return m.text.endsWith(tail); });
    };
    w.WizardCode(w.WizStep, false);
    ASSERT_EQ(defaultsShown(), 1);
    EXPECT_TRUE(std::find_if(svc.messages.begin(), svc.messages.end(), [&](const RecordedMessage &m) {
                    return m.text.startsWith(QStringLiteral("\"Layers-on-Plane\" is applied as default model.\r\n\""));
                }) != svc.messages.end());
    // Showing the step a second time must not repeat the message.
    w.WizardCode(w.WizStep, false);
    EXPECT_EQ(defaultsShown(), 1);

    DS().NoValidate = true;
    UnloadChildren();
    DS().NoValidate = false;
    // Without layers step 5 is refused, and the page takes the title of step 4, where layers are
    // described, just as missing experiments lead back to the intensity title.
    DS().NumLayers = 0;
    w.WizStep = 5;
    w.WizardCode(w.WizStep, false);
    EXPECT_EQ(w.page.title, QStringLiteral("Describe model structure"));
    EXPECT_EQ(w.page.hint, ResStr(116));
    EXPECT_FALSE(w.page.nextEnabled);
}
