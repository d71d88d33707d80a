/*
 * Checks the parts of the mixer window one at a time, without opening the window: the view
 * filters, strip rounding, scrolling, input strips, their section, the master section, the main
 * component, the tab bar and the tab artwork. The fixture tests load a session mixer, build a
 * component directly on it, then read back which blocks it chose and where they landed, in pixels.
 * Parts that a component doesn't publish are reached through testAccess. Expected positions are
 * written as sums of the piece sizes where they add up, so a changed size shows in more than one
 * test.
 */
#include "tests/ui/UiTestAccess.h"
#include "MasterBlocksFixture.h"

#include "ui/blocks/KorvalaInputADATTopPlate.h"
#include "ui/blocks/KorvalaInputFader.h"
#include "ui/blocks/KorvalaInputInserts.h"
#include "ui/blocks/KorvalaInputLineReference.h"
#include "ui/blocks/KorvalaInputLineTopPlate.h"
#include "ui/blocks/KorvalaInputMicPreControls.h"
#include "ui/blocks/KorvalaInputSendRoutingComp.h"
#include "ui/blocks/KorvalaMasterCueRoutingComp.h"
#include "ui/window/AuxStripComponent.h"
#include "ui/window/InputSectionComponent.h"
#include "ui/window/InputStripComponent.h"
#include "ui/window/InputStripViewport.h"
#include "ui/window/KorvalaViewFilterManager.h"
#include "ui/window/KorvalaWindow.h"
#include "ui/window/MainKorvalaComponent.h"
#include "ui/window/MasterSection.h"
#include "ui/window/MasterStripComponent.h"
#include "ui/window/MixerTabbedSelector.h"
#include "ui/window/WindowArtwork.h"

#include <cmath>

TEST (KorvalaViewFilterManager, KeepsOneFilterOnWhenSwitchedByIndexOnly)
{
    KorvalaViewFilterManager filters;

    // The order of adding gives the indexes used below: Analog is 0 and ADAT is 1.
    for (auto name : { "Analog", "ADAT" })
        filters.addFilter (name, KorvalaViewFilterManager::describe (name));

    EXPECT_EQ (filters.getDescription (1), "Toggles the viewing of the ADAT input strips");
    EXPECT_EQ (filters.getName (2), "[out of range]");
    EXPECT_FALSE (filters.isEnabled (-1));

    // Analog goes off, which leaves ADAT alone, so the next call to switch ADAT off by index is
    // refused.
    filters.setEnabled (0, false);
    filters.setEnabled (1, false); // the last one on
    EXPECT_TRUE (filters.isEnabled (1));
    // An index past the end neither adds a filter nor changes the count.
    filters.setEnabled (5, true);
    EXPECT_EQ (filters.getNumFilters(), 2);

    filters.setEnabledByName ("ADAT", false); // by name there is no such rule
    EXPECT_FALSE (testAccess (filters).isEnabledByName ("ADAT"));
    EXPECT_FALSE (testAccess (filters).isEnabledByName ("adat"));
    // Both filters are off by now, so this also shows that a filter can be switched back on from
    // that state.
    filters.setEnabledByName ("Analog", true);
    EXPECT_TRUE (filters.isEnabled (0));
}

TEST (KorvalaWindowWidth, StripCountRoundsHalvesDown)
{
    // A strip is 75 wide, so the turning point is 37.5 past a whole strip. 112 is one strip and 37
    // over, which stays 1, while 113 is 38 over and becomes 2.
    for (auto [width, strips] :
         { std::pair { 112, 1 }, std::pair { 113, 2 }, std::pair { 37, 0 }, std::pair { 38, 1 }, std::pair { 75, 1 } })
        EXPECT_EQ (KorvalaWindow::roundStrips (width), strips) << width;
}

TEST (InputStripViewport, ScrollsInWholeStrips)
{
    InputStripViewport viewport ("Input Section Viewport");
    juce::Component strips;
    strips.setSize (75 * 20, 100);
    // The false leaves ownership here: the viewport must not delete a component that lives on the
    // stack.
    viewport.setViewedComponent (&strips, false);
    viewport.setSize (300, 100);
    viewport.setSnapWidth (75);

    auto& bar = viewport.getStripScrollBar();
    EXPECT_EQ (bar.getMaximumRangeLimit(), 1500.0);
    // The position is cut down to a whole strip, not rounded to the nearest: 149.6 / 75 is 1.99,
    // which gives strip 1 at x 75. Rounding would have given 150.
    viewport.scrollBarMoved (&bar, 149.6);
    EXPECT_EQ (viewport.getViewPositionX(), 75);
    viewport.scrollBarMoved (&bar, 300.0);
    EXPECT_EQ (viewport.getViewPositionX(), 300);

    // Without a snap width moves are ignored.
    viewport.setSnapWidth (0);
    viewport.scrollBarMoved (&bar, 600.0);
    EXPECT_EQ (viewport.getViewPositionX(), 300);
    // Locals are destroyed in reverse order, so the strips go before the viewport; they are
    // detached first.
    viewport.setViewedComponent (nullptr, false);
}

