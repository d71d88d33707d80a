#pragma once

namespace juce
{
class AudioProcessor;
}

/** What the engine needs of the rack's plug-in editor viewports: the process-wide plug-in-bar flag, and a way to
    close the editors every live viewport shows before a plug-in goes away.

    The rack's viewport component derives from this class; each live viewport is known to a static list from its
    construction to its destruction. The engine never includes the viewport itself. Message thread only.
*/
class PlugInsViewportBase
{
public:
    PlugInsViewportBase();
    virtual ~PlugInsViewportBase();

    /** Removes this viewport's editor of an instance, if it shows one. */
    virtual void removeEditor (juce::AudioProcessor* instance) = 0;

    /** Removes every editor this viewport shows. */
    virtual void removeAllEditors() = 0;

    /** Every live viewport removes its editor of the instance. */
    static void closeEditorsFor (juce::AudioProcessor* instance);

    /** Every live viewport removes all its editors. */
    static void closeAllEditors();

    /** The process-wide plug-in-bar flag: what the driver setting "PluginBarDisabled" holds while plug-ins and
        their editors are created. False until set; the application sets it at start. */
    static bool getPluginBarDisabled();

    /** Sets the plug-in-bar flag. */
    static void setPluginBarDisabled (bool disabled);

private:
    PlugInsViewportBase (const PlugInsViewportBase&) = delete;
    PlugInsViewportBase& operator= (const PlugInsViewportBase&) = delete;
};
