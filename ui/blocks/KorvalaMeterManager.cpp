/*
 * Keeps a flat list of the objects whose meters can be cleared, found by walking down from the
 * server's root and not from the attached object. A record and its kPropStereo registration are
 * made together, and a new listing drops the old ones before it starts. Property changes refresh a
 * record's channel count, destruction removes the record, and clearMeters writes the clear
 * properties through the stored raw pointers.
 */
#include "ui/blocks/KorvalaMeterManager.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
uint16_t channelCountOf (DMixer::CMxObject& object)
{
    return object.GetBoolValue (kPropStereo) ? 2 : 1;
}
} // namespace

KorvalaMeterManager::KorvalaMeterManager (DMixer::CMxObject* object)
{
    mixerObject = object;
    rebuildOwners();
}

KorvalaMeterManager::~KorvalaMeterManager()
{
    removeAllPropertyListeners();
}

void KorvalaMeterManager::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerConnection::attachToMixerObject (object);
    rebuildOwners();
}

void KorvalaMeterManager::detachFromMixerObject()
{
    // The registrations go while the owners are still listed and the base class still holds its
    // object.
    removeAllPropertyListeners();
    owners.clear();
    MixerConnection::detachFromMixerObject();
}

void KorvalaMeterManager::rebuildOwners()
{
    // Registrations go with the records, so listing again never follows an owner twice.
    removeAllPropertyListeners();
    owners.clear();

    auto* root = MixerServer::GetRoot();

    // Without a root the list stays empty, so clearMeters has nothing to write to.
    if (root == nullptr)
        return;

    for (int m = 0; m < root->NumChildrenOfType (kMixer); ++m)
    {
        auto* mixer = root->FindChild (kMixer, m);

        if (mixer == nullptr)
            continue;

        for (const auto type : { kInput, kAuxBus })
            for (int i = 0; i < mixer->NumChildrenOfType (type); ++i)
                if (auto* channel = mixer->FindChild (type, i))
                    addOwner (channel);

        for (int i = 0; i < mixer->NumChildrenOfType (kOutput); ++i)
        {
            auto* output = mixer->FindChild (kOutput, i);

            // The break leaves only the output loop, so the next mixer is still searched for a
            // monitor output of its own.
            if (output != nullptr && output->GetIntValue (kPropIOType) == kMonitorIOType)
            {
                addOwner (output);
                break;
            }
        }
    }
}

void KorvalaMeterManager::addOwner (DMixer::CMxObject* object)
{
    // The count is read at once, so the record is right before any change is reported.
    owners.push_back ({ channelCountOf (*object), object });
    addPropertyListener (kPropStereo, object);
}

void KorvalaMeterManager::propertyChanged (int propertyId, const CMxPropertyValue&, CMxBase* source)
{
    if (propertyId != kPropStereo)
        return;

    // A source that is not in the list is ignored. The count is read again from the object instead
    // of the reported value, so it goes from 1 to 2 once kPropStereo reads true.
    const auto found =
        std::find_if (owners.begin(), owners.end(), [source] (const Owner& owner) { return owner.object == source; });

    if (found != owners.end())
        found->channelCount = channelCountOf (*found->object);
}

void KorvalaMeterManager::mixerObjectDestroyed (DMixer::CMxObject* object)
{
    // Only addresses are compared, so nothing is called on the object being destroyed, and
    // clearMeters can no longer reach it.
    owners.erase (
        std::remove_if (owners.begin(), owners.end(), [object] (const Owner& owner) { return owner.object == object; }),
        owners.end());
}

void KorvalaMeterManager::clearMeters (bool clearPeaks, bool clearClips)
{
    if (! clearPeaks && ! clearClips)
        return;

    for (const auto& owner : owners)
    {
        if (owner.channelCount < 1)
            continue;

        if (clearPeaks)
            (void) owner.object->SetBoolValue (kPropClearPeak, true, 0);

        if (clearClips)
            (void) owner.object->SetBoolValue (kPropClearClip, true, 0);

        // The second channel has properties of its own: with both flags set, a stereo owner gets
        // four writes and a mono one two.
        if (owner.channelCount > 1)
        {
            if (clearPeaks)
                (void) owner.object->SetBoolValue (kPropClearPeak2, true, 0);

            if (clearClips)
                (void) owner.object->SetBoolValue (kPropClearClip2, true, 0);
        }
    }
}
