#pragma once

#include "VexaVendorRecords.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

namespace juce
{
class AudioProcessorEditor;
}

class VexaPluginInstance;

/** Process-wide state of the host side of the DSP plug-in format: what a host shares with all its plug-ins.

    - The edit-knob mode (0 circular, 1 relative circular, 2 linear) that every plug-in receives just before its
      editor is made. The plug-in window module sets it whenever the controls mode changes.
    - The one time-information record all plug-ins read; insert chains write the tempo into it.
    - A reader of the driver setting "PluginBarDisabled", so each plug-in can note what it saw while it was made and
      while its editor was made (the host sets that setting around both). Without a reader nothing is noted.
    - The maker of the plug-ins' editors, which the application installs; without one no plug-in makes an
      editor.

    Message thread only.
*/
class VexaHost
{
public:
    /** Sets the edit-knob mode that plug-ins receive before their editors are made. */
    static void setEditKnobMode (int mode);

    /** The edit-knob mode in force; 0 at start. */
    static int getEditKnobMode();

    /** The time information shared by every plug-in of the process. Message thread. */
    static VexaHostTimeInfo& getSharedTimeInfo();

    /** Installs the reader of the "PluginBarDisabled" setting (null removes it) and answers the one it replaces. */
    static std::function<bool()> setPluginBarSettingReader (std::function<bool()> reader);

    /** What the installed reader answers now; empty without a reader. */
    static std::optional<bool> readPluginBarSetting();

    /** Makes the editor of a plug-in at the size its manifest gives (the caller owns it). */
    using EditorMaker = std::function<juce::AudioProcessorEditor*(VexaPluginInstance& plugin, int width, int height)>;

    /** Installs the maker of editors (null removes it) and answers the one it replaces. Message thread. */
    static EditorMaker setEditorMaker (EditorMaker maker);

    /** The installed maker of editors; null when none is installed. Message thread. */
    static const EditorMaker& getEditorMaker();
};
