/*
 * Pins how check flags choose a message's heading, icon and buttons, how a calculation error is
 * worded, and which name a geometry number gets. The tests that show messages create a
 * ScriptedServices first. It records each message and hands back queued answers, so the assertions
 * read the latest entry after each call.
 */
#include "engine/CheckMsg.h"
#include "support/ScriptedServices.h"
#include <gtest/gtest.h>

TEST(ShowCheckMessages, HeadingAndIconByFlags)
{
    ScriptedServices svc;
    const QString list = QStringLiteral("- Layer 1 has no name.    ");

    EXPECT_EQ(ShowCheckMessages(16, list, MsgButtons::OkCancel), MsgAnswer::None); // only the heading request
    EXPECT_EQ(ShowCheckMessages(0, list, MsgButtons::Ok), MsgAnswer::None);
    EXPECT_TRUE(svc.messages.empty());

    ShowCheckMessages(2 | 16, list, MsgButtons::OkCancel);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Parameter error(s):\r\n\r\n") + list);
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Exclamation);
    EXPECT_EQ(svc.messages.back().buttons, MsgButtons::OkCancel);

    // The low bit selects the nanotube heading with or without 16, and the box offers Ok alone
    // although OkCancel was requested.
    for (int16_t warn : {1, 17}) {
        ShowCheckMessages(warn, list, MsgButtons::OkCancel);
        EXPECT_EQ(svc.lastText(), QStringLiteral("Nanotube warning(s):\r\n\r\n") + list);
        EXPECT_EQ(svc.messages.back().icon, MsgIcon::Information);
        EXPECT_EQ(svc.messages.back().buttons, MsgButtons::Ok);
    }

    // Without 16, flag 2 is headed as a model error and its icon is Critical instead of
    // Exclamation.
    ShowCheckMessages(2, QStringLiteral("- Specify at least one layer.    "), MsgButtons::Ok);
    EXPECT_EQ(svc.lastText(), QStringLiteral("Model error(s):\r\n\r\n- Specify at least one layer.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);

    svc.answers.push_back(MsgAnswer::Cancel);
    EXPECT_EQ(ShowCheckMessages(8, list, MsgButtons::OkCancel), MsgAnswer::Cancel);
}

TEST(CalcErrorMsg, OverflowAndOtherErrors)
{
    ScriptedServices svc;
    CalcErrorMsg({6, QStringLiteral("Overflow")});
    EXPECT_EQ(svc.lastText(), QStringLiteral("Overflow during calculation.\r\nCheck input data.    "));
    EXPECT_EQ(svc.messages.back().icon, MsgIcon::Critical);
    // An empty error text is filled in from the number, here 11.
    CalcErrorMsg({11, QString()});
    EXPECT_EQ(svc.lastText(), QStringLiteral("Error 11\r\nDivision by zero.    "));
}

TEST(ModelName, Geometries)
{
    EXPECT_EQ(ModelName(3, 1), QStringLiteral("Islands-on-Sphere"));
    EXPECT_EQ(ModelName(3, 0), QStringLiteral("Layers-on-Sphere"));
    // The second argument means islands on geometry 3 but an oxide layer on geometry 1.
    EXPECT_EQ(ModelName(1, 1), QStringLiteral("Oxide-Layer"));
    EXPECT_EQ(ModelName(0, 0), QStringLiteral("Homogeneous"));
    EXPECT_EQ(ModelName(6, 0), QStringLiteral("Layers-on-Nanotube"));
    EXPECT_EQ(ModelName(9, 0), QStringLiteral("Unknown"));
}
