#pragma once

#include "platform/files/MoveJournal.h"

/** What MoveJournal keeps for its tests. */
struct MoveJournal::TestAccess
{
    static void dieAfterStepsForTests (int count) { MoveJournal::dieAfterStepsForTests (count); }
    static bool diedForTests() { return MoveJournal::diedForTests(); }
};
