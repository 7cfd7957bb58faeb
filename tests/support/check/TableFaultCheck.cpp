// Linked into every test program: a table index out of range that no test took as expected fails the run, as
// the program would show it as an internal fault.
#include "data/Tables.h"
#include <gtest/gtest.h>

namespace {
class TableFaultCheck final : public ::testing::Environment {
  public:
    void TearDown() override
    {
        if (const std::optional<TableFault> f = TakeTableFault())
            ADD_FAILURE() << f->faults << " table index(es) out of range, the first " << f->index << " of 0 to "
                          << f->hi;
    }
};

[[maybe_unused]] ::testing::Environment *const check = ::testing::AddGlobalTestEnvironment(new TableFaultCheck);
} // namespace
