/*
 * Offers a choice between -10 dBV and +4 dBu for a unit's line outputs, one box per pair.
 * buildControls creates the boxes the mixer type calls for, bindOutputs then ties them to outputs,
 * and refresh shows the levels; the order matters, because binding hands each follower the box
 * that exists at that moment. A choice travels from comboBoxChanged into the output's kPropPad,
 * and a change of that property comes back through the follower, which sets the box silently so
 * that the two do not feed each other.
 */
#include "ui/settings/CReferenceLevelSection.h"

#include "mixer/objects/CMxOutput.h"
#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/settings/VexaInfoGroup.h"
#include "ui/settings/VexaSettingsPanelBase.h"

namespace
{
const char* const referenceLevelHelp =
    "Sets the line reference level of the line outputs to -10 dBV or +4 dBu in adjacent pairs.\n\nThe value is "
    "typically set to match the nominal input level of devices connected to these outputs (a setting of +4 dBu "
    "outputs a higher signal level than -10 dBV).\n\nNote: Input reference levels for the analog line inputs are "
    "set in Korvala's channel input strips.";

const char* const pairLabels[] = { "1-2:", "3-4:", "5-6:", "7-8:", "9-10:", "11-12:", "13-14:", "15-16:" };

// Also covers a null unit: mixerType gives -1 for it, which falls to the default of 0 pairs.
int pairCountOf (int mixerType)
{
    switch (mixerType)
    {
        case kMixerTypeTalvern: return 4;
        case kMixerTypeT16: return 8;
        case kMixerTypePellorin: return 1;
        default: return 0;
    }
}
} // namespace

void UpdateReferenceLevelPropertyListenerProxy::follow (juce::ComboBox* box, DMixer::CMxObject* newOutput)
{
    // Dropping the old registrations first keeps a follower on a single output when it is bound
    // again, and makes two null arguments a plain release. The box is not refreshed here.
    removeAllPropertyListeners();
    comboBox = box;
    output = newOutput;

    if (output != nullptr)
        addPropertyListener (kPropPad, output);
}

void UpdateReferenceLevelPropertyListenerProxy::refresh()
{
    // Pad on is item 0, pad off item 1. A notification from here would reach comboBoxChanged and
    // write the value just read back to the output.
    if (comboBox != nullptr && output != nullptr)
        comboBox->setSelectedItemIndex (output->GetBoolValue (kPropPad) ? 0 : 1, juce::dontSendNotification);
}

void UpdateReferenceLevelPropertyListenerProxy::propertyChanged (int, const CMxPropertyValue&, CMxBase*)
{
    refresh();
}

//==============================================================================
CReferenceLevelSection::CReferenceLevelSection (DMixer::CMxObject* mixer, VexaInfoGroup* infoGroup, bool several)
    : unit (mixer)
    , info (infoGroup)
    , multiUnit (several)
{
}

CReferenceLevelSection::~CReferenceLevelSection()
{
    removeAllPropertyListeners();

    // The followers hold plain pointers to the boxes and outputs, so they let go before the
    // entries are destroyed.
    for (auto& entry : entries)
        entry.follower.follow (nullptr, nullptr);
}

int CReferenceLevelSection::mixerType() const
{
    return unit != nullptr ? unit->GetIntValue (kPropMixerTypeId) : -1;
}

void CReferenceLevelSection::buildControls()
{
    const auto type = mixerType();
    const auto pairs = pairCountOf (type);

    if (pairs == 0)
    {
        // The group stays null, which resized and propertyChanged take as the sign of an empty
        // section.
        sectionHeight = 0;
        setSize (getParentWidth(), 0);
        return;
    }

    group = std::make_unique<VexaGroupBezel> (titleText());
    addAndMakeVisible (*group);

    // The unit is not null here, since a null unit has already left with 0 pairs. Only a title
    // that carries the unit's name has to hear of renames.
    if (multiUnit)
        addPropertyListener (kPropDeviceName, unit);

    auto* look = dynamic_cast<VexaLookAndFeel*> (&getLookAndFeel());

    for (int i = 0; i < pairs; ++i)
    {
        // Strips the colon: "1-2:" gives the component name "Line Output 1-2 Reference Level
        // Text".
        const juce::String pair = juce::String (pairLabels[i]).dropLastCharacters (1);
        auto box = std::make_unique<VexaComboBox> ("Line Output " + pair + " Reference Level Text", pairLabels[i], info,
                                                   referenceLevelHelp, look);
        box->addItem ("-10 dBV", 1);
        box->addItem ("+4 dBu", 2);
        box->addListener (this);
        box->setSelectedId (1, juce::dontSendNotification);
        group->addAndMakeVisible (*box);
        entries[(size_t) i].box = std::move (box);
    }

    // The height and the boxes must be in place before setBounds, because a change of size runs
    // resized, which reads both. One row ends at 19 + 33 = 52, inside 65; the second row of the
    // T16 ends at 59 + 33 = 92, inside 110.
    sectionHeight = type == kMixerTypeT16 ? 110 : 65;
    setBounds (getX(), getY(), getParentWidth(), sectionHeight);
}

