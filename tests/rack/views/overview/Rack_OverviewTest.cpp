/*
 * Checks the overview's layout and hit testing against fixed pixel sizes, together with the
 * ordering of an editor selection and the insets of the log page. The fixture sets up the mixer
 * first, builds a Rack_Overview on its document and gives it a size, so that column widths come
 * out as known numbers. From there the tests change the selection or the preferences, or send a
 * mouse event to a layer, and read bounds, visibility, session state or painted pixels right away,
 * with no message pump in between.
 */
#include "tests/rack/RackTestAccess.h"
#include "OverviewFixture.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/overview/Rack_Overview.h"
#include "rack/views/overview/Rack_Overview_Groups.h"
#include "rack/views/overview/Rack_Overview_Inserts.h"
#include "rack/views/overview/Rack_Overview_Labels.h"
#include "rack/views/overview/Rack_Overview_Links.h"
#include "rack/views/settings/Rack_Settings_Logs.h"
#include "ui/Ntwk_LogText.h"

namespace
{
class Rack_OverviewTest : public OverviewFixture
{
protected:
    // An entry of pairs is the left channel of a stereo pair: { 2 } joins channels 2 and 3.
    void makeOverview (int numChannels, int bankSize, std::initializer_list<int> pairs = {}, int width = 1600,
                       int height = 800)
    {
        setMixer (numChannels, bankSize, pairs);
        overview = std::make_unique<Rack_Overview> (*document);
        overview->setBounds (0, 0, width, height);
        // The mixer was set before the overview existed, so the overview has heard of no selection
        // yet. This sends it one, after it has its size.
        document->selection.NotifySelectionChanged();
    }

    // The overview is built on the fixture's document and has to go before it. The base destructor
    // runs after this body.
    ~Rack_OverviewTest() override { overview.reset(); }

    std::unique_ptr<Rack_Overview> overview;
};
} // namespace

TEST_F (Rack_OverviewTest, AStereoPairTakesOneColumnAndHitsAnswerItsLeftChannel)
{
    makeOverview (20, 16, { 2 });
    const auto& layer = testAccess (*overview).GetInserts();
    // 20 channels with one pair make 19 strips, of which the bank shows 16. At a width of 1600 a
    // column is 100 wide.
    EXPECT_EQ (layer.GetNumColumns(), 16);
    const float w = 100.0f;

    struct Case
    {
        float x;
        int channel;
    };

    // Channels 2 and 3 share column 2 (x 200..299), so x 301 is column 3 and answers channel 4.
    // Positions outside are held to the nearest end: -40 gives channel 0, and 5000 gives the last
    // column, 15, which is channel 16 because the pair took up one channel more than its column.
    for (const auto& c : { Case { 2 * w + 1, 2 }, Case { 3 * w - 1, 2 }, Case { 3 * w + 1, 4 }, Case { 1 * w + 5, 1 },
                           Case { -40.0f, 0 }, Case { 5000.0f, 16 } })
        EXPECT_EQ (layer.GetChannelAtX (c.x), c.channel) << c.x;

    // The right channel of a pair answers the column of its left one.
    EXPECT_EQ (layer.GetColumnOfChannel (3), 2);
    EXPECT_EQ (layer.GetColumnOfChannel (17), -1) << "beyond the bank";
    // Labels count from 1 while channels count from 0, so the pair 2 and 3 reads "3-4".
    EXPECT_EQ (session.GetChannelLabel (2), "3-4");

    // A bank further on starts its columns at its own first channel.
    document->selection.SetBankStart (4);
    EXPECT_EQ (layer.GetChannelAtX (1.0f), 4);
}

TEST_F (Rack_OverviewTest, WithoutStripsNothingIsHit)
{
    makeOverview (0, 16);
    // With no strip to hold the position to, the answer is -1 and not channel 0.
    EXPECT_EQ (testAccess (*overview).GetInserts().GetChannelAtX (10.0f), -1);
    juce::Image image (juce::Image::ARGB, 200, 200, true);
    juce::Graphics g (image);
    // Painting has no expectation of its own; it has to get through with no columns to divide the
    // width by.
    overview->paintEntireComponent (g, false);
}

