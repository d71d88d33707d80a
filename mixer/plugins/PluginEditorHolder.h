#pragma once

namespace juce
{
class AudioProcessor;
}

/** What the engine needs of the views above it that show plug-in editors outside the plug-in windows (the rack's
    plug-in viewports): a way to have them drop their editors before a plug-in goes, and to hand a plug-in's one
    real editor over to a plug-in window that is to show it.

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

    /** Deletes this holder's real editor of an instance, if it shows it, so the instance can make another; what
        the holder shows in its place is its own choice. By default the editor is removed. */
    virtual void releaseEditor (juce::AudioProcessor* instance) { removeEditor (instance); }

    /** Registers a holder. */
    static void add (PluginEditorHolder& holder);

    /** Unregisters a holder; nothing when it is not registered. */
    static void remove (PluginEditorHolder& holder);

    /** Every registered holder removes its editor of the instance. */
    static void closeEditorsFor (juce::AudioProcessor* instance);

    /** Every registered holder removes all its editors. */
    static void closeAllEditors();

    /** Every registered holder gives up its real editor of the instance. */
    static void releaseEditorsOf (juce::AudioProcessor* instance);
};
