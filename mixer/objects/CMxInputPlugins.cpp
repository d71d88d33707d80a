// The input's channel plug-in in slot 0, its custom preamp with the host interface the preamp works through,
// clearing the input's plug-ins and the delay-compensation warning.

#include "mixer/plugins/CMxEffectRootRequests.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxInputTables.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/CMxPropertyTable.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "model/EngineServices.h"
#include "platform/prompt/PromptService.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstring>

namespace
{
// The impedance the stock preamp starts at when a custom preamp leaves.
constexpr int32_t stockPreampImpedance = 9200;

// The values a custom preamp sets through its host interface that are sent even when unchanged.
bool isForcedPreampValue (int propertyId) noexcept
{
    switch (propertyId)
    {
        case kPropGainTapered:
        case kPropPreampOutputLevelTapered:
        case kPropPreampCleanOutputLevelTapered:
        case kPropPreampInputPGAGain:
        case kPropPreampInputMeterOffset:
        case kPropPreampGainDisplay:
        case kPropPreampOutputLevelDisplay:
        case kPropPreampCleanOutputLevelDisplay:
        case kPropPreampInputKnobSteps: return true;
        default: return false;
    }
}
} // namespace

// Blocks the calling thread with a JUCE sleep unless EngineServices supplies an inputWait
// function, which then gets the milliseconds instead.
void CMxInput::Wait (int milliseconds)
{
    if (const auto& wait = EngineServices::Get().inputWait)
        wait (milliseconds);
    else
        juce::Thread::sleep (milliseconds);
}

//==============================================================================
void CMxInput::UpdateChannelPlugin (bool ignoreCustom)
{
    // ClearPlugins sets this flag while it takes the custom preamp away, so that no new plug-in is
    // put into the slot it has just emptied.
    if (resetInProgress)
        return;

    // The custom kind needs four things at once: an input with a preamp, a custom preamp set, its
    // power on and ignoreCustom false. With a custom preamp set but its power 0, for example, the
    // result is kMicPlugin.
    const bool preamp = HasPreamp();
    const int kind = ! preamp                                                              ? kLinePlugin
                     : customPreamp != nullptr && ! ignoreCustom && customPreampPower != 0 ? kCustomPreampPlugin
                                                                                           : kMicPlugin;

    // When the kind has not changed, the plug-in in the slot stays where it is and the input is
    // only stopped and rebuilt.
    if (kind == channelPluginKind)
    {
        Stop();
        Rebuild();
        return;
    }

    // At most one of these two is true, because equal kinds have already returned above.
    const bool entering = kind == kCustomPreampPlugin;
    const bool leaving = channelPluginKind == kCustomPreampPlugin;

    if (entering)
    {
        // A gain restore still waiting from an earlier departure would otherwise set the gain
        // while the custom preamp is in the slot.
        pendingGainRestore = false;
        (void) SetFloatValue (kPropPreampInputPGAGain, 0.0f, EditModeFlags::kForce);
        Wait (CMxInputTables::customPreampPauseMs);
    }

    if (leaving)
        (void) SetIntValue (kPropPreampSelectedParam, 0, 0);

    // Entering moves the input's own instance into the slot, which leaves ownedCustomPreamp empty;
    // customPreamp keeps pointing at the same plug-in without owning it.
    auto instance =
        entering ? std::move (ownedCustomPreamp) : MixerPluginManager::getInstance()->CreateChannelPlugin (kind);
    auto* installed = instance.get();

    auto& graph = GetGraph();
    // The earlier value is put back afterwards instead of false, so a caller that had already
    // suppressed the notices keeps them suppressed.
    const auto suppressed = graph.suppressChainNotices;
    graph.suppressChainNotices = true;
    auto previous = SetSlotPlugin (std::move (instance), 0, true, ! entering);
    graph.suppressChainNotices = suppressed;

    // The custom preamp leaving the slot stays the input's; a stock plug-in leaving it is no longer needed.
    if (previous != nullptr)
    {
        if (previous.get() == customPreamp)
            ownedCustomPreamp = std::move (previous);
        else
            MixerPluginManager::DeletePlugin (std::move (previous));
    }

    // The line plug-in serves every input without a preamp; its first parameter is 1 for
    // kLineIOType and 0 for the other types.
    if (kind == kLinePlugin && installed != nullptr)
        SetFirstParameterValue (*installed, ioType == kLineIOType ? 1.0f : 0.0f);

    channelPluginKind = kind;

    if (leaving)
    {
        // The gain is not set here: ApplyPendingGainRestore sets it later from
        // rememberedPreampGain, unless the custom preamp enters again first.
        pendingGainRestore = true;
        FollowPendingWork();
        (void) SetIntValue (kPropImpedance, stockPreampImpedance, 0);
    }

    EnableSlot (0);

    // This pointer only refers to the plug-in; ownership went to the slot. It is null when no
    // instance could be had, and then the exists and power values are 0.
    channelPlugin = installed;
    channelPluginName = GetPluginName (installed);
    channelPluginExists = channelPluginPower = installed != nullptr ? 1 : 0;
}

