/*
 * Checks how Rack_Content lays out its sections and which of them a page shows, without a rack or
 * a window around it. The fixture joins a document, a look and feel and the content; tests change
 * the preferences or the session, then call setSize(), resized() or ShowPage() to apply them.
 * Results are read as section bounds, as the list of visible sections and as the page held by the
 * document's selection.
 */
#include "tests/rack/views/root/Rack_ContentTestAccess.h"
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/root/Rack_Content.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
class Rack_ContentTest : public RackViewsFixture
{
protected:
    void SetUp() override
    {
        setChannels (8, 4);
        document = makeDocument();
        // The content is built on the document, and the document then gets a plain pointer back to
        // it, so the two are linked only after both exist.
        content = std::make_unique<Rack_Content> (*document, lookAndFeel);
        document->content = content.get();
    }

    // The content uses the document and the look and feel, so it is destroyed while both are still
    // there.
    void TearDown() override { content.reset(); }

    juce::Rectangle<int> boundsOf (const char* componentID) const
    {
        // An unknown id gives an empty rectangle, so a missing section fails the comparison of
        // bounds instead of ending the test run.
        auto* section = content->FindSection (componentID);
        return section != nullptr ? section->getBounds() : juce::Rectangle<int>();
    }

    /** The ids of the page sections that are visible (navigation and info strip excluded). */
    juce::StringArray visiblePageSections() const
    {
        // The ids come out in the order of this list, whatever the order of the child components,
        // so expected lists must follow it too.
        juce::StringArray ids;

        for (const auto* id : { "Channel Header", "Channel", "Channel Settings", "Overview", "Overview Operations",
                                "Channel PlugIns", "Channel PlugIn Assign", "Settings", "Snapshots" })
            if (content->FindSection (id)->isVisible())
                ids.add (id);

        return ids;
    }

    Rack_LookAndFeel lookAndFeel;
    std::unique_ptr<Rack_Document> document;
    std::unique_ptr<Rack_Content> content;
};
} // namespace

TEST_F (Rack_ContentTest, EmulatedScreenIsCentredAndRotates)
{
    preferences.SetMonitorEmulation (3);
    content->setSize (1920, 1080);
    // Emulation 3 is a 1024 by 768 screen centred in the content: (1920 - 1024) / 2 = 448 and
    // (1080 - 768) / 2 = 156.
    EXPECT_EQ (testAccess (*content).GetMain().getBounds(), juce::Rectangle<int> (448, 156, 1024, 768));
    EXPECT_TRUE (testAccess (*content).GetRotateButton().isVisible());
    EXPECT_EQ (testAccess (*content).GetRotateButton().getBounds(), juce::Rectangle<int> (1840, 0, 80, 60));
    EXPECT_EQ (testAccess (*content).GetKeyboardFocus().getBounds(), testAccess (*content).GetMain().getBounds());

    // triggerClick() delivers the click through the message queue, so the change to emulation 2
    // has to be awaited. The sides swap, which moves the corner to (1920 - 768) / 2 = 576 and
    // (1080 - 1024) / 2 = 28.
    testAccess (*content).GetRotateButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return preferences.GetMonitorEmulation() == 2; }));
    EXPECT_EQ (testAccess (*content).GetMain().getBounds(), juce::Rectangle<int> (576, 28, 768, 1024));

    preferences.SetMonitorEmulation (5);
    content->resized();
    EXPECT_EQ (testAccess (*content).GetMain().getBounds(), juce::Rectangle<int> (240, 90, 1440, 900));
    EXPECT_FALSE (testAccess (*content).GetRotateButton().isVisible());

    // Emulation 1 gives the main area the whole content, with no centred screen.
    preferences.SetMonitorEmulation (1);
    content->resized();
    EXPECT_EQ (testAccess (*content).GetMain().getBounds(), content->getLocalBounds());
}

