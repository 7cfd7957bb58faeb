#include "data/Changes.h"
#include "data/DataSet.h"
#include "data/KVLproc.h"
#include "engine/CheckOnce.h"
#include "support/ScriptedServices.h"
#include <gtest/gtest.h>

// Plain messages pass once per state of the data and per window; questions are always asked.
TEST(CheckOnce, PlainMessagesOncePerDataStateQuestionsAlways)
{
    ScriptedServices svc;
    InitData();
    ForgetShownMessages(5);
    ForgetShownMessages(6);
    auto run = [](int channel) {
        CheckMessagesOnce once(channel, [] { return LastChange(ChAffectsResults); });
        Svc().message(QStringLiteral("Results error(s):"), MsgIcon::Exclamation);
        Svc().message(QStringLiteral("Overwrite?"), MsgIcon::Question, MsgButtons::OkCancel);
    };
    run(5);
    run(5);
    EXPECT_EQ(svc.messages.size(), 3u); // the question twice, the list once
    run(6);                             // another window keeps its own memory
    EXPECT_EQ(svc.messages.size(), 5u);
    DS().NumElem = 1;
    DS().Intensity(1, 1) = 10.0f;
    DataChanged(ChIntensities);
    run(5); // the data changed
    EXPECT_EQ(svc.messages.size(), 7u);
    ForgetShownMessages(5); // the window opened anew
    run(5);
    EXPECT_EQ(svc.messages.size(), 9u);
    EXPECT_EQ(&Svc(), static_cast<Services *>(&svc)); // the gate is gone with its scope
}

// Messages held back (a window reloaded while the user works in another) do not count as shown: they come when
// the window is next loaded in front.
TEST(CheckOnce, HeldMessagesAreNotCountedAsShown)
{
    class Holding final : public ServicesLayer {
      public:
        MsgAnswer message(const QString &, MsgIcon, MsgButtons, const QString &) override { return MsgAnswer::Ok; }
        bool showsMessages() const override { return false; }
    };
    ScriptedServices svc;
    InitData();
    ForgetShownMessages(7);
    auto run = [] {
        CheckMessagesOnce once(7, [] { return LastChange(ChAffectsResults); });
        Svc().message(QStringLiteral("Results error(s):"), MsgIcon::Exclamation);
    };
    {
        Holding hold;
        run();
    }
    EXPECT_TRUE(svc.messages.empty());
    run();
    EXPECT_EQ(svc.messages.size(), 1u);
}
