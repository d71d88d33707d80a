#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/widgets/ImageAnimationButton.h"
#include "ui/widgets/ImageStripButton.h"

/** The "INSERT EFFECTS" block of the master section (170 x 90), bound to a mixer: whether the signal sent to the
    computer is taken before the inserts (kPropASIOSendPreInsert). A Pre button, a Post button that animates while
    Post is in force and a rocker switch between them all show and set it. */
class KorvalaMasterInsertPrePost : public MixerBlockComponent, public juce::Button::Listener
{
public:
    explicit KorvalaMasterInsertPrePost (DMixer::CMxObject* mixer);
    ~KorvalaMasterInsertPrePost() override;

    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;

    juce::Label caption { "label", "INSERT EFFECTS" };
    juce::ImageStripButton preButton { "Inserts Pre" };
    juce::ImageAnimationButton postButton { "Inserts Post" };
    juce::ImageButton rockerSwitch { "RockerSwitch" };

private:
    void refresh();

    bool preState = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMasterInsertPrePost)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The state last read: true while the send is taken before the inserts. */
    bool isPre() const noexcept { return preState; }
};
