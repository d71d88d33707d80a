#pragma once

namespace juce
{
class AudioProcessor;
}

/** What the engine needs of the views above it that show plug-in editors outside the plug-in windows (the rack's
    plug-in viewports): a way to have them drop their editors before a plug-in goes.

    A holder is registered from add to remove; the rack's viewports register for their whole lifetime
    (PlugInsViewportBase). Message thread only.
*/
class PluginEditorHolder
{
public:
    virtual ~PluginEditorHolder() = default;

    /** Removes this holder's editor of an instance, if it shows one. */
    virtual void removeEditor (juce::AudioProcessor* instance) = 0;

    /** Removes every editor this holder shows. */
    virtual void removeAllEditors() = 0;

    /** Registers a holder. */
    static void add (PluginEditorHolder& holder);

    /** Unregisters a holder; nothing when it is not registered. */
    static void remove (PluginEditorHolder& holder);

    /** Every registered holder removes its editor of the instance. */
    static void closeEditorsFor (juce::AudioProcessor* instance);

    /** Every registered holder removes all its editors. */
    static void closeAllEditors();
};
