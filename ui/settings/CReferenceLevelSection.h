#pragma once

#include "ui/binding/PropertyChangeListener.h"
#include "ui/settings/VexaComboBox.h"
#include "ui/settings/VexaGroupBezel.h"

#include <array>
#include <memory>

class VexaInfoGroup;

/** Ties a level box to an output's kPropPad: on any notification the box shows item 0 ("-10 dBV", or "14 dBu")
    while the pad is on, else item 1, without telling its listeners. */
class UpdateReferenceLevelPropertyListenerProxy : public PropertyChangeListener
{
public:
    /** Follows an output's kPropPad for a box (either may be null; registrations go first). */
    void follow (juce::ComboBox* box, DMixer::CMxObject* output);

    /** Shows the output's level in the box. */
    void refresh();

    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;

private:
    juce::ComboBox* comboBox = nullptr;
    DMixer::CMxObject* output = nullptr;
};

/** One unit's line-output reference levels on the Outputs page: a "-10 dBV" / "+4 dBu" box per pair of line
    outputs (four pairs, eight on the T16 unit, one on the Pellorin unit, none on the MADI unit), titled with the
    unit's name when the session has several units; the title follows the unit's renames. */
class CReferenceLevelSection : public juce::Component, public juce::ComboBox::Listener, public PropertyChangeListener
{
public:
    static constexpr int kMaxPairs = 8;

    CReferenceLevelSection (DMixer::CMxObject* unit, VexaInfoGroup* infoGroup, bool multiUnit);
    ~CReferenceLevelSection() override;

    /** Creates the group and the pair boxes for the unit's mixer type and takes the section's height. */
    void buildControls();

    /** Binds each pair box to the first output of its pair. */
    void bindOutputs();

    /** Enables the boxes in use and shows each pair's level. */
    void refresh();

    void comboBoxChanged (juce::ComboBox* box) override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void resized() override;

    /** The height the section takes on the page (0 while it shows nothing). */
    int getSectionHeight() const noexcept { return sectionHeight; }

private:
    struct Entry
    {
        std::unique_ptr<VexaComboBox> box;
        DMixer::CMxObject* output = nullptr;
        UpdateReferenceLevelPropertyListenerProxy follower;
    };

    int mixerType() const;
    juce::String titleText() const;

    DMixer::CMxObject* const unit;
    VexaInfoGroup* const info;
    const bool multiUnit;
    std::unique_ptr<VexaGroupBezel> group;
    std::array<Entry, kMaxPairs> entries;
    int sectionHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CReferenceLevelSection)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The group, or null for a unit without reference levels. */
    VexaGroupBezel* getGroup() const noexcept { return group.get(); }
    /** The box of a pair, or null. */
    VexaComboBox* getPairBox (int pair) const { return entries[(size_t) pair].box.get(); }
    /** The output a pair's box sets, or null. */
    DMixer::CMxObject* getPairOutput (int pair) const { return entries[(size_t) pair].output; }
};
