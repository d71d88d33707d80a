/*
 * Edits one of an input's sends at a time. makeRows lists the property ids of each send, the
 * selector picks one row as currentRow, and the pan knob, level fader, enable button and meters
 * all work through that row's ids. selectRow swaps the row and its listeners, refresh then loads
 * the controls, and propertyChanged keeps them current; meter levels are not listened to but read
 * when refreshMeters is called. For one mixer type no widgets are made, and a null selector marks
 * that state.
 */
#include "ui/blocks/KorvalaInputSendRoutingComp.h"

#include "mixer/devices/MixerAvailability.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/ComboBoxGroup.h"
#include "ui/look/ArtworkResources.h"
#include "ui/names/HeadphoneNaming.h"

#include <tuple>

namespace
{
constexpr int sendRoutingBlockWidth = 74, sendRoutingBlockHeight = 89;

// The destination chooser at the top left, the enable switch and the pan knob under it, the level fader at the
// right reaching past the block's top and bottom, and the meters between: one, or a pair.
const juce::Rectangle<int> sendRoutingSelectorBounds { 2, 1, 52, 20 }, sendRoutingEnableButtonBounds { 10, 28, 21, 19 };
const juce::Rectangle<int> panKnobBounds { 2, 53, 35, 32 }, levelFaderBounds { 50, -3, 27, 98 };
const juce::Rectangle<int> monoMeterBounds { 42, 27, 7, 54 };
const juce::Rectangle<int> sendRoutingLeftMeterBounds { 33, 27, 7, 54 }, sendRoutingRightMeterBounds { 44, 27, 7, 54 };

// Fed to a meter whose row has no property to read; it lies below the -60 the meters are built
// with.
constexpr float silentDb = -97.0f;

// The image cache lets blocks that use the same picture share one decoded image.
juce::Image cachedArtwork (const char* fileName)
{
    const auto data = ArtworkResources::find (fileName);
    return juce::ImageCache::getFromMemory (data.bytes, data.size);
}
} // namespace

// Returns no rows for a mixer with neither headphone nor cue names, otherwise four, or six with
// cue names. The order matters: updateAuxAvailability relies on AUX 1 being first and on the third
// row being the first that is not an AUX.
std::vector<SendDestinationRow> KorvalaInputSendRoutingComp::makeRows (int mixerTypeId)
{
    if (! HeadphoneNaming::usesHeadphoneNames (mixerTypeId) && ! HeadphoneNaming::usesCueNames (mixerTypeId))
        return {};

    // A mixer type that is neither of the two tested gets the last name, so its third and fourth
    // rows read "HP" and "3/4".
    const auto pick = [mixerTypeId] (const char* talvern, const char* t16, const char* pellorin) {
        return juce::String (mixerTypeId == kMixerTypeTalvern ? talvern
                             : mixerTypeId == kMixerTypeT16   ? t16
                                                              : pellorin);
    };

    std::vector<SendDestinationRow> made {
        { "AUX 1", kPropAux1Bypass, kPropAux1SendLevel, kPropAux1SendLevelTapered, kPropAux1PanPosition,
          kPropMeterLevelAux1L, kPropMeterLevelAux1R, kPropMeterClipAux1L, kPropMeterClipAux1R,
          kPropMeterPeakLevelAux1L, kPropMeterPeakLevelAux1R },
        { "AUX 2", kPropAux2Bypass, kPropAux2SendLevel, kPropAux2SendLevelTapered, kPropAux2PanPosition,
          kPropMeterLevelAux2L, kPropMeterLevelAux2R, kPropMeterClipAux2L, kPropMeterClipAux2R,
          kPropMeterPeakLevelAux2L, kPropMeterPeakLevelAux2R },
        { pick ("HP 1", "CUE 1", "HP"), kPropHP1Bypass, kPropHP1SendLevel, kPropHP1SendLevelTapered,
          kPropHP1PanPosition, kPropMeterLevelHP1L, kPropMeterLevelHP1R, kPropMeterClipHP1L, kPropMeterClipHP1R,
          kPropMeterPeakLevelHP1L, kPropMeterPeakLevelHP1R },
        { pick ("HP 2", "CUE 2", "3/4"), kPropHP2Bypass, kPropHP2SendLevel, kPropHP2SendLevelTapered,
          kPropHP2PanPosition, kPropMeterLevelHP2L, kPropMeterLevelHP2R, kPropMeterClipHP2L, kPropMeterClipHP2R,
          kPropMeterPeakLevelHP2L, kPropMeterPeakLevelHP2R },
    };

    if (HeadphoneNaming::usesCueNames (mixerTypeId))
    {
        made.push_back ({ "CUE 3", kPropHP3Bypass, kPropHP3SendLevel, kPropHP3SendLevelTapered, kPropHP3PanPosition,
                          kPropMeterLevelHP3L, kPropMeterLevelHP3R, kPropMeterClipHP3L, kPropMeterClipHP3R,
                          kPropMeterPeakLevelHP3L, kPropMeterPeakLevelHP3R });
        made.push_back ({ "CUE 4", kPropHP4Bypass, kPropHP4SendLevel, kPropHP4SendLevelTapered, kPropHP4PanPosition,
                          kPropMeterLevelHP4L, kPropMeterLevelHP4R, kPropMeterClipHP4L, kPropMeterClipHP4R,
                          kPropMeterPeakLevelHP4L, kPropMeterPeakLevelHP4R });
    }

    return made;
}

