/*
 * Tests the aux fader block in both directions: model properties set on the aux or its mixer must
 * show in the controls, and edits of the controls must reach the model. makeBlock loads a mixer,
 * picks one of its aux buses and builds the block on it, and the fixture keeps all three for the
 * test to use. Several tests clear the undo history first, so that canUndo tells whether the edit
 * under test was recorded. Meter values are pulled in by refreshMeters and not pushed by the
 * model.
 */
#include "tests/ui/UiTestAccess.h"
#include "FaderScaleChecks.h"
#include "MasterBlocksFixture.h"

#include "mixer/objects/CMxMeter.h"
#include "ui/blocks/KorvalaAuxFader.h"

class KorvalaAuxFaderTest : public MasterBlocksTest
{
protected:
    // Returns a reference into the fixture's block, valid until the block is reset or makeBlock is
    // called again. The mixer and aux pointers are replaced at the same time.
    KorvalaAuxFader& makeBlock (int mixerType, int auxIndex = 0)
    {
        mixer = &loadSessionMixer (mixerType);
        aux = &child (*mixer, kAuxBus, auxIndex);
        block = std::make_unique<KorvalaAuxFader> (aux);
        return *block;
    }

    void TearDown() override
    {
        // The block refers to the aux bus, so it goes before the base class takes down what the
        // test was built on.
        block.reset();
        MasterBlocksTest::TearDown();
    }

    CMxBase* mixer = nullptr;
    CMxBase* aux = nullptr;
    std::unique_ptr<KorvalaAuxFader> block;
};

// An aux's fader runs over the default taper on every unit.
TEST_F (KorvalaAuxFaderTest, EveryNumberOfTheScaleStandsWhereTheFaderSetsTheLevelItNames)
{
    for (const auto type : { 0, 1, 3 })
    {
        auto& fader = makeBlock (type);
        // The text passed last names the mixer type, so a failure inside the shared check can be
        // traced to its pass of the loop.
        expectEveryNumberWhereTheFaderSetsIt (fader.fader, *aux, testAccess (fader).getScale(), 0.0f,
                                              "aux of type " + juce::String (type));
    }
}

TEST_F (KorvalaAuxFaderTest, LayoutFollowsTheMixerType)
{
    for (const auto type : { 0, 1 })
    {
        auto& fader = makeBlock (type);
        SCOPED_TRACE (type);

        EXPECT_EQ (fader.getBounds(), juce::Rectangle<int> (0, 0, 74, 340));
        // The chooser is null on type 1, so tests that use it build their block with type 0.
        EXPECT_EQ (fader.outputChooser != nullptr, type == 0) << "only type 0 chooses the aux's output";
        EXPECT_EQ (fader.outputCaption != nullptr, type == 0);
        EXPECT_EQ (fader.monoButton.getBounds(), juce::Rectangle<int> (1, 84, 37, 31));
        // Mono spans x 1 to 38 and mute 37 to 74, so the two share a pixel column and mute ends at
        // the block's right edge.
        EXPECT_EQ (fader.muteButton.getBounds(), juce::Rectangle<int> (37, 83, 37, 35));
        EXPECT_EQ (fader.fader.getBounds(), juce::Rectangle<int> (4, 117, 28, 204));
        EXPECT_EQ (fader.nameLabel.getText(), "AUX 1");
        EXPECT_FALSE (fader.levelEntry.isVisible()) << "value labels are off by default";
        // The old block is dropped before the next pass loads another mixer.
        block.reset();
    }
}

