/*
 * Holds the single MainState, built on the first call to Shell.
 */
#include "ui/MainState.h"

MainState &Shell()
{
    static MainState state;
    return state;
}
