#include "platform/core/WindowServices.h"
#include "support/gui/UserSession.h"
#include "ui/MainIds.h"
#include "ui/WindowRegistry.h"
#include "ui/frmNotes.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
using Examples = UserSession;

// A layer example opens with the windows its layout names: its notes, its results, and the model drawing with
// the legend switched on, as the legend bit of the layout asks.
TEST_F(Examples, LayerExampleOpensItsDrawingWithTheLegend)
{
    OpenExample(QStringLiteral("ZnS islands, Plane islands.kvd"));
    ASSERT_EQ(DS().NumLayers, 1);
    EXPECT_NE(frmNotes::NotesWindow(), nullptr);
    EXPECT_TRUE(Windows::IsOpen(IdModelRes));
    ASSERT_TRUE(Windows::IsOpen(IdModelDraw));
    EXPECT_EQ(UpperWindows().workspaceSwitches(IdModelDraw), (std::vector<int>{1, 1})); // colours, legend
}
} // namespace