TEST_F (KorvalaAuxFaderTest, ShowsTheAuxBusAndFollowsIt)
{
    auto& fader = makeBlock (0);
    EXPECT_EQ (aux->SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (aux->SetBoolValue (kPropMixToMono, true, 0), kMxSuccess);
    EXPECT_EQ (aux->SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);

    EXPECT_TRUE (fader.muteButton.getToggleState());
    EXPECT_TRUE (fader.monoButton.getToggleState());
    EXPECT_EQ (fader.levelEntry.getText(), "-6.0");
    // The fader works in tapered values while the entry shows the level itself with one decimal,
    // so the two are compared with different properties.
    EXPECT_FLOAT_EQ ((float) fader.fader.getValue(), aux->GetFloatValue (kPropFaderLevelTapered));
    EXPECT_EQ (fader.outputChooser->getText(), "Monitor");

    // The model is changed directly, and the chooser must translate the destination number into
    // its text at once.
    EXPECT_EQ (aux->SetIntValue (kPropOutputDestination, 10, 0), kMxSuccess);
    EXPECT_EQ (fader.outputChooser->getText(), "Line 3-4");

    EXPECT_EQ (MixerServer::GetRoot()->SetIntValue (kPropSampleRate, 96000, 0), kMxSuccess);
    EXPECT_EQ (fader.outputChooser->getText(), "Line 3-4") << "a new sample rate keeps the chooser's text";
}

TEST_F (KorvalaAuxFaderTest, UserEditsReachTheModelAsUndoableSteps)
{
    auto& fader = makeBlock (0);
    EXPECT_EQ (aux->SetFloatValue (kPropFaderLevel, 0.0f, 0), kMxSuccess);

    click (fader.muteButton);
    EXPECT_TRUE (aux->GetBoolValue (kPropMute));

    // The value is a tapered position, not a level. The synchronous notification makes the model
    // follow before the next line reads it.
    fader.fader.setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (aux->GetFloatValue (kPropFaderLevelTapered), 0.5f);

    const auto levelBeforeTyping = aux->GetFloatValue (kPropFaderLevel);
    // Typed numbers count as attenuation, so 3.5 and -3.5 both mean below zero: "12" gives -12.
    // Text that is not wholly a number, such as "3x", leaves the last level of -12 in place.
    const std::pair<const char*, float> typed[] = {
        { "3.5", -3.5f }, { "-6", -6.0f }, { "12", -12.0f }, { "abc", -12.0f }, { "3x", -12.0f }
    };

    for (const auto& [text, level] : typed)
    {
        fader.levelEntry.setText (text, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (aux->GetFloatValue (kPropFaderLevel), level) << text;
    }

    // A single undo passes over -12, -6 and -3.5 back to the level the fader move had set. The
    // move itself must therefore stay a separate step.
    ASSERT_TRUE (undoManager.undo());
    EXPECT_FLOAT_EQ (aux->GetFloatValue (kPropFaderLevel), levelBeforeTyping) << "typed levels undo as one step";
    EXPECT_EQ (fader.levelEntry.getText(), juce::String (levelBeforeTyping, 1)) << "the entry follows the model";
}

TEST_F (KorvalaAuxFaderTest, PreAndPostFlipTheMixersFlagOfThatAux)
{
    for (const auto index : { 0, 1 })
    {
        auto& fader = makeBlock (0, index);
        const auto flag = index == 0 ? kPropAux1SendPostFader : kPropAux2SendPostFader;
        const auto other = index == 0 ? kPropAux2SendPostFader : kPropAux1SendPostFader;
        SCOPED_TRACE (index);
        // The two flags are set to opposite values, so a block that reads or writes the other
        // aux's flag fails the checks.
        EXPECT_EQ (mixer->SetBoolValue (flag, true, 0), kMxSuccess);
        EXPECT_EQ (mixer->SetBoolValue (other, false, 0), kMxSuccess);
        // Discards whatever the setup recorded, so that canUndo below speaks for the clicks alone.
        undoManager.clearUndoHistory();
        EXPECT_TRUE (fader.postButton.getToggleState());
        EXPECT_FALSE (fader.preButton.getToggleState());

        click (fader.preButton);
        EXPECT_FALSE (mixer->GetBoolValue (flag));
        EXPECT_TRUE (fader.preButton.getToggleState());
        EXPECT_FALSE (fader.postButton.getToggleState());

        click (fader.preButton);
        EXPECT_TRUE (mixer->GetBoolValue (flag)) << "pressing the lit button flips the flag too";
        EXPECT_FALSE (mixer->GetBoolValue (other));
        EXPECT_FALSE (undoManager.canUndo()) << "the mixer-wide flag records no undo step";
        block.reset();
    }
}

TEST_F (KorvalaAuxFaderTest, MetersAndPeakReadoutFollowTheAux)
{
    auto& fader = makeBlock (1);
    fader.peakReadout.setVisible (true);
    // The two booleans are the clip states and the last two numbers the levels, left before right:
    // the right side clips at -30 and the left does not at -3.5. Unequal values reveal swapped
    // channels.
    CMxMeter::UpdateTwoMeters (*aux, 1000, false, true, 1000, 1000, -3.5f, -30.0f);
    // The meters show the new values once the block is told to fetch them.
    fader.refreshMeters();
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (fader.leftMeter).getLevel(), -3.5f);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (fader.rightMeter).getLevel(), -30.0f);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (fader.leftMeter).getPeak(), -3.5f);
    EXPECT_EQ (fader.peakReadout.getText(), "-3.5") << "the read-out shows the latest left peak";
    EXPECT_TRUE (fader.rightMeter.getClip());
    EXPECT_FALSE (fader.leftMeter.getClip());

    // The aux bus goes away with its mixer: the block lets go of it and its meters fall silent.
    MixerServer::ResetRoot();
    EXPECT_EQ (fader.getMixerObject(), nullptr);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (fader.leftMeter).getLevel(), -77.0f);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (fader.rightMeter).getPeak(), -77.0f);
    EXPECT_FALSE (fader.rightMeter.getClip());
}

TEST_F (KorvalaAuxFaderTest, ChooserMarksAMirroredDestinationAndWritesWithoutUndo)
{
    auto& fader = makeBlock (0);
    // The 6 here is an output type. The 6 chosen below is a destination, written to the model
    // without the offset of one used on the interface settings page.
    auto& monitor = outputOfType (*mixer, 6);
    const auto normal = fader.outputChooser->findColour (juce::ComboBox::textColourId);
    undoManager.clearUndoHistory();

    // The menu callback is called directly, which takes the path of a user's choice without
    // opening a menu.
    fader.popupMenuItemChosen (fader.outputChooser.get(), 6);
    EXPECT_EQ (aux->GetIntValue (kPropOutputDestination), 6);
    EXPECT_EQ (fader.outputChooser->getText(), "S/PDIF");
    EXPECT_FALSE (undoManager.canUndo()) << "a destination choice records no undo step";

    // S/PDIF is the chosen destination, so mirroring the monitor to it must recolour the chooser
    // although the aux's own property has not changed.
    EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, true, 0), kMxSuccess);
    EXPECT_EQ (fader.outputChooser->findColour (juce::ComboBox::textColourId),
               KorvalaCROutputListener::getMirroredItemColour());

    juce::PopupMenu menu;
    fader.fillPopupMenu (fader.outputChooser.get(), menu);
    // Starts as false, so the test also fails if the menu has no item with id 6.
    bool markedDisabled = false;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == 6)
            markedDisabled = it.getItem().text == "S/PDIF (Mirrors Monitor)" && ! it.getItem().isEnabled;

    EXPECT_TRUE (markedDisabled);

    // Ending the mirroring must bring back the colour saved at the start, not just some other one.
    EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, false, 0), kMxSuccess);
    EXPECT_EQ (fader.outputChooser->findColour (juce::ComboBox::textColourId), normal);
}