//==============================================================================
class MixerWindowPartsTest : public MasterBlocksTest
{
protected:
    /** The first input of a mixer with a hardware input number and I/O group. */
    static CMxBase* inputWith (CMxBase& mixer, int hardwareInput, std::initializer_list<int> ioTypes)
    {
        // The outer loop runs over the inputs, so the mixer's order decides which match is
        // returned, and the order of ioTypes doesn't matter. The result is null when no input has
        // both the number and one of the types.
        for (int i = 0; i < mixer.NumChildrenOfType (kInput); ++i)
            if (auto* input = mixer.FindChild (kInput, i); input->GetIntValue (kPropFWSynchIn) == hardwareInput)
                for (auto type : ioTypes)
                    if (input->GetIntValue (kPropIOType) == type)
                        return input;

        return nullptr;
    }
};

TEST_F (MixerWindowPartsTest, StripsTakeTheirBlocksFromTheInputAndTheMixerType)
{
    {
        // The MADI strip is a plate, the inserts lower down and a fader.
        auto& m64 = loadSessionMixer (3, 3);
        InputStripComponent madiStrip (m64.FindChild (kInput, 0));
        EXPECT_NE (dynamic_cast<KorvalaInputADATTopPlate*> (testAccess (madiStrip).getTopBlock()), nullptr);
        EXPECT_EQ (testAccess (madiStrip).getSecondBlock(), nullptr);
        // 160 lower than the inserts of the preamp strip below, which sit at 193.
        EXPECT_EQ (testAccess (madiStrip).getInsertsBlock()->getY(), 353);
        EXPECT_EQ (madiStrip.getSendBlock (0), nullptr);
        EXPECT_EQ (testAccess (madiStrip).getOutputBlock(), nullptr);
        // A send block that doesn't exist reads as view state 0.
        EXPECT_EQ (madiStrip.getSendViewState (0), 0);
    }

    auto& talvern = loadSessionMixer (0);
    auto* preamp = inputWith (talvern, 3, { 0, 1 });
    auto* line = inputWith (talvern, 4, { 0, 1 });
    ASSERT_NE (preamp, nullptr);
    ASSERT_NE (line, nullptr);

    InputStripComponent preampStrip (preamp);
    EXPECT_NE (dynamic_cast<KorvalaInputMicPreControls*> (testAccess (preampStrip).getTopBlock()), nullptr);
    EXPECT_EQ (testAccess (preampStrip).getSecondBlock(), nullptr); // only with "EnablePreampSelector"
    EXPECT_EQ (preampStrip.getBounds(), juce::Rectangle<int> (0, 0, 75, 809));
    EXPECT_EQ (testAccess (preampStrip).getInsertsBlock()->getY(), 193);
    EXPECT_EQ (preampStrip.getSendBlock (1)->getY(), 381);
    EXPECT_EQ (testAccess (preampStrip).getFaderBlock()->getY(), 510);

    InputStripComponent lineStrip (line);
    EXPECT_NE (dynamic_cast<KorvalaInputLineTopPlate*> (testAccess (lineStrip).getTopBlock()), nullptr);
    EXPECT_NE (dynamic_cast<KorvalaInputLineReference*> (testAccess (lineStrip).getSecondBlock()), nullptr);
    EXPECT_EQ (testAccess (lineStrip).getSecondBlock()->getY(), 156);

    // Send views: blocks 0 and 1 only.
    lineStrip.setSendViewState (1, 1);
    EXPECT_EQ (lineStrip.getSendViewState (1), 1);
    // Index 2 is past the last block, so the 3 is dropped and the state still reads 0.
    lineStrip.setSendViewState (2, 3);
    EXPECT_EQ (lineStrip.getSendViewState (2), 0);

    // The sixteen-channel unit never has preamp controls.
    auto& t16 = loadSessionMixer (1, 2, true);
    InputStripComponent t16Strip (inputWith (t16, 0, { 0, 1 }));
    EXPECT_NE (dynamic_cast<KorvalaInputLineTopPlate*> (testAccess (t16Strip).getTopBlock()), nullptr);
}