TEST_F (Rack_OverviewTest, TheViewChoosesTheLayersAndTheirPlaces)
{
    makeOverview (8, 8, {}, 800, 389);
    auto& selection = document->selection;
    const auto o = testAccess (*overview);

    // Inserts view: the meters under the content, the labels at the bottom.
    EXPECT_TRUE (o.GetInserts().isVisible());
    EXPECT_TRUE (o.GetOutputMeters().isVisible());
    EXPECT_FALSE (o.GetInputGains().isVisible() || o.GetLinks().isVisible() || o.GetGroups().isVisible());
    // The height of 389 adds up from the bottom: 24 for the labels (from 365), 60 for the meters
    // (from 305), a gap of 4, and the remaining 301 for the content.
    EXPECT_EQ (o.GetInserts().getBounds(), juce::Rectangle<int> (0, 0, 800, 301));
    EXPECT_EQ (o.GetOutputMeters().getBounds(), juce::Rectangle<int> (0, 305, 800, 60));
    EXPECT_EQ (o.GetLabels().getBounds(), juce::Rectangle<int> (0, 365, 800, 24));

    // Gains view, both sides: the bridges share the content height.
    selection.SetOverviewView (1);
    EXPECT_FALSE (o.GetInserts().isVisible() || o.GetOutputMeters().isVisible());
    EXPECT_TRUE (o.GetInputGains().isVisible() && o.GetOutputGains().isVisible() && o.GetLinks().isVisible());
    // Half of the 301 content rows is 150 in whole numbers, so the two bridges cover 300 and one
    // row stays free.
    EXPECT_EQ (o.GetInputGains().getBounds(), juce::Rectangle<int> (0, 0, 800, 150));
    EXPECT_EQ (o.GetOutputGains().getBounds(), juce::Rectangle<int> (0, 150, 800, 150));
    // The links take the bottom 60 rows and push the labels up, so these start at 389 - 60 - 24 =
    // 305.
    EXPECT_EQ (o.GetLabels().getY(), 389 - 84);
    EXPECT_EQ (o.GetLinks().getBounds(), juce::Rectangle<int> (0, 389 - 60, 800, 60));
    EXPECT_TRUE (testAccess (o.GetInputGains()).IsGain());
    EXPECT_FALSE (testAccess (o.GetOutputGains()).IsGain());

    selection.SetGainSide (1);
    EXPECT_FALSE (o.GetInputGains().isVisible());
    // With one side chosen, the remaining bridge gets the full content height and moves to the
    // top.
    EXPECT_EQ (o.GetOutputGains().getBounds(), juce::Rectangle<int> (0, 0, 800, 301));

    // Safe mode hides the links and gives their room to the bridges.
    preferences.SetSafeMode (true);
    EXPECT_FALSE (o.GetLinks().isVisible());
    EXPECT_EQ (o.GetLabels().getY(), 389 - 24);
    // With the links gone the bridge reaches right down to the labels at 365; the gap of 4 is not
    // kept here.
    EXPECT_EQ (o.GetOutputGains().getHeight(), 389 - 24);

    selection.SetOverviewView (2);
    EXPECT_TRUE (o.GetGroups().isVisible() && o.GetOutputMeters().isVisible());
    EXPECT_FALSE (o.GetOutputGains().isVisible());

    selection.SetPage (Rack_Selection::kPageSnapshots);
    EXPECT_FALSE (o.GetLabels().isVisible() || o.GetGroups().isVisible() || o.GetOutputMeters().isVisible());
}