// Hands ownership of the custom preamp to the caller from whichever place holds it:
// ownedCustomPreamp while it is out of use, or slot 0 while it is the channel plug-in. A plug-in
// found in neither gives null.
PluginInstancePtr CMxInput::TakeCustomPreamp (juce::AudioPluginInstance* plugin)
{
    if (plugin == nullptr)
        return nullptr;

    if (ownedCustomPreamp.get() == plugin)
        return std::move (ownedCustomPreamp);

    if (GetSlotPlugin (0) == plugin)
        return ClearSlot (0, true, true);

    return nullptr;
}

int CMxInput::SetCustomPreamp (juce::AudioPluginInstance* plugin)
{
    // This test must come before the pointer below takes ownership. Setting the current preamp
    // again would otherwise give it a second owner, and the steps that remove the previous preamp
    // would delete the very plug-in being assigned.
    if (plugin != nullptr && plugin == customPreamp)
        return kMxSuccess;

    // From here the method owns the plug-in: it either ends up in ownedCustomPreamp or is deleted.
    PluginInstancePtr assigned (plugin);
    auto* previous = customPreamp;

    // The stock preamp comes back before the previous custom preamp goes.
    if (previous != nullptr)
    {
        // customPreamp must still be set during this call. UpdateChannelPlugin compares the
        // plug-in leaving the slot with it and keeps a match in ownedCustomPreamp, where
        // TakeCustomPreamp then finds it; with the pointer cleared first, the plug-in would be
        // deleted as a stock one.
        UpdateChannelPlugin (true);
        auto taken = TakeCustomPreamp (previous);
        customPreamp = nullptr;
        DeletePlugin (taken.release());
    }

    int result = kMxSuccess;

    if (assigned == nullptr)
    {
        customPreampName.clear();
        customPreampExists = customPreampPower = 0;

        // With a previous custom preamp the channel plug-in was already updated above, so this
        // runs only when there was none.
        if (previous == nullptr)
            UpdateChannelPlugin (false);

        CMxEffectRootRequests::RequestDelayCompCheckOfRoot();
        CMxEffectRootRequests::RequestLatencyPassOfRoot();
    }
    else
    {
        // The plug-in is offered the host interface before any member refers to it, so a refusal
        // leaves nothing to undo except what the previous preamp left behind.
        if (OfferPreampInterface (*assigned, preampHost))
        {
            customPreampName = GetPluginName (assigned.get());
            customPreampExists = 1;
            // A new custom preamp starts switched off. It waits in ownedCustomPreamp and reaches
            // the slot once SetCustomPreampPower turns it on, so the channel plug-in needs no
            // update here.
            customPreampPower = 0;
            customPreamp = assigned.get();
            ownedCustomPreamp = std::move (assigned);
        }
        else
        {
            // A plug-in that cannot work as a preamp is not kept; what a previous preamp left is cleared.
            MixerPluginManager::DeletePlugin (std::move (assigned));

            if (previous != nullptr)
            {
                customPreampName.clear();
                customPreampExists = customPreampPower = 0;
            }

            result = kMxErrNotFound;
        }
    }

    // Sent after a refusal too, since the previous preamp may have gone by then.
    NotifyCustomPreampState();
    return result;
}

int CMxInput::SetCustomPreampPower (bool on)
{
    if ((customPreampPower != 0) == on)
        return kMxSuccess;

    // The power is stored first because UpdateChannelPlugin reads it to choose the kind.
    customPreampPower = on ? 1 : 0;
    UpdateChannelPlugin (false);
    // GetInsertLatency counts the custom preamp's delay only while its power is on, so switching
    // it can change the input's latency.
    CMxEffectRootRequests::RequestDelayCompCheckOfRoot();
    CMxEffectRootRequests::RequestLatencyPassOfRoot();
    return kMxSuccess;
}

