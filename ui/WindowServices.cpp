/*
 * Keeps a non-owning pointer to the services, with a static default while it is null.
 */
#include "ui/WindowServices.h"

namespace {
WindowServices none;
WindowServices *installed = nullptr;
} // namespace

WindowServices &UpperWindows()
{
    return installed ? *installed : none;
}

void InstallWindowServices(WindowServices *services)
{
    installed = services;
}
