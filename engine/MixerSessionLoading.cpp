#include "engine/MixerSessionLoading.h"

#include "engine/MixerServer.h"
#include "engine/ServerRun.h"
#include "engine/SessionFileManager.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "model/CMxObjectFactory.h"
#include "model/CMxXmlValue.h"
#include "model/EngineServices.h"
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
#include <memory>
#include <utility>
#include <vector>

namespace
{
constexpr uint64_t kAnyHardwareId = ~uint64_t { 0 };

// The bookkeeping of the run's loads; null between runs.
SessionReloads* reloads()
{
    auto* run = ServerRun::current().get();
    return run != nullptr ? &run->reloads : nullptr;
}

// A unit that would make one mixer too many is tried again at every device check while the units stay as they
// are: the refusal of an added mixer is said once per change of the units.
void sayRefused (const juce::String& excess, bool add)
{
    if (auto* said = reloads(); add && said != nullptr)
    {
        const auto unitsChange = MixerServer::GetDeviceList().GetChangeCount();

        if (unitsChange == said->unitsChangeSaid && excess == said->excessSaid)
            return;

        said->unitsChangeSaid = unitsChange;
        said->excessSaid = excess;
    }

    ProgramLog::error ("ERROR: session refused: " + excess);
}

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
    if (MixerServer::GetRoot() == nullptr)
        return false;

    // A quit before any session was in place leaves the model without one: it is given up as a load cut short,
    // so no file that was not loaded is set aside or replaced by what the model holds.
    if (MixerServer::ShouldAbandonLoad())
    {
        if (auto* reload = reloads(); reload != nullptr && ! reload->sessionLoaded)
            reload->abandoned = true;

        return false;
    }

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

    if (! needsNewerSessionQuestion (tree))
        return done (ApplySessionXml (tree, hardwareId, add));

    // A session a newer version saved is confirmed before anything changes; the load goes on once the user has
    // answered, and Cancel (or a quit meanwhile) leaves the session as it was. Meanwhile the units stay followed,
    // clients' sets are carried out and other loads wait.
    SetWarnNewerVersion (false);
    auto copy = std::make_shared<juce::XmlElement> (tree);
    AskToLoadNewerSession (
        [copy, hardwareId, add, done] (bool ok)
        {
            const auto result = ok && GetRoot() != nullptr && ! ShouldAbandonLoad()
                                    ? ApplySessionXml (*copy, hardwareId, add)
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

    // A load into a root that no run of the server holds (a model built on its own) keeps its bookkeeping for
    // itself: there is no run for it to tell.
    SessionReloads ownReloads;
    auto* reload = reloads();

    if (reload == nullptr)
        reload = &ownReloads;

    // A replacement counts from its start, so work asked for while it runs aims at the session it makes.
    if (! add)
    {
        autoSave();
        reload->countReplacement();
    }

    const SessionReloads::Scope scope (*reload, add ? nullptr : root);
    bool rebuilding = add;
    int result = kMxSuccess;

    if (add)
    {
        setMixerState (kMixerStateLoading);
    }
    else if (! XmlMatchesCurrentMixers (tree, root))
    {
        result = checkTreeBeforeRebuild (tree);

        if (result == kMxSuccess)
        {
            setMixerState (kMixerStateLoading);
            ResetRoot();
            rebuilding = true;
        }
    }

    if (result == kMxSuccess)
    {
        result = ReadObjectTreeInPlace (root, &tree, rebuilding);
        reload->abandoned = result != kMxSuccess && ShouldAbandonLoad();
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

    if (scope.isOutermost())
        endLoadRunning();

    reload->sessionLoaded = true;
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

        auto* reload = reloads();

        if (reload == nullptr)
            return;

        const SessionReloads::Scope scope (*reload, root);
        setMixerState (kMixerStateLoading);
        ResetRoot();
        rootElement->removeChildElement (element, true);
        ApplySessionXml (*tree, 0, false);

        if (auto* mixerRoot = getRoot())
        {
            mixerRoot->FixMultiUnitOrder();
            mixerRoot->SetDirty (true);
        }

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
bool MixerServer::WasHardwareOnlineBeforeReload (uint64_t hardwareId)
{
    const auto* reload = reloads();
    return reload != nullptr && reload->wasOnlineBefore (hardwareId);
}

bool MixerServer::WasPhantomOnBeforeReload (CMxBase* input)
{
    const auto* reload = reloads();
    auto* mixer = input != nullptr && reload != nullptr ? FindObjectById (input->GetParentId()) : nullptr;

    return mixer != nullptr
           && reload->wasPhantomOnBefore (CMxMixer::HardwareIdOf (mixer),
                                          input->GetIntValue (kPropParentRelativeIndex));
}

bool MixerServer::IsReloading()
{
    const auto* reload = reloads();
    return reload != nullptr && reload->isReloading();
}

bool MixerServer::IsSessionLoaded()
{
    const auto* reload = reloads();
    return reload != nullptr && reload->sessionLoaded;
}

bool MixerServer::WasLoadAbandoned()
{
    const auto* reload = reloads();
    return reload != nullptr && reload->abandoned;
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
            to[i]->LoadFromXmlInPlace (*element, false, {});
}

//==============================================================================
std::shared_ptr<HeldWork> MixerServer::MakeHeldWork()
{
    return std::make_shared<HeldWork> (HeldWork::Model {
        [] (bool waitsForPrompts) -> juce::String
        {
            if (IsReloading())
                return "a session load runs";

            if (! waitsForPrompts || ! PromptService::isShowingPrompt())
                return {};

            return IsConnectingToHardware() ? "the notice \"Connecting to Tolvane...\" is open"
                                            : "a question is open in the mixer window";
        },
        []
        {
            const auto* reload = reloads();
            return reload != nullptr ? reload->getReplacementCount() : uint64_t { 0 };
        },
        [] { return GetSessionEditCount(); }, [] { return juce::Time::getMillisecondCounterHiRes(); } });
}

namespace
{
bool runOrHold (HeldWork::Action action)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (const auto& held = EngineServices::Get().heldWork)
        return held->submit (std::move (action));

    // Without engine services nothing loads and nothing holds work: only a prompt can stand in its way.
    if (action.run != nullptr && ! (action.waitsForPrompts && PromptService::isShowingPrompt()))
    {
        action.run();
        return true;
    }

    if (action.dropped)
        action.dropped ("the mixer is not running");

    return false;
}
} // namespace

bool MixerServer::RunWhenModelIsFree (std::function<void()> work)
{
    return runOrHold ({ std::move (work), {}, {}, {}, true, {}, false });
}

bool MixerServer::RunWhenNoLoadRuns (std::function<void()> work)
{
    return runOrHold ({ std::move (work), {}, {}, {}, false, {}, false });
}

bool MixerServer::RunOrHold (HeldWork::Action action)
{
    return runOrHold (std::move (action));
}

void MixerServer::DropHeldWorkOf (const HeldWork::Owner& owner, const juce::String& why)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (const auto& held = EngineServices::Get().heldWork)
        held->dropActionsOf (owner, why);
}

int MixerServer::GetNumQueuedWork()
{
    const auto& held = EngineServices::Get().heldWork;
    return held != nullptr ? held->size() : 0;
}
