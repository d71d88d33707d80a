#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/window/KorvalaViewFilterManager.h"

#include <cstdint>
#include <memory>

class CMxBase;
class InputStripComponent;

/** The row of input strips of the mixer window: one strip per input of the shown mixer (of every mixer under mix
    merge), grouped by unit and by I/O group, each group hidden or shown by its view filter, with a stereo-link
    button under every pair of strips. It also saves and restores the destinations the strips' send blocks show.

    The main component builds it, sets its extra height, builds the strips and lays them out. Message thread only.
*/
class InputSectionComponent : public MixerBlockComponent, public juce::Button::Listener
{
public:
    /** Bound to a mixer (may be null); builds no strips yet. */
    explicit InputSectionComponent (DMixer::CMxObject* mixer);
    ~InputSectionComponent() override;

    /** Makes the strips and link buttons for the mixer (every mixer under mix merge), then attaches to it. */
    void buildStrips (DMixer::CMxObject* mixer);

    /** Removes and deletes every strip and link button. */
    void clearStrips();

    /** Places the strips of the enabled groups side by side and sizes the section. */
    void updateLayout();

    /** The strips the last layout placed (those of the enabled view filters). */
    int getNumStripsShown() const;

    /** The width of one strip; 0 without strips. */
    int getStripWidth() const;

    /** A strip's height plus the extra height; the extra height alone without strips. */
    uint16_t getStripHeight() const;

    /** The height added below the strips (set by the main component). */
    void setExtraHeight (uint16_t height) noexcept { extraHeight = height; }

    //==============================================================================
    int getNumViewFilters() const { return viewFilters->getNumFilters(); }
    juce::String getViewFilterName (int index) const { return viewFilters->getName (index); }
    juce::String getViewFilterDescription (int index) const { return viewFilters->getDescription (index); }
    bool getViewFilterState (int index) const { return viewFilters->isEnabled (index); }
    void setViewFilterState (int index, bool value) { viewFilters->setEnabled (index, value); }
    void setViewFilterEnabled (const juce::String& name, bool value) { viewFilters->setEnabledByName (name, value); }

    //==============================================================================
    /** Shows a destination in send block 0 or 1 of a strip; a strip index out of range is ignored. */
    void setSendViewState (int stripIndex, int blockIndex, int destinationIndex);

    /** The destination shown by send block 0 or 1 of a strip; 0 for a strip index out of range. */
    int getSendViewState (int stripIndex, int blockIndex) const;

    /** Adds a "send_views" element with every strip's send selections to the parent. */
    void saveSendViews (juce::XmlElement& parent) const;

    /** Applies a "send_views" element; one without a valid "version" is ignored. */
    void loadSendViews (const juce::XmlElement& element);

    //==============================================================================
    void attachToMixerObject (DMixer::CMxObject* mixer) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics&) override {}

    /** The label a strip of an I/O type starts its name with on a mixer type ("ANALOG", "S/PDIF", ...). */
    static juce::String getGroupLabel (int ioType, int mixerTypeId);

    /** True when an input of an I/O type belongs to the group of a name ("ANALOG", "ADAT", ...). */
    static bool isStripInGroup (const juce::String& groupName, int ioType);

private:
    void rebuildViewFilters();
    void layoutMixer (uint64_t hardwareId);
    void layoutGroup (uint64_t hardwareId, const juce::String& groupName, int count);
    void setLinkButtonState (CMxBase* input, bool stereo);
    void listenToRoot();
    juce::Array<CMxBase*> getMixersShown() const;
    bool isMixMerged() const;

    uint16_t cursor = 0;
    juce::OwnedArray<juce::ImageButton> linkButtons;
    juce::OwnedArray<InputStripComponent> strips;
    std::unique_ptr<KorvalaViewFilterManager> viewFilters;
    uint16_t extraHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputSectionComponent)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The inputs of the shown unit (of every unit under mix merge). */
    int getNumInputs() const;
    int getNumStrips() const noexcept { return strips.size(); }
    InputStripComponent* getStrip (int index) const noexcept { return strips[index]; }
    juce::ImageButton* getLinkButton (int index) const noexcept { return linkButtons[index]; }
};