void CMxInput::NotifyCustomPreampState()
{
    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), customPreampName);
    NotifyPropertyChange (kPropCustomIntegratedPreampName, name.data());

    CMxValueBuffer power;
    CMxValueBuffer::PutBool (power.data(), customPreampPower != 0);
    NotifyPropertyChange (kPropCustomIntegratedPreampPower, power.data());

    CMxValueBuffer exists;
    CMxValueBuffer::PutBool (exists.data(), customPreampExists != 0);
    NotifyPropertyChange (kPropCustomIntegratedPreampExists, exists.data());
}

void CMxInput::ApplyPendingPreampPower()
{
    if (! pendingPreampPowerSet)
        return;

    // Cleared before the value is set, so a request that PreampSet records in the meantime is kept
    // for the next call.
    pendingPreampPowerSet = false;
    (void) SetBoolValue (kPropCustomIntegratedPreampPower, pendingPreampPower, 0);
}

void CMxInput::ApplyPendingGainRestore()
{
    if (! pendingGainRestore)
        return;

    pendingGainRestore = false;
    (void) SetFloatValue (kPropGain, rememberedPreampGain, EditModeFlags::kForce);
}

//==============================================================================
void CMxInput::ClearPlugins (bool removeChannelPlugin)
{
    if (removeChannelPlugin && GetSlotPlugin (0) != nullptr)
    {
        // As in UpdateChannelPlugin, a custom preamp taken out of the slot goes to
        // ownedCustomPreamp and a stock plug-in is deleted.
        auto previous = ClearSlot (0, true, channelPluginKind == kCustomPreampPlugin);

        if (previous != nullptr)
        {
            if (previous.get() == customPreamp)
                ownedCustomPreamp = std::move (previous);
            else
                MixerPluginManager::DeletePlugin (std::move (previous));
        }

        // The plug-in may already be deleted, so the pointer to it must not outlive this step.
        channelPlugin = nullptr;
        channelPluginName.clear();
        channelPluginExists = channelPluginPower = 0;

        // The custom preamp goes as well, without a new channel plug-in taking its place.
        resetInProgress = true;
        CMxValueBuffer none;
        CMxValueBuffer::PutPointer (none.data(), nullptr);
        (void) SetPropertyValue (kPropCustomIntegratedPreamp, none.data(), 0);
        resetInProgress = false;
        // With no kind recorded, the next UpdateChannelPlugin sees a change and installs a plug-in
        // instead of only rebuilding.
        channelPluginKind = kNoChannelPlugin;
    }

    // Effect child k belongs to slot firstInsertSlot + k. The plug-in is removed through the
    // child's own property, and children with an empty slot are skipped.
    for (int k = 0, n = NumChildrenOfType (kEffect); k < n; ++k)
    {
        if (GetSlotPlugin (firstInsertSlot + k) == nullptr)
            continue;

        CMxValueBuffer none;
        CMxValueBuffer::PutPointer (none.data(), nullptr);
        (void) FindChild (kEffect, k)->SetPropertyValue (kPropEffectInstance, none.data(), 0);
    }
}

bool CMxInput::CheckDelayCompExceeded()
{
    if (! IsDelayCompExceeded())
        return false;

    PromptService::get().showMessage (PromptService::Icon::warning, "Input Delay Compensation Exceeded",
                                      "To maintain phase alignment, either increase Input Delay Compensation in "
                                      "Korvala Settings, or remove some Vexa plug-ins from "
                                          + GetStringValue (kPropName) + ".");
    return true;
}

// Adds the latency of the effect children and, while it is on, the custom preamp's delay; a stock
// channel plug-in adds nothing. Inserts of 32 and 64 with a custom preamp of 16 give 112, or 96
// with its power off.
int CMxInput::GetInsertLatency()
{
    int total = 0;

    for (int k = 0, n = NumChildrenOfType (kEffect); k < n; ++k)
        total += FindChild (kEffect, k)->GetIntValue (kPropLatency);

    if (customPreampPower != 0 && customPreamp != nullptr)
        total += GetEffectInitialDelay (*customPreamp);

    return total;
}