TEST_F (Rack_ContentTest, ChannelPageLayoutFollowsInfoAndColumnLocation)
{
    // The first slot needs an effect, or the request for the edit page would end on the assignment
    // page.
    session.SetEffectName (0, 0, "Vexa Gate", false);
    preferences.SetInfoLocation (1);
    preferences.SetColumnLocation (2);
    content->setSize (1024, 768);
    content->ShowPage (Rack_Selection::kPagePlugInEdit);
    ASSERT_EQ (document->selection.GetPage(), (int) Rack_Selection::kPagePlugInEdit);

    // Info location 1 stacks the info strip (50) above the navigation (120), so the page starts at
    // 170. Column location 2 puts the 252 wide channel column on the right, leaving 1024 - 252 =
    // 772 for the header and the plug-ins, which get 768 - 170 - 60 = 538 in height.
    EXPECT_EQ (boundsOf ("Info Section"), juce::Rectangle<int> (0, 0, 1024, 50));
    EXPECT_EQ (boundsOf ("Navigation"), juce::Rectangle<int> (0, 50, 1024, 120));
    EXPECT_EQ (boundsOf ("Channel Header"), juce::Rectangle<int> (0, 170, 772, 60));
    EXPECT_EQ (boundsOf ("Channel"), juce::Rectangle<int> (772, 170, 252, 598));
    EXPECT_EQ (boundsOf ("Channel PlugIns"), juce::Rectangle<int> (0, 230, 772, 538));
    EXPECT_EQ (visiblePageSections(), juce::StringArray ({ "Channel Header", "Channel", "Channel PlugIns" }));

    preferences.SetInfoLocation (2);
    preferences.SetColumnLocation (1);
    content->ShowPage (Rack_Selection::kPageAssignPlugIn);
    // Info location 2 moves the strip to the bottom, at 768 - 50 = 718. The page then runs from
    // 120 to 718, so the column keeps its height of 598, now on the left.
    EXPECT_EQ (boundsOf ("Navigation"), juce::Rectangle<int> (0, 0, 1024, 120));
    EXPECT_EQ (boundsOf ("Info Section"), juce::Rectangle<int> (0, 718, 1024, 50));
    EXPECT_EQ (boundsOf ("Channel"), juce::Rectangle<int> (0, 120, 252, 598));
    EXPECT_EQ (boundsOf ("Channel PlugIn Assign"), juce::Rectangle<int> (252, 180, 772, 538));
    // JUCE paints children in list order, so the last child is the front one.
    EXPECT_EQ (
        testAccess (*content).GetMain().getChildComponent (testAccess (*content).GetMain().getNumChildComponents() - 1),
        content->FindSection ("Channel PlugIn Assign"))
        << "the assignment browser lies above the plug-ins";

    // The settings page's header starts beside the channel column, so its first tab is not hidden under it.
    content->ShowPage (Rack_Selection::kPageChannelSettings);
    EXPECT_EQ (boundsOf ("Channel Header"), juce::Rectangle<int> (252, 120, 772, 60));
    EXPECT_EQ (boundsOf ("Channel Settings"), juce::Rectangle<int> (252, 180, 772, 538));

    preferences.SetColumnLocation (2);
    content->resized();
    EXPECT_EQ (boundsOf ("Channel Header"), juce::Rectangle<int> (0, 120, 772, 60));
    EXPECT_EQ (boundsOf ("Channel Settings"), juce::Rectangle<int> (0, 180, 772, 538));
}

TEST_F (Rack_ContentTest, EachPageShowsOnlyItsSections)
{
    // With the slot filled, each requested page is shown as it is and none is replaced by a
    // fallback.
    session.SetEffectName (0, 0, "Vexa Gate", false);
    content->setSize (1920, 1080);

    struct Case
    {
        int page;
        juce::StringArray visible;
    };

    const Case cases[] = {
        { 0, { "Channel Header", "Channel", "Channel PlugIns" } },
        { 1, { "Channel Header", "Channel", "Channel PlugIns", "Channel PlugIn Assign" } },
        { 2, { "Channel Header", "Channel", "Channel PlugIns", "Channel PlugIn Assign" } },
        { 3, { "Channel Header", "Channel", "Channel PlugIns" } },
        { 4, { "Channel Header", "Channel", "Channel PlugIns", "Channel PlugIn Assign" } },
        { 5, { "Channel Header", "Channel", "Channel Settings" } },
        { 6, { "Overview", "Overview Operations" } },
        { 7, { "Settings" } },
        { 8, { "Snapshots" } },
    };

    for (const auto& c : cases)
    {
        // The same content walks through the pages in turn, so a section left visible by the page
        // before would fail the case.
        content->ShowPage (c.page);
        EXPECT_EQ (document->selection.GetPage(), c.page);
        EXPECT_EQ (visiblePageSections(), c.visible) << "page " << c.page;
        EXPECT_TRUE (content->FindSection ("Navigation")->isVisible());
        EXPECT_TRUE (content->FindSection ("Info Section")->isVisible());
    }

    content->ShowPage (Rack_Selection::kPageOverview);
    // The two sections share the width, 192 + 1728 = 1920, and the height left between the
    // navigation and the info strip, 1080 - 120 - 50 = 910.
    EXPECT_EQ (boundsOf ("Overview"), juce::Rectangle<int> (192, 120, 1728, 910));
    EXPECT_EQ (boundsOf ("Overview Operations"), juce::Rectangle<int> (0, 120, 192, 910));
}

TEST_F (Rack_ContentTest, PageRequestsFallBackWhenTheSlotOrChannelIsEmpty)
{
    content->setSize (1024, 768);

    struct Case
    {
        int request;
        bool slotUsed;
        int page;
    };

    // With an empty slot, requests 0 and 2 end on page 1 and request 3 on page 4; with a used slot
    // they are kept. Pages 1 and 4 do not need an effect: request 4 with an empty slot stays 4.
    const Case cases[] = { { 0, false, 1 }, { 0, true, 0 }, { 2, false, 1 }, { 2, true, 2 },
                           { 3, false, 4 }, { 3, true, 3 }, { 4, false, 4 }, { 1, true, 1 } };

    for (const auto& c : cases)
    {
        // The slot is set before the request, because ShowPage() picks the page from the session's
        // state at that moment.
        session.SetEffectName (0, 0, c.slotUsed ? "Vexa Gate" : "", false);
        content->ShowPage (c.request);
        EXPECT_EQ (document->selection.GetPage(), c.page) << "request " << c.request << " used " << c.slotUsed;
    }
}
