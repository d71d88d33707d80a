#pragma once

#include "ui/binding/MixerConnection.h"
#include "ui/binding/PropertyChangeListener.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

/** Lists every meter owner of every mixer of the root (each input, each aux bus and the first monitor output)
    with its channel count, so that all their peaks and clips can be cleared at once. It follows each owner's
    kPropStereo for the count and forgets an owner that is destroyed. Message thread only. */
class KorvalaMeterManager : public MixerConnection, public PropertyChangeListener
{
public:
    /** One meter owner: 1 channel, or 2 for a stereo one. */
    struct Owner
    {
        uint16_t channelCount;
        DMixer::CMxObject* object;
    };

    /** Keeps the object and lists the owners. */
    explicit KorvalaMeterManager (DMixer::CMxObject* object);
    ~KorvalaMeterManager() override;

    /** Keeps the object and lists the owners again. */
    void attachToMixerObject (DMixer::CMxObject* object) override;

    /** Forgets the owners, their registrations and the object. */
    void detachFromMixerObject() override;

    /** A kPropStereo change gives its owner its channel count again. */
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;

    /** Clears the peaks and/or the clips of every owner (both channels of a stereo one); nothing when neither is
        asked for. */
    void clearMeters (bool clearPeaks, bool clearClips);

protected:
    void mixerObjectDestroyed (DMixer::CMxObject* object) override;

private:
    void rebuildOwners();
    void addOwner (DMixer::CMxObject* object);

    std::vector<Owner> owners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMeterManager)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The owners, in mixer order and, within a mixer, inputs, aux buses and then the monitor output. */
    const std::vector<Owner>& getOwners() const noexcept { return owners; }
};
