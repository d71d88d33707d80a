/*
 * Covers two blocks of the cue section: the routing block, which picks the mix and the destination
 * of one cue output, and the send block, which sets the level and enable of an aux bus towards a
 * cue. makeRouting() loads a mixer and binds a routing block to the chosen cue output. Mixer types
 * 0 and 1 differ in captions, heights and destination names, so three of the four tests run on
 * both. Widgets are compared with the model after each step, whether the change began with a click
 * or with a write to the model.
 */
#include "tests/ui/UiTestAccess.h"
#include "MasterBlocksFixture.h"

#include "ui/blocks/KorvalaMasterCueRoutingComp.h"
#include "ui/blocks/KorvalaMasterCueSend.h"

class KorvalaMasterCueRoutingTest : public MasterBlocksTest
{
protected:
    // The kind is the zero-based index of the cue output: kind 0 on type 0 builds "HP 1", kind 2
    // on type 1 builds "CUE 3". The returned reference lasts until routing is reset.
    KorvalaMasterCueRoutingComp& makeRouting (int mixerType, int kind)
    {
        mixer = &loadSessionMixer (mixerType);
        output = &outputOfType (*mixer, 5, kind);
        routing = std::make_unique<KorvalaMasterCueRoutingComp> (output, kind, mixerType == 1 ? "CUE " : "HP ",
                                                                 juce::String (kind + 1));
        return *routing;
    }

    // As routing is bound to an object in the mixer, it is released before the fixture's own
    // teardown.
    void TearDown() override
    {
        routing.reset();
        MasterBlocksTest::TearDown();
    }

    CMxBase* mixer = nullptr;
    CMxBase* output = nullptr;
    std::unique_ptr<KorvalaMasterCueRoutingComp> routing;
};

TEST_F (KorvalaMasterCueRoutingTest, LayoutAndCaptionByMixerType)
{
    const struct
    {
        int type, kind;
        const char* caption;
        int height;
        bool mirrorCaptionShown;
        const char* cuePicture;
    } cases[] = {
        { 0, 0, "HP 1 SOURCE", 92, true, "cue_source_hp1_button.png" },
        { 0, 1, "HP 2 SOURCE", 92, true, "cue_source_hp2_button.png" },
        { 1, 0, "CUE 1", 46, false, "cue_source_cue1_button.png" },
        { 1, 2, "CUE 3", 46, false, "cue_source_cue3_button.png" },
    };

    for (const auto& c : cases)
    {
        auto& block = makeRouting (c.type, c.kind);
        SCOPED_TRACE (c.caption);
        EXPECT_EQ (block.caption.getText(), c.caption);
        EXPECT_EQ (block.caption.getName(), c.caption);
        EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 172, c.height));
        // A caption that the layout leaves out keeps empty bounds, so its size tells whether it
        // has a place.
        EXPECT_EQ (! block.mirrorCaption.getBounds().isEmpty(), c.mirrorCaptionShown);
        // The next line dereferences the filmstrip, so a missing picture has to end the test here.
        ASSERT_NE (testAccess (block.cueSourceButton).getFilmstrip(), nullptr);
        EXPECT_EQ (testAccess (block.cueSourceButton).getFilmstrip()->getName(), c.cuePicture);
        EXPECT_EQ (block.chooser.getText(), "None") << "a new cue output goes to no output";
        routing.reset();
    }
}

TEST_F (KorvalaMasterCueRoutingTest, SourceButtonsChooseTheMixAndARefusalKeepsTheCueMix)
{
    auto& block = makeRouting (0, 0);
    auto& monitor = outputOfType (*mixer, 6);
    EXPECT_TRUE (block.monitorSourceButton.getToggleState());
    EXPECT_FALSE (block.cueSourceButton.getToggleState());

    click (block.monitorSourceButton); // pressing the lit monitor-source button picks the cue mix
    // For this output 0 is the monitor mix and 2 the cue mix. The numbers mean something else on
    // the monitor output, where 1 and 2 pick the headphone mixes.
    EXPECT_EQ (output->GetIntValue (kPropMixInSource), 2);
    EXPECT_TRUE (block.cueSourceButton.getToggleState());
    EXPECT_FALSE (block.monitorSourceButton.getToggleState());

    click (block.monitorSourceButton);
    EXPECT_EQ (output->GetIntValue (kPropMixInSource), 0);
    EXPECT_TRUE (block.monitorSourceButton.getToggleState());
    EXPECT_TRUE (prompts().empty());

    // While the monitor listens to this headphone mix, it may not take the monitor mix.
    click (block.cueSourceButton);
    // The headphone output has to leave the monitor mix before this write, or the model would see
    // a loop and refuse it as well.
    ASSERT_EQ (monitor.SetIntValue (kPropMixInSource, 1, 0), kMxSuccess);
    click (block.monitorSourceButton);
    // The refused click leaves the model at 2, and the block must light the cue button again
    // although the other one was pressed.
    EXPECT_EQ (output->GetIntValue (kPropMixInSource), 2);
    EXPECT_TRUE (block.cueSourceButton.getToggleState());
    EXPECT_FALSE (block.monitorSourceButton.getToggleState());
    ASSERT_EQ (prompts().size(), 1u);
    EXPECT_EQ (prompts()[0].title, "Source Routing Error");
    EXPECT_EQ (prompts()[0].message, "Unable to route MON to Headphone output, as MON is currently monitoring "
                                     "Headphone, and thus a feedback loop would be created.");

    click (block.monoButton);
    EXPECT_TRUE (output->GetBoolValue (kPropMixToMono));
}

