#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "deletePreset" {"pluginName", "presetName"}: deletes a plug-in or channel-strip preset file.
    0 when the file existed and was deleted; -4 for a value that is no object, a bad name, a missing file or a
    failed deletion. */
class CMxDeletePreset : public CMxPostCommand
{
public:
    CMxDeletePreset();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