KorvalaInputSendRoutingComp::KorvalaInputSendRoutingComp (DMixer::CMxObject* input, int initialRowIndex, int groupId)
{
    const int mixerType = BlockSupport::parentMixerType (input);

    // Leaves the rows empty and every widget pointer null, so methods must test selector, or the
    // widget itself, before using one.
    if (mixerType == kMixerTypeM64)
        return;

    rows = makeRows (mixerType);

    selector = std::make_unique<VexaKorvalaComboBox> ("Send Destination Selector");
    selector->setTextXOffset (1);
    selector->setTextTopInset (0);
    selector->setJustificationType (juce::Justification::centred);
    selector->setFilmstrip (juce::Filmstrip::fromArtwork ("send_selector_plate.png", 52, 20), 8);

    // Item ids are the row index plus one, because a JUCE combo box keeps id 0 for "nothing
    // selected". AUX 2 is row 1 and id 2; code that goes from an id to a row subtracts the one
    // again.
    for (size_t i = 0; i < rows.size(); ++i)
        selector->addItem (rows[i].name, (int) i + 1);

    selector->addListener (this);
    // The group is given a plain pointer, so the destructor has to take the selector out before it
    // is destroyed.
    ComboBoxGroup::getInstance()->addComboBox (groupId, selector.get());
    addAndMakeVisible (*selector);

    panKnob = std::make_unique<juce::ImageKnob> ("Pan");
    panKnob->filmstrip = juce::Filmstrip::fromArtwork ("send_pan_knob.png", 35, 32);
    panKnob->setRange (-1.0, 1.0, 0.0);
    panKnob->setTextBoxStyle (juce::Slider::NoTextBox, true, 55, 15);
    panKnob->setColour (juce::Slider::thumbColourId, juce::Colours::black);
    panKnob->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7f000000));
    panKnob->addListener (this);
    panKnob->notifyOnMouseDown = true;
    addAndMakeVisible (*panKnob);

    leftMeter = std::make_unique<VexaDigitalMeterSmall> ("Send Meter Left (or Mono)", false, -60.0f, 0.0f);
    rightMeter = std::make_unique<VexaDigitalMeterSmall> ("Send Meter Right", false, -60.0f, 0.0f);
    addAndMakeVisible (*leftMeter);
    // Added hidden; applyMonoLayout shows it once the input turns out to be stereo.
    addChildComponent (*rightMeter);

    enableButton = std::make_unique<juce::ImageStripButton> ("Enable");
    enableButton->setClickingTogglesState (true);
    enableButton->setFilmstrip (juce::Filmstrip::fromArtwork ("enable_button.png", 21, 19));
    enableButton->addListener (this);
    addAndMakeVisible (*enableButton);

    const auto thumb = cachedArtwork ("send_fader_cap.png");
    const auto track = cachedArtwork ("send_fader_track.png");
    levelFader = std::make_unique<KorvalaFader> ("Level", &thumb, &track, 12, 15);
    levelFader->setVelocityModeParameters (1.0, 1, 0.0, false);
    levelFader->addListener (this);
    addAndMakeVisible (*levelFader);

    // This triggers resized, which uses every widget once selector is set, so it must follow their
    // creation.
    setSize (sendRoutingBlockWidth, sendRoutingBlockHeight);

    // Set silently: a notification would reach comboBoxChanged and mark the session dirty just
    // because the block was built. selectRow then only stores the row, as no object is bound yet;
    // attaching selects it again and adds the listeners.
    selector->setSelectedItemIndex (initialRowIndex, juce::dontSendNotification);
    selectRow (initialRowIndex);
    attachToMixerObject (input);
}

