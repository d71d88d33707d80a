#pragma once

#include "model/HeldWork.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <set>
#include <utility>

class CMxBase;

/** The engine layer's part of the mixer server that loads a session into the running mixers and changes the set
    of mixers.

    A session tree that fits the running mixers (the same mixer types in the same order) is read into the
    existing objects and the mixer state stays running, so its changes mark the session modified; one that does
    not fit rebuilds the tree, with the mixer state loading (2) until it is done. While a load runs the server
    remembers which units were online and which inputs had phantom power, so the mixers and inputs can tell a
    reload from a unit that just arrived. Every load ends with the mixer state running while the server runs.

    A load that arrives while a prompt is open (from a pipe client, say, while a question waits for the user)
    is held and runs once the prompt has closed. What one run's loads keep (SessionReloads) and the actions it
    holds (HeldWork, shared with the run's engine services) belong to the run (ServerRun). Message thread only.
*/
namespace MixerServer
{
/** Loads a "mixer_tree" into the running model: add builds new mixers next to the ones there; otherwise the
    session is replaced (an automatic copy of a modified session is written first). A hardware id other than 0
    goes to the last mixer. A session that a newer version saved is confirmed first, before anything changes:
    the question returns at once and the load goes on once it is answered (Cancel changes nothing). A load asked
    for while a prompt is open is queued behind it. So the call returns nothing: loaded hears the load's result
    exactly once, once it has run, and kMxErrSession when it was refused or cancelled (the question declined or
    closed, the queue dropped, a quit). The load upgrades the tree in place, so the tree is changed (a load that
    waits works on a copy). */
void LoadFromSessionXml (juce::XmlElement& tree, uint64_t hardwareId, bool add, std::function<void (int)> loaded);

/** The load itself, once the tree is checked and confirmed: the mixer states, rebuilds and reload bookkeeping.
    Runs at once, asking nothing (MixerServer::ReadObjectTreeInPlace), and answers the tree load's result. */
int ApplySessionXml (juce::XmlElement& tree, uint64_t hardwareId, bool add);

/** Loads the built-in default session of a mixer type for a unit (adding it, or replacing the session) at once,
    also while a prompt is open, and answers the mixer of that hardware id; null when the type has no default
    session or the load failed. A replaced session starts unmodified; an added mixer leaves the modified state as
    it was. */
CMxBase* LoadDefaultSessionForType (int mixerTypeId, uint64_t hardwareId, bool add);

/** Replaces the session by the default session of a mixer type (-1: the type and unit of the running session's
    first unit) for a unit (-1: a free session-only id); units of the old session missing from the new one are
    added again. */
void NewSession (int mixerTypeId, uint64_t hardwareId);

/** Adds a mixer of a type from its default session, with a free session-only id. */
void AddMixer (int mixerTypeId);

/** Removes one mixer: the tree is saved, the mixer's element dropped and the rest loaded again (the remaining
    mixers get new object ids); the session becomes modified. Null does nothing. */
void RemoveMixer (CMxBase* mixer);

/** True when the tree's mixers have the same mixer types, in order, as the root's (at least one; hardware ids
    are not compared). */
bool XmlMatchesCurrentMixers (const juce::XmlElement& tree, CMxBase* root);

/** The (mixer type id, hardware id) pairs of the root's mixers; a type or id still -1 is filled from the first
    mixer, and the mixer first in unit order overrides both. */
void CollectMixers (std::set<std::pair<int, uint64_t>>& mixers, int& mixerTypeId, uint64_t& hardwareId);

/** True while the outermost reload remembers the unit of that hardware id online. */
bool WasHardwareOnlineBeforeReload (uint64_t hardwareId);

/** True while the outermost reload remembers phantom power on for the input. */
bool WasPhantomOnBeforeReload (CMxBase* input);

/** True while a load or mixer removal runs. */
bool IsReloading();

/** With two merged mixers, copies the ADAT inputs of the first into the second (the given mixer) when both
    have the same number of them. */
void SyncMergedMixerInputs (CMxBase* mixer);

/** True when a session was loaded since the server started. */
bool IsSessionLoaded();

/** True when the last load stopped half-way for a quit, or a quit came before any session was in place: the model
    holds part of a session or none, which is not saved. */
bool WasLoadAbandoned();

//==============================================================================
/** Runs the program's own work at once, or, while a prompt is open or a load runs, holds it to run once neither
    does (HeldWork). Work arriving from another process that may replace the session or ask the user itself (loads,
    later launches' command lines) goes through this. True when the work ran at once. */
bool RunWhenModelIsFree (std::function<void()> work);

/** Runs the program's own work at once, or, while a load runs, holds it until the load has ended. A prompt waiting
    for the user does not hold it up. True when the work ran at once. */
bool RunWhenNoLoadRuns (std::function<void()> work);

/** A queue of held work that reads this engine: loads of the run in progress, prompts, the connecting notice, the
    session's replacements and edits. Each run makes one; engine services made outside a run get one of their own. */
std::shared_ptr<HeldWork> MakeHeldWork();

/** Runs a peer's action at once or holds it in the run's HeldWork, where it waits only while it is still what its
    peer asked for: the action hears why when it is dropped or refused instead. The servers carry out their peers'
    sets and posts this way, so a peer's post held by a question holds back nobody else's sets. True when the action
    ran at once. Without engine services an action that would wait is dropped. */
bool RunOrHold (HeldWork::Action action);

/** Drops every action the owner holds, each told why (its peer gave up waiting, say). */
void DropHeldWorkOf (const HeldWork::Owner& owner, const juce::String& why);

/** The number of held actions. */
int GetNumQueuedWork();
} // namespace MixerServer
