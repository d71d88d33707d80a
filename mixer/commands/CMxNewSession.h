#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "newSession" {}: replaces the session by the default session of the first unit's mixer type
    (with default mixers for the session's other units) and forgets the current session file. Always 0. */
class CMxNewSession : public CMxPostCommand
{
public:
    CMxNewSession();

    int execute (const juce::var& command) override;
};
