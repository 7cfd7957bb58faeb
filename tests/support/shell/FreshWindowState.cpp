// Linked into every test program of the windows: a test without a main window works on the spare window state,
// and each test starts with it fresh, as each main window starts with a state of its own.
#include "ui/WindowState.h"
#include <gtest/gtest.h>

namespace {
class FreshWindowState final : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo &) override { ResetSpareWindowState(); }
};

[[maybe_unused]] const bool added = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWindowState);
    return true;
}();
} // namespace
