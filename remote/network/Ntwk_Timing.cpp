/*
 * Builds the one instance on first call, even when threads race.
 */
#include "Ntwk_Timing.h"

Ntwk_Timing& Ntwk_Timing::get()
{
    static Ntwk_Timing timing;
    return timing;
}
