/*
 * Holds a non-owning pointer to the installed services; while it is null, UpperWindows answers
 * with the do-nothing object.
 */
#include "platform/core/WindowServices.h"
#include <utility>

namespace {
WindowServices none;
WindowServices *installed = nullptr;
} // namespace

WindowServices &UpperWindows()
{
    return installed ? *installed : none;
}

WindowServices *InstallWindowServices(WindowServices *services)
{
    return std::exchange(installed, services);
}