//==============================================================================
int32_t CMxInput::PreampSet (void* context, int32_t propertyId, void* value)
{
    auto* input = static_cast<CMxInput*> (context);

    if (input == nullptr || value == nullptr)
        return kMxErrNotFound;

    // A preamp switching itself is carried out on the next tick, and only while its chain runs.
    if (propertyId == kPropCustomIntegratedPreampPower)
    {
        // While the input is not running the request is dropped, yet the plug-in still gets
        // kMxSuccess.
        if (input->IsRunning())
        {
            input->pendingPreampPowerSet = true;
            // The value is read now because the switch happens after this call returns. There is
            // room for one request, so a later one replaces an earlier one that has not been
            // applied.
            input->pendingPreampPower = CMxValueBuffer::GetBool (value);
            input->FollowPendingWork();
        }

        return kMxSuccess;
    }

    return input->SetPropertyValue (propertyId, value,
                                    isForcedPreampValue (propertyId) ? (uint32_t) EditModeFlags::kForce : 0u);
}

int32_t CMxInput::PreampGet (void* context, int32_t propertyId, void* value)
{
    auto* input = static_cast<CMxInput*> (context);
    return input != nullptr ? input->GetPropertyValue (propertyId, value) : kMxErrNotFound;
}

int32_t CMxInput::PreampAdd (void* context, int32_t propertyId, PreampHostInterface::PropertyCallback callback,
                             void* userData, void** handle)
{
    auto* input = static_cast<CMxInput*> (context);

    if (input == nullptr)
        return kMxErrNotFound;

    // Without a callback there is nothing to wrap, so the caller gets the input's own handle and
    // PreampRemove passes it on unchanged.
    if (callback == nullptr)
        return input->AddPropertyChangeCallback (propertyId, nullptr, userData, handle);

    // The watch joins two callback forms: the input calls PreampWatchCallback with the watch as
    // user data, and that calls the plug-in's function. If registering fails, the watch is freed
    // on return.
    auto watch = std::make_unique<PreampWatch> (PreampWatch { input, propertyId, callback, userData });
    const auto result = input->AddPropertyChangeCallback (propertyId, PreampWatchCallback, watch.get(), &watch->handle);

    if (result != kMxSuccess)
        return result;

    // The plug-in's handle is the watch's address, not the input's handle, which stays inside the
    // watch. The address holds when the vector grows because the vector stores pointers.
    if (handle != nullptr)
        *handle = watch.get();

    input->preampWatches.push_back (std::move (watch));
    return kMxSuccess;
}

int32_t CMxInput::PreampRemove (void* context, int32_t propertyId, void* handle)
{
    auto* input = static_cast<CMxInput*> (context);

    if (input == nullptr || handle == nullptr)
        return kMxErrNotFound;

    auto& watches = input->preampWatches;
    const auto found =
        std::find_if (watches.begin(), watches.end(), [handle] (const auto& watch) { return watch.get() == handle; });

    if (found == watches.end())
        return input->RemovePropertyChangeCallback (propertyId, handle);

    const auto result = input->RemovePropertyChangeCallback (propertyId, (*found)->handle);

    // The watch goes only when the removal succeeded for the property it was registered with;
    // otherwise a live registration could still hold it as user data.
    if (result == kMxSuccess && (*found)->propertyId == propertyId)
        watches.erase (found);

    return result;
}

int CMxInput::PreampWatchCallback (int propertyId, const void* value, void* userData, DMixer::CMxObject* object)
{
    auto* watch = static_cast<PreampWatch*> (userData);

    // The plug-in gets a copy it may write to.
    CMxValueBuffer copy;

    // Strings are copied as text. Every other type is copied as eight bytes, so the value must
    // have eight readable bytes even when it is a bool.
    if (CMxPropertyTable::GetValueType (propertyId) == kPTString)
        CMxValueBuffer::PutString (copy.data(), CMxValueBuffer::GetString (value));
    else
        std::memcpy (copy.data(), value, 8);

    const auto answer = watch->callback (propertyId, copy.data(), watch->userData, object);

    // A callback that asks to be removed leaves with its registration.
    if (answer == kMxRemoveCallback)
    {
        // Erasing the entry frees the watch, so the vector is reached through it beforehand and
        // only the local answer is used afterwards.
        auto& watches = watch->input->preampWatches;
        watches.erase (std::remove_if (watches.begin(), watches.end(),
                                       [watch] (const auto& entry) { return entry.get() == watch; }),
                       watches.end());
    }

    return answer;
}
