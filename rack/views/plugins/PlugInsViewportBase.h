#pragma once

#include <memory>

namespace juce
{
class AudioProcessor;
}

/** The base of the rack's plug-in viewports: a holder of plug-in editors that the engine knows from the viewport's
    construction to its destruction, so that the engine can have every live viewport drop its editors of a
    plug-in before the plug-in goes. Message thread only.
*/
class PlugInsViewportBase
{
public:
    PlugInsViewportBase();
    virtual ~PlugInsViewportBase();

    /** Removes the viewport's editor of an instance, if it shows one. */
    virtual void removeEditor (juce::AudioProcessor* instance) = 0;

    /** Removes every editor the viewport shows. */
    virtual void removeAllEditors() = 0;

    /** Gives up the viewport's real editor of an instance, if it shows it, keeping its place. */
    virtual void releaseEditor (juce::AudioProcessor* instance) = 0;

private:
    /** The viewport's entry in the engine's list of editor holders. */
    class Registration;

    std::unique_ptr<Registration> registration;

    PlugInsViewportBase (const PlugInsViewportBase&) = delete;
    PlugInsViewportBase& operator= (const PlugInsViewportBase&) = delete;
};