KorvalaInputSendRoutingComp::~KorvalaInputSendRoutingComp()
{
    // The widgets are made together, so a selector that exists vouches for the other three as
    // well.
    if (selector != nullptr)
    {
        // Asks for the group without creating it, so a block destroyed after the group doesn't
        // bring it back.
        if (auto* group = ComboBoxGroup::getInstanceWithoutCreating())
            group->removeComboBox (selector.get());
        selector->removeListener (this);
        panKnob->removeListener (this);
        levelFader->removeListener (this);
        enableButton->removeListener (this);
    }

    detachFromMixerObject();
}

//==============================================================================
int KorvalaInputSendRoutingComp::getSelectedDestinationIndex() const
{
    // A block without widgets reports 0; a selector with nothing selected reports -1.
    return selector != nullptr ? selector->getSelectedItemIndex() : 0;
}

void KorvalaInputSendRoutingComp::setSelectedDestinationIndex (int index)
{
    if (selector == nullptr)
        return;

    // Silent, so comboBoxChanged doesn't run and the session is not marked dirty. The row change
    // and the reload therefore have to be called here.
    selector->setSelectedItemIndex (index, juce::dontSendNotification);
    selectRow (index);
    refresh();
}

void KorvalaInputSendRoutingComp::listenTo (int propertyId, DMixer::CMxObject* object)
{
    // Id 0 is a row's "no such property", not the object type.
    if (propertyId != 0)
        addPropertyListener (propertyId, object);
}

void KorvalaInputSendRoutingComp::selectRow (int index)
{
    // An index out of range, such as the -1 that comes from an empty selection, keeps the previous
    // row and its listeners.
    if (! juce::isPositiveAndBelow (index, (int) rows.size()))
        return;

    currentRow = rows[(size_t) index];
    // This drops the stereo, sample rate and mix merge listeners along with those of the old row,
    // so all of them are added again below.
    removeAllPropertyListeners();

    if (getMixerObject() == nullptr)
        return;

    listenTo (kPropStereo);

    if (auto* root = MixerServer::GetRoot())
    {
        listenTo (kPropSampleRate, root);
        listenTo (kPropMixMerge, root);
    }

    for (auto id : { currentRow.panProperty, currentRow.taperedLevelProperty, currentRow.bypassProperty })
        listenTo (id);

    leftMeter->mixerObject = getMixerObject();
    rightMeter->mixerObject = getMixerObject();
    leftMeter->repaint();
    rightMeter->repaint();
}

