/*
 * Checks the wording helpers on plain values first: the status text made from error and print-job
 * flags, the too-long message with its locale-dependent number, and the names of separators. The
 * MainWindowTest cases then work on the panels of a main window: they change the data set or the
 * window state, call SetTitle, UpdateErrorStatus or a click method, and read back texts, tool
 * tips, icons and alignment. Title prompts take their answers from svc.textAnswers in order, so
 * the answers must be set before the prompt opens.
 */
#include "platform/core/Locale.h"
#include "support/gui/MainWindowFixture.h"
#include "ui/StatusBar.h"
#include "ui/WindowState.h"

TEST(ErrorStatusText, NamesTheFlagsInOrder)
{
    struct Case {
        bool elem, imfp, trans, job;
        const char *text;
    };
    // The print job follows the errors after a period and two spaces. In the third case that makes
    // 25 + 3 + 12 = 40 characters; with all three errors it would make 39 + 3 + 12 = 54, and the
    // job is left out.
    const Case cases[] = {
        {false, false, false, false, ""},
        {true, false, false, false, "Element error(s)"},
        {true, true, false, true, "Element and IMFP error(s).  Pending page"},
        {false, true, true, false, "IMFP and transmission error(s)"},
        {false, false, true, false, "Transmission error(s)"},
        {true, false, true, false, "Element and transmission error(s)"},
        // 39 characters: no room for the print job.
        {true, true, true, true, "Element, IMFP and transmission error(s)"},
        {false, false, false, true, "Pending page"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ErrorStatusText(c.elem, c.imfp, c.trans, c.job), QString::fromLatin1(c.text)) << c.text;
}

TEST(TooLongMsg, CountsCharactersWithTheLocaleSeparator)
{
    LocaleScope dot(QStringLiteral("."));
    EXPECT_EQ(TooLongMsg(QStringLiteral("Title"), 5, QStringLiteral(" ")),
              QStringLiteral("Title is too long. Remove at least 5 characters."));
    EXPECT_EQ(TooLongMsg(QStringLiteral("Title"), 1, QStringLiteral(" ")),
              QStringLiteral("Title is too long. Remove at least 1 character."));
    EXPECT_EQ(TooLongMsg(QStringLiteral("Notes"), 1000, QStringLiteral("\r\n")),
              QStringLiteral("Notes is too long.\r\nRemove at least 1,000 characters."));
    // With a comma as decimal symbol the expected grouping mark turns into a point, so 1000 reads
    // 1.000 here and 1,000 above.
    LocaleScope comma(QStringLiteral(","));
    EXPECT_TRUE(TooLongMsg(QStringLiteral("Title"), 1000, QStringLiteral(" ")).contains(QStringLiteral("1.000")));
}

TEST(SepName, NamesSeparators)
{
    EXPECT_EQ(SepName(QStringLiteral(".")), QStringLiteral("point"));
    EXPECT_EQ(SepName(QStringLiteral(",")), QStringLiteral("comma"));
    EXPECT_EQ(SepName(QStringLiteral(";")), QStringLiteral("semicolon"));
    EXPECT_EQ(SepName(QStringLiteral("\t")), QStringLiteral("tab"));
    EXPECT_EQ(SepName(QStringLiteral(" ")), QStringLiteral("space"));
    EXPECT_EQ(SepName(QStringLiteral("'")), QStringLiteral("other  ( ' )"));
}

TEST_F(MainWindowTest, TitlePanelSizesByWindowWidth)
{
    auto m = MakeMain();
    const double tx = mdiMain::TwipsPerPixelX();
    // Widths just below and above 8000 twips.
    const int narrow = static_cast<int>(8000 / tx), wide = narrow + 1;
    // The cast cuts the fraction off, so narrow is at or just below the limit. At 15 twips per
    // pixel, 8000 / 15 gives 533, which is 7995 twips, and wide is 534, which is 8010. A width of
    // exactly 8000 twips still counts as narrow.
    m->resize(narrow, m->height());
    EXPECT_EQ(m->statusPanels()->TitleMinTwips(), narrow * tx <= 8000 ? 1000 : 2000);
    m->resize(wide, m->height());
    EXPECT_EQ(m->statusPanels()->TitleMinTwips(), 2000);
    // A title of W / 200 characters fits; one more springs.
    const int fit = static_cast<int>(wide * tx / 200);
    // At 15 twips per pixel, 8010 / 200 cuts down to 40, so 40 characters fit and 41 make the
    // panel spring.
    DS().Titles(1) = QString(fit, QLatin1Char('t'));
    m->statusPanels()->SetTitle();
    EXPECT_FALSE(m->statusPanels()->TitleSprings());
    EXPECT_EQ(m->statusPanels()->PanelText(1), DS().Titles(1) + QStringLiteral("  "));
    DS().Titles(1) = QString(fit + 1, QLatin1Char('t'));
    m->statusPanels()->SetTitle();
    EXPECT_TRUE(m->statusPanels()->TitleSprings());
}

TEST_F(MainWindowTest, TitleEditAsksAgainWhileTooLong)
{
    auto m = MakeMain();
    DS().Titles(1) = QStringLiteral("Old");
    // One character over the limit of 80, so the second prompt has to ask for 1 character less.
    const QString tooLong(81, QLatin1Char('x'));
    // The first answer is refused and brings the second prompt; the second is accepted with its
    // outer blanks trimmed.
    svc.textAnswers = {tooLong, QStringLiteral("  New title  ")};
    m->statusPanels()->PanelDblClick(1);
    ASSERT_EQ(svc.prompts.size(), 2u);
    EXPECT_EQ(svc.prompts[0], QStringLiteral("Change or edit title of calculation."));
    EXPECT_EQ(svc.prompts[1], QStringLiteral("Change or edit title of calculation.\r\n\r\nTitle is too long. Remove at "
                                             "least 1 character."));
    EXPECT_EQ(DS().Titles(1), QStringLiteral("New title"));
    EXPECT_TRUE(DS().Modified);
    EXPECT_EQ(m->statusPanels()->PanelText(1), QStringLiteral("New title  "));

    // Cancelled or blank: the title stays and nothing is marked changed.
    DS().Modified = false;
    // The empty optional plays a cancelled prompt, and each EditTitle call below uses up one
    // answer.
    svc.textAnswers = {std::nullopt, QStringLiteral("   ")};
    m->statusPanels()->EditTitle(QStringLiteral("Prompt"));
    m->statusPanels()->EditTitle(QStringLiteral("Prompt"));
    EXPECT_EQ(DS().Titles(1), QStringLiteral("New title"));
    EXPECT_FALSE(DS().Modified);
}

TEST_F(MainWindowTest, ErrorPanelShowsFlagsAndPrintJob)
{
    auto m = MakeMain();
    EXPECT_EQ(m->statusPanels()->ErrorIcon(), 0);
    EXPECT_EQ(m->statusPanels()->PanelToolTip(3),
              QStringLiteral("No pending page or error")); // until the first refresh
    DataSet &d = DS();
    d.ElemErrors = d.IMFPErrors = d.TransErrors = true;
    WinState().ui.PrintJobOpen = true;
    // Cleared so that the check below proves UpdateErrorStatus sets it while errors are flagged.
    d.NeedCalc = false;
    m->statusPanels()->UpdateErrorStatus();
    // The icon tells the two sources apart: 110 for errors with a print job, 109 for errors alone,
    // 108 for a print job alone and 0 for neither.
    EXPECT_EQ(m->statusPanels()->ErrorIcon(), 110);
    EXPECT_EQ(m->statusPanels()->PanelToolTip(3), QStringLiteral("Element, IMFP and transmission error(s)"));
    EXPECT_TRUE(d.NeedCalc);
    WinState().ui.PrintJobOpen = false;
    m->statusPanels()->UpdateErrorStatus();
    EXPECT_EQ(m->statusPanels()->ErrorIcon(), 109);
    d.ElemErrors = d.IMFPErrors = d.TransErrors = false;
    WinState().ui.PrintJobOpen = true;
    m->statusPanels()->UpdateErrorStatus();
    EXPECT_EQ(m->statusPanels()->ErrorIcon(), 108);
    EXPECT_EQ(m->statusPanels()->PanelToolTip(3), QStringLiteral("Pending page"));
    WinState().ui.PrintJobOpen = false;
    // InitData refreshes the panel through the services.
    InitData();
    m->statusPanels()->UpdateErrorStatus();
    EXPECT_EQ(m->statusPanels()->ErrorIcon(), 0);
    EXPECT_EQ(m->statusPanels()->PanelToolTip(3), QStringLiteral("No error or pending page"));
}

TEST_F(MainWindowTest, PanelDoubleClicks)
{
    auto m = MakeMain();
    EXPECT_EQ(m->statusPanels()->PanelToolTip(1), QStringLiteral("Title"));
    EXPECT_EQ(m->statusPanels()->PanelToolTip(2), QStringLiteral("Current file"));
    EXPECT_EQ(m->statusPanels()->PanelToolTip(4), QStringLiteral("NumLock key"));
    // Three double clicks bring the file name back to the left.
    EXPECT_EQ(m->statusPanels()->FileAlignment(), Qt::AlignLeft);
    m->statusPanels()->PanelDblClick(2);
    EXPECT_EQ(m->statusPanels()->FileAlignment(), Qt::AlignHCenter);
    m->statusPanels()->PanelDblClick(2);
    EXPECT_EQ(m->statusPanels()->FileAlignment(), Qt::AlignRight);
    m->statusPanels()->PanelDblClick(2);
    EXPECT_EQ(m->statusPanels()->FileAlignment(), Qt::AlignLeft);

    m->statusPanels()->PanelDblClick(4);
    // The expected names come from the current separators, so the check holds whatever locale the
    // test runs in.
    EXPECT_EQ(m->statusPanels()->StatusToolTip(), QStringLiteral(" Decimal symbol: ") + SepName(DecSep) +
                                                      QStringLiteral(",  List separator: ") + SepName(ListSep) +
                                                      QStringLiteral(" "));
    EXPECT_TRUE(m->statusPanels()->TipTimerActive());
    // The tip came from panel 4, but a click on another panel also clears it and stops its timer.
    m->statusPanels()->PanelClick(2);
    EXPECT_TRUE(m->statusPanels()->StatusToolTip().isEmpty());
    EXPECT_FALSE(m->statusPanels()->TipTimerActive());
}
