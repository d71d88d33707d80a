#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "removeMixer" {"path": mixer path}: removes a mixer whose unit is offline from the session;
    the other mixers are rebuilt and the session becomes modified. -4, with nothing changed, for a value that is no
    object, a path that names no mixer, or a mixer whose unit is online. */
class CMxRemoveMixer : public CMxPostCommand
{
public:
    CMxRemoveMixer();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
