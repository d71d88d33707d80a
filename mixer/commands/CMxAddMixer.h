#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "addMixer" {"type": mixer type id}: adds a session-only mixer of a type (0 to 4) from its
    default session while the session holds fewer mixers than the limit (4 for type 3, else 2, counting mixers of
    every type). 0 also when nothing was added (a type out of range or without a default session, or the limit
    reached); -4 for a value that is no object. */
class CMxAddMixer : public CMxPostCommand
{
public:
    CMxAddMixer();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