TEST_F (MixerWindowPartsTest, SectionNamesItsStripsAndSavesTheirSendViews)
{
    auto& m64 = loadSessionMixer (3, 7);
    InputSectionComponent section (&m64);
    // The extra height is set before the strips are built, and the sizes are read only after
    // updateLayout.
    section.setExtraHeight (16);
    section.buildStrips (&m64);
    section.updateLayout();
    ASSERT_EQ (section.getNumViewFilters(), 1);
    EXPECT_EQ (section.getViewFilterName (0), "MADI");
    ASSERT_GT (testAccess (section).getNumStrips(), 0);
    EXPECT_EQ (testAccess (*testAccess (section).getStrip (0)).getFaderBlock()->getNameLabel().getText(), "MADI 1");
    EXPECT_EQ (section.getStripHeight(), 809 + 16);
    // The section is 14 taller than its strips: 809 + 16 = 825, and 839 with the 14.
    EXPECT_EQ (section.getHeight(), 809 + 16 + 14);

    // The unit of type 0: every send selection of every strip, and back.
    auto& talvern = loadSessionMixer (0, 1, true);
    InputSectionComponent analog (&talvern);
    analog.buildStrips (&talvern);
    analog.updateLayout();
    int shown = 0;

    // Hidden strips stay in the list but take up no width, so the expected width has to come from
    // the visible ones.
    for (int i = 0; i < testAccess (analog).getNumStrips(); ++i)
        shown += testAccess (analog).getStrip (i)->isVisible() ? 1 : 0;

    EXPECT_LT (shown, testAccess (analog).getNumStrips()); // the S/PDIF pair is linked
    // Each visible strip takes 75, less 1 at the end: ten visible strips would make 749.
    EXPECT_EQ (analog.getWidth(), 75 * shown - 1);

    juce::XmlElement parent ("tab_view");
    analog.setSendViewState (2, 0, 3);
    analog.saveSendViews (parent);
    auto* views = parent.getChildByName ("send_views");
    ASSERT_NE (views, nullptr);
    EXPECT_EQ (views->getNumChildElements(), 2 * testAccess (analog).getNumStrips());
    // Each strip writes two entries, one for each send block, in strip order. Strip 2, block 0 is
    // therefore child 2 * 2 + 0 = 4.
    EXPECT_EQ (views->getChildElement (4)->getIntAttribute ("state"), 3);

    // The live state is moved away from the saved 3, so that reading 3 afterwards can only come
    // from the load.
    analog.setSendViewState (2, 0, 1);
    analog.setSendViewState (99, 0, 1); // beyond the strips: ignored
    analog.loadSendViews (*views);
    EXPECT_EQ (analog.getSendViewState (2, 0), 3);

    // Without the version attribute the saved views are not applied: the state stays at the 1 set
    // here, although the element still holds 3.
    views->removeAttribute ("version");
    analog.setSendViewState (2, 0, 1);
    analog.loadSendViews (*views);
    EXPECT_EQ (analog.getSendViewState (2, 0), 1);
}

TEST_F (MixerWindowPartsTest, MasterSectionPlacesAuxStripsAndRoutingByMixerType)
{
    auto& talvern = loadSessionMixer (0);
    MasterSection section (&talvern);
    EXPECT_EQ (section.getBounds(), juce::Rectangle<int> (0, 0, 325, 809));
    ASSERT_EQ (testAccess (section).getNumAuxStrips(), 2);
    EXPECT_EQ (testAccess (section).getAuxStrip (0)->getPosition(), juce::Point<int> (4, 193));
    // One strip width right of the first: 4 + 75 = 79.
    EXPECT_EQ (testAccess (section).getAuxStrip (1)->getPosition(), juce::Point<int> (79, 193));
    EXPECT_EQ (testAccess (section).getMasterStrip()->getPosition(), juce::Point<int> (153, 193));
    EXPECT_NE (testAccess (section).getMasterMeters(), nullptr);
    EXPECT_EQ (testAccess (section).getAuxStrip (0)->getSendBlock (2), nullptr);

    auto& t16 = loadSessionMixer (1, 2, true);
    MasterStripComponent master (&t16);
    juce::StringArray captions;

    // Absent blocks are skipped, so a missing one would shorten the list and fail the comparison,
    // as would a wrong order.
    for (int i = 0; i < 4; ++i)
        if (auto* block = testAccess (master).getRoutingBlock (i))
            captions.add (block->caption.getText());

    EXPECT_EQ (captions, juce::StringArray ({ "CUE 1", "CUE 2", "CUE 3", "CUE 4" }));
    EXPECT_NE (testAccess (master).getControlRoomBlock(), nullptr);
}

