#include "engine/MixerSessionLoading.h"

#include "engine/MixerServer.h"
#include "engine/SessionFileManager.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "model/CMxObjectFactory.h"
#include "model/CMxXmlValue.h"
#include "model/GlobalSettings.h"
#include "model/MixerFactory.h"
#include "model/MixerSessionXml.h"
#include "model/SessionLimits.h"
#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/MixerServerDevices.h"
#include "platform/events/OnceCompletion.h"
#include "platform/log/ProgramLog.h"
#include "platform/prompt/PromptService.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr uint64_t kAnyHardwareId = ~uint64_t { 0 };

// What the outermost reload remembers of the model it replaces, and what the loads of one run have done; touched
// only on the message thread. Each start of the server begins it afresh.
struct ReloadState
{
    int depth = 0;
    std::set<uint64_t> onlineUnits;
    std::set<std::pair<uint64_t, int>> phantomInputs;
    bool sessionLoaded = false;
    bool abandoned = false;
    uint64_t unitsChangeSaid = ~uint64_t { 0 }; // the refusal of an added mixer last said
    juce::String excessSaid;
};

ReloadState& reloadState()
{
    static ReloadState state;
    return state;
}

// A unit that would make one mixer too many is tried again at every device check while the units stay as they
// are: the refusal of an added mixer is said once per change of the units.
void sayRefused (const juce::String& excess, bool add)
{
    if (add)
    {
        auto& said = reloadState();
        const auto unitsChange = MixerServer::GetDeviceList().GetChangeCount();

        if (unitsChange == said.unitsChangeSaid && excess == said.excessSaid)
            return;

        said.unitsChangeSaid = unitsChange;
        said.excessSaid = excess;
    }

    ProgramLog::error ("ERROR: session refused: " + excess);
}

/** Work that waits until no load runs, and, for work that may replace the session or ask the user itself, until no
    prompt is open either. Each piece has an owner (a peer's connection, or the program itself): the pieces of one
    owner run in the order they came, and no piece waits for another owner's, so one peer's post held by a question
    holds back nobody else's sets. A piece whose owner has gone is dropped unrun. JUCE frees the queue with its
    other singletons when the message loop shuts down; work handed in afterwards (a client still sending while the
    program quits, or a later start of the loop in the same process) gets a fresh queue. */
class ModelWorkQueue : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    ~ModelWorkQueue() override { clearSingletonInstance(); }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ModelWorkQueue)

    static ModelWorkQueue& get() { return *getInstance(); }

    static bool canRun (bool waitsForPrompts)
    {
        return reloadState().depth == 0 && ! (waitsForPrompts && PromptService::isShowingPrompt());
    }

    /** True when the owner (null: the program) has no pieces waiting here. */
    bool isFree (const MixerServer::ModelWorkOwner& owner) const
    {
        return std::none_of (pending.begin(), pending.end(), [&] (const Piece& piece) { return piece.of (owner); });
    }

    void add (std::function<void()> work, const MixerServer::ModelWorkOwner& owner, bool waitsForPrompts)
    {
        pending.push_back ({ std::move (work), owner, waitsForPrompts });
        startTimer (50);
    }

    int size() const { return (int) pending.size(); }

    /** Drops every piece unrun. A piece let go of may hand in work again as it goes: that work waits afresh. */
    void clear()
    {
        stopTimer();
        const auto dropped = std::exchange (pending, {});
    }

    /** True for an owner that was given and has gone: its work is not run. */
    static bool hasGone (const MixerServer::ModelWorkOwner& owner) { return isOwned (owner) && owner.expired(); }