// Greys the AUX items that can't be used and moves the block off a send that has gone. Callers
// pass -1 for a value they have no news of: refresh passes it for both, propertyChanged for the
// one that did not change.
void KorvalaInputSendRoutingComp::updateAuxAvailability (int sampleRate, int mixMerge)
{
    if (selector == nullptr || getMixerObject() == nullptr)
        return;

    bool aux1 = false, aux2 = false;
    MixerAvailability::GetAuxAvailability (BlockSupport::mixerAbove (getMixerObject()), sampleRate, mixMerge, aux1,
                                           aux2);

    // Items are found by their text, so the AUX names here must match those in makeRows.
    for (int i = 0; i < selector->getNumItems(); ++i)
    {
        const auto text = selector->getItemText (i);
        const auto id = selector->getItemId (i);

        if (text == "AUX 1")
            selector->setItemEnabled (id, aux1);
        else if (text == "AUX 2")
            selector->setItemEnabled (id, aux2);
    }

    const auto bypass = currentRow.bypassProperty;

    // Without AUX 1 the block leaves either AUX for id 3, the first row after them; without AUX 2
    // alone it falls back to id 1, AUX 1. The notification is asynchronous because it leads
    // through comboBoxChanged to refresh, which calls this method again. By then the row is one
    // that is available, so the second pass changes nothing.
    if (! aux1 && (bypass == kPropAux1Bypass || bypass == kPropAux2Bypass))
        selector->setSelectedId (3, juce::sendNotificationAsync);
    else if (! aux2 && bypass == kPropAux2Bypass)
        selector->setSelectedId (1, juce::sendNotificationAsync);
}

// Mono shows the pan knob and one meter, stereo a pair of meters and no knob. The knob has to go
// because the pair's left meter starts at x 33, inside the knob's 2 to 37.
void KorvalaInputSendRoutingComp::applyMonoLayout (bool mono)
{
    if (selector == nullptr)
        return;

    panKnob->setVisible (mono);
    leftMeter->setVisible (true);
    rightMeter->setVisible (! mono);

    if (mono)
    {
        leftMeter->setBounds (monoMeterBounds);
    }
    else
    {
        leftMeter->setBounds (sendRoutingLeftMeterBounds);
        rightMeter->setBounds (sendRoutingRightMeterBounds);
    }
}

// Loads the controls from the mixer for the current row. The values are set without notification,
// so loading them doesn't write them back.
void KorvalaInputSendRoutingComp::refresh()
{
    if (getMixerObject() == nullptr || selector == nullptr)
        return;

    updateAuxAvailability (-1, -1);

    const bool mono = ! getBoolProperty (kPropStereo);
    applyMonoLayout (mono);

    if (mono && currentRow.panProperty != 0)
        panKnob->setValue (getFloatProperty (currentRow.panProperty), juce::dontSendNotification);

    if (currentRow.taperedLevelProperty != 0)
        levelFader->setValue (getFloatProperty (currentRow.taperedLevelProperty), juce::dontSendNotification);

    // The property is a bypass and the button an enable, so the value is inverted: bypass true
    // shows the button off. A row without a bypass property also shows off.
    enableButton->setToggleState (currentRow.bypassProperty != 0 && ! getBoolProperty (currentRow.bypassProperty),
                                  juce::dontSendNotification);

    // Fills the hidden right meter too, so that it holds this row's values when a change to stereo
    // shows it.
    showMeters (false);
}

void KorvalaInputSendRoutingComp::refreshMeters()
{
    // Hidden meters are skipped here, which saves their property reads on each call.
    if (getMixerObject() != nullptr && selector != nullptr)
        showMeters (true);
}

void KorvalaInputSendRoutingComp::showMeters (bool visibleOnly)
{
    // Id 0 is a row's "no such property": that meter shows silence.
    const auto read = [this] (int id) { return id != 0 ? getFloatProperty (id) : silentDb; };
    const auto& row = currentRow;

    // Each tuple pairs a meter with its own level, peak and clip ids, so both sides go through the
    // same steps.
    for (auto [meter, level, peak, clip] :
         { std::tuple { leftMeter.get(), row.leftMeterProperty, row.leftPeakProperty, row.leftClipProperty },
           std::tuple { rightMeter.get(), row.rightMeterProperty, row.rightPeakProperty, row.rightClipProperty } })
    {
        if (visibleOnly && ! meter->isVisible())
            continue;

        meter->setLevel (read (level));
        meter->setPeak (read (peak));
        meter->setClip (clip != 0 && getBoolProperty (clip));
    }
}

