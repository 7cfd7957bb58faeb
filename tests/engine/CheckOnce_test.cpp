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
        CheckMessagesOnce once(channel, &HomogenInputKey);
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
    run(5); // the data changed
    EXPECT_EQ(svc.messages.size(), 7u);
    ForgetShownMessages(5); // the window opened anew
    run(5);
    EXPECT_EQ(svc.messages.size(), 9u);
    EXPECT_EQ(&Svc(), static_cast<Services *>(&svc)); // the gate is gone with its scope
}
