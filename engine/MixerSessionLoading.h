#pragma once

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
    is queued and runs once the prompt has closed. Message thread only.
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
    Runs at once and answers the tree load's result. */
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

/** Opens a reload: at the outermost one the online units and the inputs with phantom power are remembered. */
void BeginReloadCapture (CMxBase* root);

/** Ends a reload; the outermost end forgets what was remembered. */
void EndReload();

/** The same question by hardware id. */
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

/** True when the last load stopped half-way for a quit: the model holds part of a session, which is not saved. */
bool WasLoadAbandoned();

/** Forgets what the loads of an earlier run left: an abandoned load, whether a session was loaded, the refusals
    said (the server starting afresh). */
void ForgetEarlierLoads();

//==============================================================================
/** Who handed work in. The work of one owner runs in the order it came; work of different owners never waits
    for each other, so a peer's post held by a question holds back no other peer's sets. Each connection of a peer
    is an owner, which it keeps alive for as long as the connection lasts: work left of an owner that has gone is
    dropped unrun. An empty owner stands for the program itself. */
using ModelWorkOwner = std::weak_ptr<const void>;

/** Runs work at once, or, while a prompt is open, a load runs or earlier work of the same owner waits, queues it
    to run once none of these holds it back. Work arriving from outside that may replace the session or ask the
    user itself (loads, posted commands, later launches' command lines) goes through this. True when the work ran
    at once. Without an owner the work is the program's own. */
bool RunWhenModelIsFree (std::function<void()> work);

/** The same for work of an owner. */
bool RunWhenModelIsFree (const ModelWorkOwner& owner, std::function<void()> work);

/** Runs work at once, or, while a load runs or earlier work of the same owner waits in the queue, queues it behind
    that work. A prompt waiting for the user does not hold it up, nor does other owners' work: the servers carry out
    clients' sets this way, so they are answered while a question is on screen. True when the work ran at once. */
bool RunWhenNoLoadRuns (std::function<void()> work);

/** The same for work of an owner. */
bool RunWhenNoLoadRuns (const ModelWorkOwner& owner, std::function<void()> work);

/** The number of queued pieces of work. */
int GetNumQueuedWork();

/** Drops every queued piece of work unrun: the server's stop ends what waited for its run. */
void ForgetQueuedWork();
} // namespace MixerServer