TEST_F (Rack_OverviewTest, NormaliseKeepsOneRowAcrossChannels)
{
    struct Case
    {
        int anchorChannel, anchorSlot, currentChannel, currentSlot;
        int firstChannel, firstSlot, lastChannel, lastSlot;
    };

    // Across channels the row is that of the anchor and the channels are put in ascending order:
    // anchor (5, 2) and current (3, 6) become (3, 2) to (5, 2). Within one channel the slots are
    // ordered instead, so 6 to 2 becomes 2 to 6.
    for (const auto& c :
         { Case { 5, 2, 3, 6, 3, 2, 5, 2 }, Case { 5, 6, 5, 2, 5, 2, 5, 6 }, Case { 1, 4, 3, 0, 1, 4, 3, 4 } })
    {
        Rack_OverviewEditor editor (&session);
        editor.anchorChannel = c.anchorChannel;
        editor.anchorSlot = c.anchorSlot;
        editor.currentChannel = c.currentChannel;
        editor.currentSlot = c.currentSlot;
        editor.Normalise();
        EXPECT_EQ (editor.anchorChannel, c.firstChannel);
        EXPECT_EQ (editor.anchorSlot, c.firstSlot);
        EXPECT_EQ (editor.currentChannel, c.lastChannel);
        EXPECT_EQ (editor.currentSlot, c.lastSlot);
    }
}

TEST_F (Rack_OverviewTest, LinksToggleFixedPairs)
{
    const UnconnectedServer server (client); // edits are taken as sent
    makeOverview (8, 8, {}, 800, 389);
    auto& links = testAccess (*overview).GetLinks();
    document->selection.SetOverviewView (1);
    ASSERT_EQ (links.getWidth(), 800);

    // Eight columns of 100 put x 550 in column 5. Pairs start at even channels, so the click links
    // 4 with 5 and not 5 with 6.
    links.mouseDown (mouse (links, { 550.0f, 30.0f }));
    EXPECT_TRUE (session.IsStereo (4) && session.IsStereo (5)) << "a click over channel 5 links 4 and 5";
    EXPECT_FALSE (session.IsStereo (6));

    // Now 7 strips: channels 4-5 share column 4 (x 457..571).
    EXPECT_EQ (links.GetChannelAtX (500.0f), 4);
    links.mouseDown (mouse (links, { 500.0f, 30.0f }));
    EXPECT_FALSE (session.IsStereo (4) || session.IsStereo (5));

    // The boxes: one per pair, 80 wide, over the middle of its two columns.
    juce::Image image (juce::Image::RGB, 800, 60, true);
    {
        // The Graphics ends with this block, before the pixels are read, so no drawing is left
        // pending.
        juce::Graphics g (image);
        links.paint (g);
    }
    // A pair covers 200 pixels and its box is centred there: for the first pair the middle is 100
    // and the box runs from 60 to 140. The pixel at 100 is on its top frame, the one at 50 is left
    // of it.
    for (const int pairStart : { 60, 260, 460, 660 })
    {
        EXPECT_NE (image.getPixelAt (pairStart + 40, 8), juce::Colours::black)
            << "the frame of the box at " << pairStart;
        EXPECT_EQ (image.getPixelAt (pairStart - 10, 30), juce::Colours::black) << "between boxes at " << pairStart;
    }
}

// A text editor keeps the desktop asking where the pointer is: the page makes its view only once it is painted,
// while the network log is on from the page's making.
TEST_F (Rack_OverviewTest, TheLogPageInsetsAnEmptyLogView)
{
    Rack_Settings_Logs logs;
    logs.setBounds (0, 0, 600, 400);
    // An inset of 20 on each side leaves 600 - 40 = 560 by 400 - 40 = 360.
    EXPECT_EQ (logs.GetLogView().getBounds(), juce::Rectangle<int> (20, 20, 560, 360));
    EXPECT_TRUE (logs.GetLogView().isVisible());
    EXPECT_TRUE (logs.GetLogView().getText().isEmpty());
    // Compares addresses: the view has a look and feel of its own and not the shared default
    // object.
    EXPECT_NE (&logs.GetLogView().getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
}
