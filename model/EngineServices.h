#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CMxBase;
class HeldWork;
class CMxObjectFactory;
class CMxPostCommand;
class MixerSessionControl;
class MixerTypeBase;

namespace juce
{
class XmlElement;
}

/** Every hook through which the model and the mixer objects reach the floors above them (the concrete mixer
    classes, the plug-in host, the posted commands, the engine), in one set.

    The engine builds the running program's set (MixerServer::MakeServices) and installs it as a whole when it
    starts, and removes it when it stops. Install refuses a set with an empty hook and names it, so a hook nobody
    fills fails at start instead of silently doing nothing. While no set is installed every hook is empty and each
    caller does without, as documented with the hook: objects then work on their own (in tools and tests). Tests
    install a whole set too, the program's or one of their own with some hooks replaced. Message thread only.
*/
struct EngineServices
{
    //==============================================================================
    // Session loading (model)

    /** Makes the objects a session tree names. Without one a load creates nothing and only reads into objects
        that already exist. */
    std::shared_ptr<CMxObjectFactory> objectFactory;

    /** Builds a new root (id 0). Without one MixerServer::CreateRoot makes no root. */
    std::function<std::unique_ptr<CMxBase>()> rootFactory;

    /** Builds a template's mixer in code under a parent and answers it (MixerTypeBase::CreateMixer). Without one
        nothing is built. */
    std::function<CMxBase*(const MixerTypeBase& type, CMxBase* parent)> codeBuiltMixerBuilder;

    /** Loads a session's "mixer_tree" into the running model for a unit, adding to its mixers or replacing the
        session (the engine's mixer states, rebuilds and reload bookkeeping). The load may wait for a question or
        an open prompt, so the call returns nothing: the completion hears the result exactly once, once the load
        has run, and kMxErrSession when the load was cancelled (its question closed, the program quitting). Without
        one the tree is read into the root as it is (MixerServer::LoadObjectTreeInPlace). */
    std::function<void (juce::XmlElement& tree, uint64_t hardwareId, bool add, std::function<void (int)> loaded)>
        sessionTreeLoader;

    /** Runs a tree load (the function given) inside the insert chains' scopes: one batch of chain rebuilds and,
        when objects are reused (create false), plug-ins switched on at the end. Without one the load runs as it
        is. */
    std::function<void (bool create, const std::function<void()>& load)> treeLoadScope;

    /** Whether objects write their kPropIsolate state into sessions (while the last-used session is written or
        read). Without one: false. */
    std::function<bool()> isolateStateQuery;

    /** Whether a tree load is to stop before its next object (the program is quitting). Without one: false. */
    std::function<bool()> loadAbandonQuery;

    //==============================================================================
    // The root

    /** New handlers of the posted commands each new root accepts. Without one roots accept none. */
    std::function<std::vector<std::unique_ptr<CMxPostCommand>>()> commandMaker;

    /** Loads a session file into the running model (askToSave: ask to save a modified session first). The load may
        wait for the user's answer, so the call returns nothing: the completion hears the result (0 on success)
        exactly once, once the load has run or was cancelled. kPropSessionFile and snapshot recall use it; without
        one such sets do nothing. */
    std::function<void (const juce::File& file, bool askToSave, std::function<void (int)> loaded)> sessionFileLoader;

    /** What a controls-mode change tells the plug-in host (the edit-knob mode its editors receive). Without one
        the plug-ins are not told. */
    std::function<void (int controlsMode)> editKnobModeHandler;

    /** The name of a channel's output destination code for a mixer type (the application's names). Without one
        no destination has a name and a channel's list of destinations is empty. */
    std::function<juce::String (int mixerTypeId, bool stereo, int code)> destinationNamer;

    //==============================================================================
    // The inputs' +48V question during a session reload: the reload leaves the channel's +48V off and the question
    // comes once the reload is over. Without them nothing is asked; without the last the question comes at once.

    std::function<bool()> isSessionLoaded;                               ///< a session was loaded since start
    std::function<bool()> isReloadInProgress;                            ///< a session reload is running
    std::function<bool (CMxBase& input)> wasPhantomOnBeforeReload;       ///< the input had +48V before the reload
    std::function<void (std::function<void()> question)> runAfterReload; ///< runs once no reload runs

    //==============================================================================
    /** Who waits for what: the actions held while a load runs or a prompt is open (MixerServer::RunOrHold). The
        engine's run makes it and it ends with the run; a standalone set has one of its own. */
    std::shared_ptr<HeldWork> heldWork;

    //==============================================================================
    /** What the mixer objects ask of the running engine: replacing the session, adding and removing mixers, the
        connecting notice. Without one MixerSessionControl's defaults stand in (nothing changes). */
    std::shared_ptr<MixerSessionControl> sessionControl;

    //==============================================================================
    // Time (tests step it by hand). Without them the real clocks run and waits sleep.

    std::function<uint32_t()> tickSource;             ///< the tick clock in milliseconds (1/60 s ticks times 16)
    std::function<uint32_t()> millisecondSource;      ///< the framework's 32-bit millisecond counter
    std::function<void (int milliseconds)> rootWait;  ///< the root's pause after a rate change
    std::function<void (int milliseconds)> inputWait; ///< an input's pause after a custom preamp change

    //==============================================================================
    /** Calls visit (name, hook) for every hook above, in declaration order. The one list of the hooks: the check of
        a set for empty hooks walks it, and a test holds it to the members, so a hook added above must be added
        here. */
    template <typename Visitor>
    void ForEachHook (Visitor&& visit) const
    {
        visit ("objectFactory", objectFactory);
        visit ("rootFactory", rootFactory);
        visit ("codeBuiltMixerBuilder", codeBuiltMixerBuilder);
        visit ("sessionTreeLoader", sessionTreeLoader);
        visit ("treeLoadScope", treeLoadScope);
        visit ("isolateStateQuery", isolateStateQuery);
        visit ("loadAbandonQuery", loadAbandonQuery);
        visit ("commandMaker", commandMaker);
        visit ("sessionFileLoader", sessionFileLoader);
        visit ("editKnobModeHandler", editKnobModeHandler);
        visit ("destinationNamer", destinationNamer);
        visit ("isSessionLoaded", isSessionLoaded);
        visit ("isReloadInProgress", isReloadInProgress);
        visit ("wasPhantomOnBeforeReload", wasPhantomOnBeforeReload);
        visit ("runAfterReload", runAfterReload);
        visit ("heldWork", heldWork);
        visit ("sessionControl", sessionControl);
        visit ("tickSource", tickSource);
        visit ("millisecondSource", millisecondSource);
        visit ("rootWait", rootWait);
        visit ("inputWait", inputWait);
    }

    /** The names of the hooks this set leaves empty, in declaration order. */
    juce::StringArray GetMissingHooks() const;

    /** The set in use: the installed one, else a set whose every hook is empty. */
    static const EngineServices& Get();

    /** Installs a complete set in place of the one in use. A set with an empty hook throws std::invalid_argument
        naming every empty hook, and the set in use stays. */
    static void Install (EngineServices services);

    /** Removes the installed set: every hook is empty again. */
    static void Remove();

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True while a set is installed. */
    static bool IsInstalled();
};