//==============================================================================
void KorvalaInputSendRoutingComp::resized()
{
    if (selector == nullptr)
        return;

    selector->setBounds (sendRoutingSelectorBounds);
    enableButton->setBounds (sendRoutingEnableButtonBounds);
    // The knob strip is 35 wide: the knob sits centred in its 37-pixel place, one frame in size.
    panKnob->setBounds (panKnobBounds);
    levelFader->setBounds (levelFaderBounds);

    // The constructor's setSize gets here before an input is bound; the mono arrangement stands in
    // until attaching runs refresh.
    if (getMixerObject() != nullptr)
    {
        applyMonoLayout (! getBoolProperty (kPropStereo));
    }
    else
    {
        leftMeter->setVisible (true);
        rightMeter->setVisible (false);
        leftMeter->setBounds (monoMeterBounds);
    }
}

void KorvalaInputSendRoutingComp::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);

    if (selector != nullptr && object != nullptr)
    {
        // Adds the row's listeners now that there is an object to listen to. With nothing selected
        // the id is 0, and selectRow ignores the resulting -1.
        selectRow (selector->getSelectedId() - 1);
        // Keeps the layout following the stereo flag even when selectRow returned early, for
        // example because there are no rows.
        listenTo (kPropStereo);
    }

    refresh();
}

void KorvalaInputSendRoutingComp::detachFromMixerObject()
{
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();

    // The meters hold their own pointer to the input, so it is cleared here to keep them from
    // using an object the block has let go. The test covers the block without widgets.
    if (leftMeter != nullptr)
    {
        leftMeter->mixerObject = nullptr;
        rightMeter->mixerObject = nullptr;
    }
}

void KorvalaInputSendRoutingComp::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    // Id 0 has to be turned away, since it would match a row entry that uses 0 for "no such
    // property".
    if (selector == nullptr || propertyId == 0)
        return;

    const auto& row = currentRow;

    // Each branch uses the value it is handed. Ids are compared with the current row only, so a
    // change to a send that is not selected has no effect here.
    if (propertyId == kPropStereo)
        applyMonoLayout (! value.asBool());
    else if (propertyId == row.panProperty)
        panKnob->setValue (value.asFloat(), juce::dontSendNotification);
    else if (propertyId == row.bypassProperty)
        enableButton->setToggleState (! value.asBool(), juce::dontSendNotification);
    else if (propertyId == row.taperedLevelProperty)
        levelFader->setValue (value.asFloat(), juce::dontSendNotification);
    else if (propertyId == kPropMixMerge)
        updateAuxAvailability (-1, value.asBool() ? 1 : 0);
    else if (propertyId == kPropSampleRate)
        updateAuxAvailability (value.asInt(), -1);
}

void KorvalaInputSendRoutingComp::sliderValueChanged (juce::Slider* slider)
{
    // A row that lacks the property ignores the movement instead of writing to id 0.
    if (slider == panKnob.get() && currentRow.panProperty != 0)
        setFloatProperty (currentRow.panProperty, (float) slider->getValue(), true);
    else if (slider == levelFader.get() && currentRow.taperedLevelProperty != 0)
        setFloatProperty (currentRow.taperedLevelProperty, (float) slider->getValue(), true);
}

void KorvalaInputSendRoutingComp::buttonClicked (juce::Button* button)
{
    // The button has already flipped when this runs: switched on, it writes bypass false.
    if (button == enableButton.get() && currentRow.bypassProperty != 0)
        setBoolProperty (currentRow.bypassProperty, ! button->getToggleState(), true);
}

void KorvalaInputSendRoutingComp::comboBoxChanged (juce::ComboBox* box)
{
    if (box != selector.get())
        return;

    // The row must change before refresh, which reads through currentRow.
    selectRow (box->getSelectedId() - 1);
    refresh();
    // Applies to each notified change, including the automatic move off an unavailable AUX.
    MixerServer::SetSessionDirty (true);
}
