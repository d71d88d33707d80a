#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "pasteInsert" {"effectPaths": [paths]}: loads the insert clipboard into every insert slot
    named, which then holds the copied plug-in with its power and state. 0 when at least one entry named an insert
    slot; -4 for a value that is no object, an empty clipboard, "effectPaths" that is no array, or no entry naming
    an insert slot (those entries are skipped). */
class CMxPasteInsert : public CMxPostCommand
{
public:
    CMxPasteInsert();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