TEST_F (MixerWindowPartsTest, AuxStripsAreCoveredWhileTheirAuxIsUnavailable)
{
    auto& talvern = loadSessionMixer (0);
    auto& root = *MixerServer::GetRoot();
    MasterSection section (&talvern);
    ASSERT_EQ (testAccess (section).getNumAuxStrips(), 2);

    // Finds the strip by its bus's input number, so the checks don't depend on the order of the
    // aux strips.
    const auto coveredFor = [&] (int synchIn)
    {
        for (int i = 0; i < testAccess (section).getNumAuxStrips(); ++i)
            if (auto* bus = dynamic_cast<CMxBase*> (testAccess (section).getAuxStrip (i)->getMixerObject());
                bus->GetIntValue (kPropFWSynchIn) == synchIn)
                return testAccess (*testAccess (section).getAuxStrip (i)).getDisabledOverlay().isVisible();

        // The failure has to be recorded here, because the false returned below would satisfy the
        // EXPECT_FALSE checks by itself.
        ADD_FAILURE() << "no aux bus on " << synchIn;
        return false;
    };

    EXPECT_EQ (root.SetBoolValue (kPropMixMerge, false, 0), kMxSuccess);
    // The section already exists when the rate changes, and the test pumps no messages before it
    // looks, so the overlays have to follow the property directly. At 176400 the bus on 18 is
    // covered and the one on 16 is not.
    EXPECT_EQ (root.SetIntValue (kPropSampleRate, 176400, 0), kMxSuccess);
    EXPECT_FALSE (coveredFor (16));
    EXPECT_TRUE (coveredFor (18));

    EXPECT_EQ (root.SetIntValue (kPropSampleRate, 48000, 0), kMxSuccess);
    EXPECT_FALSE (coveredFor (16));
    EXPECT_FALSE (coveredFor (18));
}

TEST_F (MixerWindowPartsTest, MainComponentMeasuresItselfFromItsSections)
{
    MainKorvalaComponent unbound (nullptr);
    // With no mixer, only the 28 that also begins the bound height below remains.
    EXPECT_EQ (unbound.getContentHeight(), 28);

    auto& talvern = loadSessionMixer (0);
    MainKorvalaComponent content (&talvern);
    EXPECT_EQ (content.getFixedWidth(), 325 + 16 + 16);
    // The fixed part is 325 + 16 + 16 = 357; with eight strips shown, the full width would be 357
    // + 600 = 957.
    EXPECT_EQ (content.getFullWidth(), content.getFixedWidth() + 75 * content.getInputSection().getNumStripsShown());
    EXPECT_EQ (content.getContentHeight(), 28 + 809 + 16);
    EXPECT_EQ (testAccess (content).getMasterSection().getName(), "Master Section");

    content.showLoadingOverlay();
    EXPECT_TRUE (testAccess (content).isShowingLoadingOverlay());
    content.removeLoadingOverlay();
    EXPECT_FALSE (testAccess (content).isShowingLoadingOverlay());
}

// The bar fits its width to the tabs, keeping its right edge, and shows only where it starts right of x 279, clear
// of the window's menu bar.
TEST_F (MixerWindowPartsTest, TheTabBarShowsOnlyWhereItStartsRightOfX279)
{
    loadSessionMixer (0);
    MixerTabbedSelector tabs;
    ASSERT_EQ (tabs.getNumTabs(), 1);
    tabs.setBounds (0, 0, 1000, 24);
    const auto width = tabs.getWidth();
    // Shows that the bar really shrank from the width it was given; otherwise the measured width
    // would say nothing about the tabs.
    ASSERT_LT (width, 1000);

    // 279 comes twice so that hiding is also checked after the bar has been shown.
    for (const auto& [left, shown] : { std::pair { 279, false }, std::pair { 280, true }, std::pair { 279, false } })
    {
        // The right edge is put at left + width. As the bar keeps that edge and shrinks to width,
        // it ends up starting at exactly left.
        tabs.setBounds (0, 0, left + width, 24);
        EXPECT_EQ (tabs.getX(), left);
        EXPECT_EQ (tabs.isVisible(), shown) << left;
    }
}

TEST (MixerTabArtwork, TheTabNamesDarkTextReadsOnEveryTab)
{
    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted,
    // giving 0 for black and 1 for white.
    const auto luminance = [] (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v)
        {
            const auto x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    };
    const auto text = luminance (VexaLookAndFeel::getLabelColour (false));

    // The band the name is drawn in, across the stretched middle of a selected and of a plain tab.
    for (const auto* file : { "tab_normal_middle.png", "tab_selected_middle.png" })
    {
        const auto image = WindowArtwork::load (file);
        ASSERT_TRUE (image.isValid()) << file;
        // Starts above the highest possible ratio, 1.05 / 0.05 = 21, so the first pixel always
        // replaces it.
        double worst = 100.0;

        for (int y = 6; y < 18; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto background = luminance (image.getPixelAt (x, y));
                // The lighter of the two goes on top, so the ratio is at least 1 whichever is
                // darker. Keeping the minimum makes a single poor pixel enough to fail the tab.
                worst = std::min (worst, (std::max (text, background) + 0.05) / (std::min (text, background) + 0.05));
            }

        // 4.5 is the WCAG AA minimum contrast for text of normal size.
        EXPECT_GE (worst, 4.5) << file;
    }
}