juce::String CReferenceLevelSection::titleText() const
{
    juce::String title =
        mixerType() == kMixerTypePellorin ? "LINE OUTPUT REFERENCE LEVEL" : "LINE OUTPUT REFERENCE LEVELS";

    if (multiUnit)
    {
        CMxValueBuffer name;
        unit->GetPropertyValue (kPropDeviceName, name.data());
        title << ": " << CMxValueBuffer::GetString (name.data());
    }

    return title;
}

void CReferenceLevelSection::propertyChanged (int propertyId, const CMxPropertyValue&, CMxBase*)
{
    // The group's name is its title, as when it was made.
    if (propertyId == kPropDeviceName && group != nullptr)
    {
        group->setName (titleText());
        group->setText (titleText());
    }
}

void CReferenceLevelSection::bindOutputs()
{
    if (unit == nullptr)
        return;

    // A limit on the entries used, not the number of boxes: an entry without a box may still get
    // an output, and its follower then shows nothing.
    const auto bound = mixerType() == kMixerTypeT16 ? 8 : 4;
    int counted = 0;

    for (int i = 0, n = unit->NumChildrenOfType (kOutput); i < n; ++i)
    {
        auto* output = dynamic_cast<CMxOutput*> (unit->FindChild (kOutput, i));

        // Skipped outputs do not advance the count, so pairs form from the eligible outputs alone.
        // The seventh eligible one has counted == 6 and goes to entry 3, the "7-8:" box; the
        // eighth has 7 and is passed over.
        if (output == nullptr || output->GetIntValue (kPropIOType) == kMonitorIOType || ! output->HasReferenceLevel())
            continue;

        // The first output of each pair stands for the pair.
        if (counted % 2 == 0 && counted / 2 < bound)
        {
            auto& entry = entries[(size_t) (counted / 2)];
            entry.output = output;
            entry.follower.follow (entry.box.get(), output);
        }

        ++counted;
    }
}

void CReferenceLevelSection::refresh()
{
    const auto type = mixerType();

    if (pairCountOf (type) == 0)
        return;

    for (int i = 0; i < kMaxPairs; ++i)
    {
        auto& entry = entries[(size_t) i];

        if (entry.box == nullptr)
            continue;

        // Box 0 serves every type that has pairs, boxes 1 to 3 all of them but the Pellorin, and
        // boxes 4 to 7 the T16 alone.
        const bool enabled = i == 0 || (i < 4 && type != kMixerTypePellorin) || type == kMixerTypeT16;
        entry.box->setEnabled (enabled);

        if (enabled)
            entry.follower.refresh();
    }
}

void CReferenceLevelSection::comboBoxChanged (juce::ComboBox* box)
{
    for (auto& entry : entries)
    {
        // Id 0 means that nothing is selected, so there is no level to send.
        if (entry.box.get() != box || entry.output == nullptr || box->getSelectedId() == 0)
            continue;

        // Item id 1 is -10 dBV, so choosing it switches the pad on. When reportRefusal returns
        // true, the box goes back to the level the output holds.
        if (VexaSettingsPanelBase::reportRefusal (entry.output->SetBoolValue (kPropPad, box->getSelectedId() == 1, 0),
                                                  "line output reference level"))
            entry.follower.refresh();
    }
}

void CReferenceLevelSection::resized()
{
    if (group == nullptr)
        return;

    group->setBounds (0, 0, getWidth(), sectionHeight);
    const auto labelWidth = [this] (int i) { return entries[(size_t) i].box->getLabelWidth(); };
    const auto place = [this] (int i, int x, int y) { entries[(size_t) i].box->setBounds (x, y, 95, 33); };

    // Each box's label sits in the gap on its left.
    const int gaps[] = { 20, 13, 14, 14 };
    int x = 0;

    for (int i = 0; i < 4 && entries[(size_t) i].box != nullptr; ++i)
    {
        // x is the left edge of the box itself, past its label. With labels 30 wide the first box
        // starts at 0 + 30 + 20 = 50 and the second at 50 + 95 + 30 + 13 = 188.
        x = (i == 0 ? 0 : x + 95) + labelWidth (i) + gaps[i];
        place (i, x, 19);
    }

    for (int i = 4; i < kMaxPairs && entries[(size_t) i].box != nullptr; ++i)
    {
        // The second row starts from 12 and adds no gaps: labels 30 wide put its first two boxes
        // at 42 and 167.
        x = (i == 4 ? 12 : x + 95) + labelWidth (i);
        place (i, x, 59);
    }
}