private:
    struct Piece
    {
        std::function<void()> work;
        MixerServer::ModelWorkOwner owner;
        bool waitsForPrompts;

        bool of (const MixerServer::ModelWorkOwner& other) const
        {
            return ! owner.owner_before (other) && ! other.owner_before (owner);
        }
    };

    static bool isOwned (const MixerServer::ModelWorkOwner& owner) { return ! Piece { {}, {}, false }.of (owner); }

    void timerCallback() override
    {
        // Each piece may open a prompt of its own, or hand in more work: the queue is looked at again after each.
        while (runNext())
        {
        }

        if (pending.empty())
            stopTimer();
    }

    // Drops the pieces of owners that have gone, then runs the first piece that nothing holds back: neither a
    // load, nor an open prompt for a piece that waits for prompts, nor an earlier piece of the same owner.
    bool runNext()
    {
        dropGoneOwners();
        std::vector<MixerServer::ModelWorkOwner> held;

        for (auto it = pending.begin(); it != pending.end(); ++it)
        {
            if (std::any_of (held.begin(), held.end(), [&] (const auto& owner) { return it->of (owner); }))
                continue;

            if (! canRun (it->waitsForPrompts))
            {
                held.push_back (it->owner);
                continue;
            }

            auto piece = std::move (*it);
            pending.erase (it);
            piece.work();
            return true;
        }

        return false;
    }

    void dropGoneOwners()
    {
        std::vector<Piece> gone; // let go of once the queue is consistent again

        for (auto it = pending.begin(); it != pending.end();)
        {
            if (hasGone (it->owner))
            {
                gone.push_back (std::move (*it));
                it = pending.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    std::deque<Piece> pending;
};

JUCE_IMPLEMENT_SINGLETON (ModelWorkQueue)

CMxRoot* getRoot()
{
    return dynamic_cast<CMxRoot*> (MixerServer::GetRoot());
}

void setMixerState (int state)
{
    if (auto* root = MixerServer::GetRoot())
        (void) root->SetIntValue (kPropMixerState, state, 0);
}

int getMixerState()
{
    auto* root = MixerServer::GetRoot();
    return root != nullptr ? root->GetIntValue (kPropMixerState) : kMixerStateEmpty;
}

// The mixers of the root in child order (a root's FindChild answers mixers by unit order).
std::vector<CMxBase*> mixersByPosition (CMxBase* root)
{
    std::vector<CMxBase*> mixers;

    if (root != nullptr)
        for (int i = 0, n = root->NumChildrenOfType (kMixer); i < n; ++i)
            mixers.push_back (root->CMxBase::FindChild (kMixer, i));

    return mixers;
}

int defaultMixerTypeId()
{
    auto* manager = SessionFileManager::GetApplicationManager();
    return manager != nullptr ? manager->GetDefaultMixerTypeId() : 3;
}

void autoSave()
{
    if (auto* manager = SessionFileManager::GetApplicationManager())
        manager->AutoSave();
}

// The text of the last "property" child of an element with that property's name; the default when none.
juce::String lastPropertyText (const juce::XmlElement& element, int propertyId, const juce::String& fallback)
{
    auto text = fallback;
    const auto name = MixerServer::GetPropertyName (propertyId);

    for (const auto* property : element.getChildWithTagNameIterator ("property"))
        if (property->getStringAttribute ("id") == name)
            text = property->getAllSubText().trim();

    return text;
}

// The mixer elements of a tree's root object.
int countMixers (const juce::XmlElement& tree)
{
    int count = 0;

    if (const auto* rootElement = tree.getChildByName ("mixer_object"))
        for (const auto* element : rootElement->getChildWithTagNameIterator ("mixer_object"))
            if (CMxBase::XmlObjectTypeOf (*element) == kMixer)
                ++count;

    return count;
}

// The check a rebuilding load makes before the running tree is cleared, so a tree that cannot be read leaves the
// running session as it was.
int checkTreeBeforeRebuild (const juce::XmlElement& tree)
{
    const auto version = CMxXmlValue::IntAttribute (tree, "version", 0);
    return (version == 1 || version == 2) && tree.getChildByName ("mixer_object") != nullptr ? kMxSuccess
                                                                                             : kMxErrSession;
}

// Whether a load may begin: not once a quit was asked for, and not for a session holding more than real units have
// or a number that does not read (said why), so no part of it becomes a value.
bool mayLoad (const juce::XmlElement& tree, bool add)
{
    if (MixerServer::GetRoot() == nullptr || MixerServer::ShouldAbandonLoad())
        return false;

    auto excess = SessionLimits::FindExcess (tree);

    if (excess.isEmpty() && add
        && MixerServer::GetRoot()->NumChildrenOfType (kMixer) + countMixers (tree) > SessionLimits::kMostMixers)
        excess = "more than " + juce::String (SessionLimits::kMostMixers) + " mixers";

    if (excess.isEmpty())
        excess = CMxXmlValue::FindMalformedNumber (tree);

    if (excess.isNotEmpty())
        sayRefused (excess, add);

    return excess.isEmpty();
}

// Whether a session a newer version saved is to be confirmed before the load begins (once per load: the tree
// load does not ask again).
bool needsNewerSessionQuestion (const juce::XmlElement& tree)
{
    const auto* element = tree.getChildByName ("mixer_object");
    auto* factory = CMxObjectFactory::Get();

    return CMxXmlValue::IntAttribute (tree, "version", 0) == 2 && element != nullptr && factory != nullptr
           && MixerServer::GetWarnNewerVersion()
           && CMxBase::XmlHasNewerVersion (*element, CMxBase::XmlObjectTypeOf (*element), *factory);
}

void applyMonitorLevels (CMxBase* root)
{
    const auto level = (float) GlobalSettings::getInstance()->GetCRMonitorLevel();

    for (auto* mixer : mixersByPosition (root))
        for (int i = 0, n = mixer->NumChildrenOfType (kOutput); i < n; ++i)
            if (auto* output = mixer->FindChild (kOutput, i); output->GetIntValue (kPropIOType) == kMonitorIOType)
                (void) output->SetFloatValue (kPropCRMonitorLevel, level, 0);
}

// After a load the model takes edits again: the mixer state is running (a load that left no mixer at all is
// followed by a new session), so later changes still mark the session modified.
void endLoadRunning()
{
    auto* root = MixerServer::GetRoot();

    if (root == nullptr || ! MixerServer::IsRunning() || getMixerState() == kMixerStateRunning)
        return;

    if (root->NumChildrenOfType (kMixer) == 0)
        MixerServer::NewSession (defaultMixerTypeId(), kAnyHardwareId);

    setMixerState (kMixerStateRunning);
}
} // namespace

//==============================================================================
void MixerServer::LoadFromSessionXml (juce::XmlElement& tree, uint64_t hardwareId, bool add,
                                      std::function<void (int)> loaded)
{
    const OnceCompletion<int> done (std::move (loaded), kMxErrSession);

    // A load arriving while a prompt waits for the user runs after it, not half-way through the work that asked.
    if (PromptService::isShowingPrompt())
    {
        auto copy = std::make_shared<juce::XmlElement> (tree);
        RunWhenModelIsFree ([copy, hardwareId, add, done] { LoadFromSessionXml (*copy, hardwareId, add, done); });
        return;
    }

    if (! mayLoad (tree, add))
        return done (kMxErrSession);

    if (add || ! needsNewerSessionQuestion (tree))
        return done (ApplySessionXml (tree, hardwareId, add));

    // A session a newer version saved is confirmed before anything changes; the load goes on once the user has
    // answered, and Cancel (or a quit meanwhile) leaves the session as it was. Meanwhile the units stay followed,
    // clients' sets are carried out and other loads wait.
    SetWarnNewerVersion (false);
    auto copy = std::make_shared<juce::XmlElement> (tree);
    AskToLoadNewerSession (
        [copy, hardwareId, done] (bool ok)
        {
            const auto result = ok && GetRoot() != nullptr && ! ShouldAbandonLoad()
                                    ? ApplySessionXml (*copy, hardwareId, false)
                                    : (int) kMxErrSession;
            SetWarnNewerVersion (true);
            done (result);
        });
}

int MixerServer::ApplySessionXml (juce::XmlElement& tree, uint64_t hardwareId, bool add)
{
    auto* root = GetRoot();

    if (root == nullptr)
        return kMxErrSession;

    auto& reload = reloadState();
    bool rebuilding = false;
    int result = kMxSuccess;

    if (add)
    {
        ++reload.depth;
        setMixerState (kMixerStateLoading);
        rebuilding = true;
    }
    else
    {
        autoSave();
        ++reload.depth;
        BeginReloadCapture (root);

        if (! XmlMatchesCurrentMixers (tree, root))
        {
            result = checkTreeBeforeRebuild (tree);

            if (result == kMxSuccess)
            {
                setMixerState (kMixerStateLoading);
                ResetRoot();
                rebuilding = true;
            }
        }
    }

    if (result == kMxSuccess)
    {
        result = LoadObjectTreeInPlace (root, &tree, rebuilding);
        reload.abandoned = result != kMxSuccess && ShouldAbandonLoad();
    }

    if (auto* mixerRoot = getRoot())
        mixerRoot->FixMultiUnitOrder();

    if (result == kMxSuccess)
    {
        const auto mixers = mixersByPosition (root);

        // A mixer refuses an id only when no session-only id is left free; the session is loaded all the same.
        if (hardwareId != 0 && ! mixers.empty())
            (void) mixers.back()->SetInt64Value (kPropDeviceHwID, (int64_t) hardwareId, 0);

        applyMonitorLevels (root);
    }

    if (auto* undo = GetUndoManager())
        undo->clearUndoHistory();

    if (IsRunning() && rebuilding && result == kMxSuccess)
        setMixerState (kMixerStateRunning);

    if (reload.depth == 1)
        endLoadRunning();

    reload.sessionLoaded = true;
    EndReload();
    return result;
}

CMxBase* MixerServer::LoadDefaultSessionForType (int mixerTypeId, uint64_t hardwareId, bool add)
{
    // The program's own session has nothing to confirm, so it loads at once, also while a prompt is open.
    const auto document = ParseSessionText (MixerFactory::getInstance()->GetDefaultSession (mixerTypeId));
    auto* tree = document != nullptr ? document->getChildByName ("mixer_tree") : nullptr;

    if (tree == nullptr || ! mayLoad (*tree, add) || ApplySessionXml (*tree, hardwareId, add) != kMxSuccess)
        return nullptr;

    auto* root = getRoot();

    if (root == nullptr)
        return nullptr;

    // A replaced session starts unmodified; a mixer added to a modified session leaves it modified.
    if (! add)
        root->SetDirty (false);

    return root->FindMixerByHwID (hardwareId);
}

void MixerServer::CollectMixers (std::set<std::pair<int, uint64_t>>& mixers, int& mixerTypeId, uint64_t& hardwareId)
{
    for (auto* mixer : CMxBase::ChildrenOf (GetRoot(), kMixer))
    {
        const auto type = mixer->GetIntValue (kPropMixerTypeId);
        const auto id = CMxMixer::HardwareIdOf (mixer);

        if (mixerTypeId == -1)
            mixerTypeId = type;

        if (hardwareId == kAnyHardwareId)
            hardwareId = id;

        if (mixer->GetIntValue (kPropMultiUnitOrder) == 0)
        {
            mixerTypeId = type;
            hardwareId = id;
        }

        mixers.insert ({ type, id });
    }
}

void MixerServer::NewSession (int mixerTypeId, uint64_t hardwareId)
{
    std::set<std::pair<int, uint64_t>> previous;

    if (mixerTypeId == -1)
        CollectMixers (previous, mixerTypeId, hardwareId);

    autoSave();
    setMixerState (kMixerStateLoading);

    if (auto* root = getRoot(); root != nullptr && mixerTypeId != -1)
    {
        if (hardwareId == kAnyHardwareId)
            hardwareId = root->FindUnusedHwID();

        LoadDefaultSessionForType (mixerTypeId, hardwareId, false);

        if (previous.size() > 1 && (int) previous.size() != root->GetMixerCount())
            for (const auto& [type, id] : previous)
                if (root->FindMixerByHwID (id) == nullptr)
                    LoadDefaultSessionForType (type, id, true);
    }

    if (IsRunning())
        setMixerState (kMixerStateRunning);
}

void MixerServer::AddMixer (int mixerTypeId)
{
    setMixerState (kMixerStateLoading);
    LoadDefaultSessionForType (mixerTypeId, kAnyHardwareId, true);

    if (IsRunning())
        setMixerState (kMixerStateRunning);
}

void MixerServer::RemoveMixer (CMxBase* mixer)
{
    auto* root = GetRoot();

    if (mixer == nullptr || root == nullptr)
        return;

    const auto position = mixer->GetRelativeIndex();
    const auto tree = SaveObjectTreeToXml (root);

    if (tree == nullptr)
        return;

    auto* rootElement = tree->getChildByName ("mixer_object");

    if (rootElement == nullptr || CMxBase::XmlObjectTypeOf (*rootElement) != kRoot)
        return;

    int count = 0;

    for (auto* element : rootElement->getChildWithTagNameIterator ("mixer_object"))
    {
        if (CMxBase::XmlObjectTypeOf (*element) != kMixer || count++ != position)
            continue;

        ++reloadState().depth;
        BeginReloadCapture (root);
        setMixerState (kMixerStateLoading);
        ResetRoot();
        rootElement->removeChildElement (element, true);
        ApplySessionXml (*tree, 0, false);

        if (auto* mixerRoot = getRoot())
        {
            mixerRoot->FixMultiUnitOrder();
            mixerRoot->SetDirty (true);
        }

        EndReload();
        break;
    }
}

bool MixerServer::XmlMatchesCurrentMixers (const juce::XmlElement& tree, CMxBase* root)
{
    std::vector<int> sessionTypes;

    if (CMxXmlValue::IntAttribute (tree, "version", 0) == 2)
        if (const auto* rootElement = tree.getChildByName ("mixer_object"))
            for (const auto* element : rootElement->getChildWithTagNameIterator ("mixer_object"))
                if (CMxBase::XmlObjectTypeOf (*element) == kMixer)
                    sessionTypes.push_back (
                        CMxXmlValue::ParseInt (lastPropertyText (*element, kPropMixerTypeId, "-1")).value_or (-1));

    std::vector<int> runningTypes;

    for (auto* mixer : CMxBase::ChildrenOf (root, kMixer))
        runningTypes.push_back (mixer->GetIntValue (kPropMixerTypeId));

    if (sessionTypes.empty() || sessionTypes.size() != runningTypes.size())
        return false;

    for (size_t i = 0; i < sessionTypes.size(); ++i)
        if (sessionTypes[i] == -1 || runningTypes[i] == -1 || sessionTypes[i] != runningTypes[i])
            return false;

    return true;
}

//==============================================================================
void MixerServer::BeginReloadCapture (CMxBase* root)
{
    auto& reload = reloadState();

    if (reload.depth != 1)
        return;

    reload.onlineUnits.clear();
    reload.phantomInputs.clear();

    for (auto* mixer : mixersByPosition (root))
    {
        const auto id = CMxMixer::HardwareIdOf (mixer);

        if (mixer->GetBoolValue (kPropDeviceOnline))
            reload.onlineUnits.insert (id);

        for (int i = 0, n = mixer->NumChildrenOfType (kInput); i < n; ++i)
            if (auto* input = mixer->FindChild (kInput, i); input->GetBoolValue (kProp48VEnable))
                reload.phantomInputs.insert ({ id, input->GetIntValue (kPropParentRelativeIndex) });
    }
}

void MixerServer::EndReload()
{
    auto& reload = reloadState();

    if (reload.depth <= 0)
        return;

    if (--reload.depth == 0)
    {
        reload.onlineUnits.clear();
        reload.phantomInputs.clear();
    }
}

bool MixerServer::WasHardwareOnlineBeforeReload (uint64_t hardwareId)
{
    return reloadState().onlineUnits.count (hardwareId) > 0;
}

bool MixerServer::WasPhantomOnBeforeReload (CMxBase* input)
{
    const auto& phantom = reloadState().phantomInputs;

    if (input == nullptr || phantom.empty())
        return false;

    auto* mixer = FindObjectById (input->GetParentId());

    if (mixer == nullptr)
        return false;

    return phantom.count ({ CMxMixer::HardwareIdOf (mixer), input->GetIntValue (kPropParentRelativeIndex) }) > 0;
}

bool MixerServer::IsReloading()
{
    return reloadState().depth > 0;
}

bool MixerServer::IsSessionLoaded()
{
    return reloadState().sessionLoaded;
}

bool MixerServer::WasLoadAbandoned()
{
    return reloadState().abandoned;
}

void MixerServer::ForgetEarlierLoads()
{
    jassert (reloadState().depth == 0); // no load runs between two runs of the server
    reloadState() = {};
}

void MixerServer::SyncMergedMixerInputs (CMxBase* mixer)
{
    auto* root = GetRoot();

    if (root == nullptr || mixer == nullptr || root->NumChildrenOfType (kMixer) != 2
        || root->FindChild (kMixer, 1) != mixer || ! root->GetBoolValue (kPropMixMerge))
        return;

    const auto adatInputs = [] (CMxBase* m)
    {
        std::vector<CMxBase*> inputs;

        for (int i = 0, n = m->NumChildrenOfType (kInput); i < n; ++i)
            if (auto* input = m->FindChild (kInput, i); input->GetIntValue (kPropIOType) == kAdatIOType)
                inputs.push_back (input);

        return inputs;
    };

    const auto from = adatInputs (root->FindChild (kMixer, 0));
    const auto to = adatInputs (mixer);

    if (from.size() != to.size())
        return;

    for (size_t i = 0; i < from.size(); ++i)
        if (const auto element = from[i]->SaveToXml())
            to[i]->LoadFromXml (*element, false);
}

//==============================================================================
namespace
{
bool runOrQueue (std::function<void()> work, const MixerServer::ModelWorkOwner& owner, bool waitsForPrompts)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (work == nullptr || ModelWorkQueue::hasGone (owner))
        return false;

    auto& queue = ModelWorkQueue::get();

    if (ModelWorkQueue::canRun (waitsForPrompts) && queue.isFree (owner))
    {
        work();
        return true;
    }

    queue.add (std::move (work), owner, waitsForPrompts);
    return false;
}
} // namespace

bool MixerServer::RunWhenModelIsFree (std::function<void()> work)
{
    return runOrQueue (std::move (work), {}, true);
}

bool MixerServer::RunWhenModelIsFree (const ModelWorkOwner& owner, std::function<void()> work)
{
    return runOrQueue (std::move (work), owner, true);
}

bool MixerServer::RunWhenNoLoadRuns (std::function<void()> work)
{
    return runOrQueue (std::move (work), {}, false);
}

bool MixerServer::RunWhenNoLoadRuns (const ModelWorkOwner& owner, std::function<void()> work)
{
    return runOrQueue (std::move (work), owner, false);
}

void MixerServer::ForgetQueuedWork()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (auto* queue = ModelWorkQueue::getInstanceWithoutCreating())
        queue->clear();
}

int MixerServer::GetNumQueuedWork()
{
    const auto* queue = ModelWorkQueue::getInstanceWithoutCreating();
    return queue != nullptr ? queue->size() : 0;
}
