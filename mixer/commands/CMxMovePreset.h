#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "movePreset" {"pluginName", "origPresetName", "newPresetName"}: renames a preset of one
    plug-in, also into or out of subfolders, replacing a preset of the new name.

    The preset is renamed in one step, over a preset of the new name, which goes with the rename: whenever the
    program dies, the preset is found under its old name or its new one. A preset whose name differs from the new
    name only in letter case is replaced too (its content goes to the Trash). 0 when the file has its new name; -4
    for a value that is no object, a bad name, a missing preset, a new name held by something that is no preset
    file, or a failed step (each with its reason reported, CMxFailureLog).
*/
class CMxMovePreset : public CMxPostCommand
{
public:
    CMxMovePreset();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
