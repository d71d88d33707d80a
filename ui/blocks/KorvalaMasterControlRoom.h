#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/blocks/KorvalaMeterManager.h"
#include "ui/widgets/ImageAnimationButton.h"
#include "ui/widgets/ImageKnob.h"
#include "ui/widgets/ImageStripBlinkingButton.h"
#include "ui/widgets/ImageStripButton.h"

#include <memory>

class ShowingWatcher;

/** The monitor controls of the master section (170 x 244), bound to the mixer's monitor output: the mix that
    feeds the monitor (the monitor mix or a headphone or cue mix), the level knob (a second knob picture while
    muted) with its read-out, Mute, Mono, Solo Clear (animating while anything is soloed on any mixer) and Clip
    Clear (every meter of every mixer). Solo Clear is checked on a 10 ms timer that runs only while the block is
    showing. */
class KorvalaMasterControlRoom : public MixerBlockComponent,
                                 public juce::Timer,
                                 public juce::Button::Listener,
                                 public juce::Slider::Listener
{
public:
    /** The output must have a mixer above it. */
    explicit KorvalaMasterControlRoom (DMixer::CMxObject* monitorOutput);
    ~KorvalaMasterControlRoom() override;

    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void resized() override;

    juce::Label sourceCaption { "MONITOR SOURCE", "MONITOR SOURCE" };
    juce::ImageStripButton monitorMixButton { "Monitor source" };
    /** Headphone (or cue) mixes 1 to 4; the last two exist with cue outputs only (null otherwise). */
    std::unique_ptr<juce::ImageStripButton> headphoneButtons[4];
    juce::ImageKnob normalKnob { "normal gain slider" };
    juce::ImageKnob mutedKnob { "normal gain slider" };
    juce::Label levelReadout { "gain label" };
    juce::Label levelCaption { "MONITOR", "MONITOR" };
    juce::ImageAnimationButton soloClearButton { "Solo Clear" };
    juce::ImageStripBlinkingButton clipClearButton { "Clip Clear" };
    juce::ImageStripButton monoButton { "Mono" };
    juce::ImageStripButton muteButton { "Mute" };

private:
    void refresh();
    void switchKnob();
    void showLevel (float level);
    void showSource (int source);
    void chooseHeadphoneSource (int mix);
    void updateTimer();
    void requestSoloCheck();

    std::unique_ptr<KorvalaMeterManager> meterManager;
    int mixerType;
    CMxBase* mixer = nullptr;
    int soloCheckPending = 0;
    juce::ImageKnob* currentKnob = &normalKnob;
    std::unique_ptr<ShowingWatcher> showingWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMasterControlRoom)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The meters Clip Clear clears. */
    KorvalaMeterManager& getMeterManager() noexcept { return *meterManager; }
    /** The knob shown now (the muted one while the output is muted). */
    juce::ImageKnob& getCurrentKnob() noexcept { return *currentKnob; }
    /** True while a Solo Clear check waits for the next timer tick. */
    bool isSoloCheckPending() const noexcept { return soloCheckPending == 1; }
};
