#pragma once

#include "platform/files/MoveJournal.h"

/** What MoveJournal keeps for its tests. */
struct MoveJournal::TestAccess
{
    static bool diedForTests() { return MoveJournal::diedForTests(); }
};