TEST_F (KorvalaMasterCueRoutingTest, ChooserNamesTheDestinationAndGreysAMirroredOne)
{
    for (const auto type : { 0, 1 })
    {
        auto& block = makeRouting (type, 1);
        auto& monitor = outputOfType (*mixer, 6);
        // Taken while nothing is mirrored, as the colour the chooser must return to later.
        const auto normal = block.chooser.findColour (juce::ComboBox::textColourId);
        SCOPED_TRACE (type);

        juce::PopupMenu menu;
        // Filling the menu directly avoids opening a popup, which would need a running message
        // loop.
        block.fillPopupMenu (&block.chooser, menu);
        juce::PopupMenu::MenuItemIterator first (menu);
        // A JUCE menu iterator has no current item until next() has returned true.
        ASSERT_TRUE (first.next());
        EXPECT_EQ (first.getItem().itemID, -1);
        EXPECT_EQ (first.getItem().text, "None") << "destination -1 reads None in this menu";
        EXPECT_TRUE (first.getItem().isTicked);

        // With the history emptied here, canUndo() below tells whether the choice itself added a
        // step; choosing a destination must not.
        undoManager.clearUndoHistory();
        block.popupMenuItemChosen (&block.chooser, 10);
        EXPECT_EQ (output->GetIntValue (kPropOutputDestination), 10);
        EXPECT_EQ (block.chooser.getText(), type == 1 ? "L3-4" : "Line 3-4") << "type 1 uses the short names";
        EXPECT_FALSE (undoManager.canUndo());

        // Destination 6 belongs to the mirrored digital pair, so from here the monitor's flag
        // alone changes the text colour while the cue output stays as it is.
        block.popupMenuItemChosen (&block.chooser, 6);
        EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, true, 0), kMxSuccess);
        EXPECT_EQ (block.chooser.findColour (juce::ComboBox::textColourId),
                   KorvalaCROutputListener::getMirroredItemColour());
        EXPECT_EQ (monitor.SetBoolValue (kPropCRToSPDIF, false, 0), kMxSuccess);
        EXPECT_EQ (block.chooser.findColour (juce::ComboBox::textColourId), normal);

        MixerServer::ResetRoot();
        // Without an output the text is empty, not "None", which is the name of destination -1.
        EXPECT_EQ (block.chooser.getText(), "");
        EXPECT_FALSE (block.monitorSourceButton.getToggleState());
        routing.reset();
    }
}

TEST_F (KorvalaMasterCueRoutingTest, CueSendLevelAndEnable)
{
    for (const auto type : { 0, 1 })
    {
        auto& mixer0 = loadSessionMixer (type);
        auto& aux = child (mixer0, kAuxBus, 1);
        // The block is told which bypass and level properties to drive; the same HP 2 pair serves
        // "CUE 2" on type 1.
        KorvalaMasterCueSend send (&aux, type == 1 ? "CUE 2" : "HP 2", kPropHP2Bypass, kPropHP2SendLevelTapered);
        SCOPED_TRACE (type);

        // The caption joins the bus number, counted from 1, with the given cue name: aux index 1
        // reads "AUX 2".
        EXPECT_EQ (send.caption.getText(), type == 1 ? "AUX 2 TO CUE 2" : "AUX 2 TO HP 2");
        EXPECT_EQ (send.getHeight(), type == 1 ? 46 : 92);
        EXPECT_EQ (send.levelKnob.getBounds(),
                   type == 1 ? juce::Rectangle<int> (9, 14, 37, 32) : juce::Rectangle<int> (9, 30, 37, 32));

        EXPECT_EQ (aux.SetBoolValue (kPropHP2Bypass, false, 0), kMxSuccess);
        EXPECT_TRUE (send.enableButton.getToggleState()) << "lit while the send is not bypassed";
        EXPECT_EQ (aux.SetBoolValue (kPropHP2Bypass, true, 0), kMxSuccess);
        EXPECT_FALSE (send.enableButton.getToggleState());

        // The button shows the opposite of the property, so switching it on has to write false to
        // the bypass.
        click (send.enableButton);
        EXPECT_FALSE (aux.GetBoolValue (kPropHP2Bypass));

        send.levelKnob.setValue (0.4, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (aux.GetFloatValue (kPropHP2SendLevelTapered), 0.4f);
        EXPECT_EQ (aux.SetFloatValue (kPropHP2SendLevelTapered, 0.8f, 0), kMxSuccess);
        // The float 0.8f widens to about 0.80000001 as a double. The knob has to hold just that,
        // so comparing with the literal 0.8 would fail.
        EXPECT_DOUBLE_EQ (send.levelKnob.getValue(), 0.8f);
    }
}
