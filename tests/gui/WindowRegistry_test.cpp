#include "support/gui/GuiTestEnv.h"
#include "support/gui/TestMain.h"
#include "ui/WindowRegistry.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A registry with two kinds of stand-in window in one client area: Chart as a child window, Notes as a
// top-level window of its own.
class WindowRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        GuiApp();
        RegisterTestWindows();
        area = std::make_unique<QMdiArea>();
        area->show();
        Windows::Register(IdChart, {.open =
                                        [this] {
                                            if (Windows::IsOpen(IdChart)) return true;
                                            ++made;
                                            auto *w = new QWidget;
                                            Windows::Opened(IdChart, w);
                                            w->setAttribute(Qt::WA_DeleteOnClose);
                                            area->addSubWindow(w)->show();
                                            return true;
                                        },
                                    .refresh = [this](QWidget *, bool rebuild) { refreshed += rebuild ? 10 : 1; }});
        Windows::Register(IdNotes, {.open = [this] {
                              notes = std::make_unique<QWidget>();
                              Windows::Opened(IdNotes, notes.get());
                              notes->show();
                              return true;
                          }});
    }
    void TearDown() override { RegisterTestWindows(); }

    std::unique_ptr<QMdiArea> area;
    std::unique_ptr<QWidget> notes;
    int made = 0, refreshed = 0;
};

TEST_F(WindowRegistryTest, OpensFindsAndClosesById)
{
    EXPECT_TRUE(Windows::Exists(IdChart));
    constexpr int NoWindow = IdSplit + 1; // past the last window of the program: never registered
    EXPECT_FALSE(Windows::Exists(NoWindow));
    EXPECT_FALSE(Windows::Open(NoWindow));
    EXPECT_FALSE(Windows::IsOpen(IdChart));
    EXPECT_EQ(Windows::Find(IdChart), nullptr);

    ASSERT_TRUE(Windows::Open(IdChart));
    QWidget *chart = Windows::Find(IdChart);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Windows::IdOf(chart), IdChart);
    EXPECT_EQ(Windows::IdOf(area.get()), -1);
    EXPECT_TRUE(Windows::Open(IdChart)); // the open window comes forward, no second one
    EXPECT_EQ(made, 1);

    Windows::Refresh(IdChart, true);
    Windows::Refresh(IdNotes, true); // not open: nothing
    EXPECT_EQ(refreshed, 10);

    ASSERT_TRUE(Windows::Open(IdNotes));
    EXPECT_EQ(Windows::OpenWindows(), (std::vector<QWidget *>{chart, notes.get()}));

    // Closing by id closes the child window's frame; until its deletion it no longer counts as open.
    EXPECT_TRUE(Windows::Close(IdChart));
    EXPECT_FALSE(Windows::IsOpen(IdChart));
    EXPECT_EQ(Windows::IdOf(chart), -1);
    EXPECT_TRUE(Windows::Close(IdChart)); // closing a closed window is no error
    EXPECT_FALSE(Windows::Show(IdChart, false));
    EXPECT_TRUE(Windows::Show(IdChart, true));
    EXPECT_EQ(made, 2);

    // A top-level window counts as closed once hidden, and in any case once deleted.
    notes->hide();
    EXPECT_FALSE(Windows::IsOpen(IdNotes));
    ASSERT_TRUE(Windows::Open(IdNotes));
    EXPECT_TRUE(Windows::IsOpen(IdNotes));
    notes.reset();
    EXPECT_FALSE(Windows::IsOpen(IdNotes));
}

TEST_F(WindowRegistryTest, AWindowMadeButNotYetShownCountsAsOpenUntilItCloses)
{
    QWidget w;
    Windows::Opened(IdModel, &w);
    EXPECT_EQ(Windows::Find(IdModel), &w); // it is loading
    Windows::Closed(&w);
    EXPECT_FALSE(Windows::IsOpen(IdModel));
}
} // namespace
