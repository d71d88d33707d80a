/*
 * Checks two sides of a section: what reaches it and what it leaves behind when it goes, and how
 * it draws its tabs. The first test changes the document's selection and the preferences, counts
 * the callbacks in a small subclass, then destroys the section and looks at the path subscription
 * and the child that were tied to it. The second draws two tabs into an image and reads single
 * pixels back.
 */
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/framework/Rack_Section.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
/** A section that counts what it hears. */
class CountingSection : public Rack_Section
{
public:
    explicit CountingSection (Rack_Document& document)
        : Rack_Section (document)
    {
    }

    void selectionChanged() override { ++selections; }
    void preferenceChanged (int) override { ++preferenceChanges; }

    int selections = 0, preferenceChanges = 0;
};

/** Notes its own deletion. */
class WatchedChild : public juce::Component
{
public:
    explicit WatchedChild (int& deletions)
        : counter (deletions)
    {
    }
    ~WatchedChild() override { ++counter; }

private:
    int& counter;
};

class Rack_SectionTest : public RackViewsFixture
{
};
} // namespace

TEST_F (Rack_SectionTest, SectionHearsItsWindowUntilItGoesAndTakesItsPathsButNoChildWithIt)
{
    setChannels (8, 4);
    auto document = makeDocument();
    int deletions = 0;
    WatchedChild kept (deletions); // owned here, so it outlives the section
    auto section = std::make_unique<CountingSection> (*document);
    section->addAndMakeVisible (kept);
    const juce::String path ("/mixer_0/input_0/Name/value");
    // Taken as a base pointer while the section lives, since section.get() is null after the
    // reset. Later it serves merely as a key for looking the subscription up.
    const Rack_Path_Listener* listener = section.get();
    section->Subscribe (path);
    EXPECT_TRUE (client.IsSubscribed (path, const_cast<Rack_Path_Listener*> (listener)));

    document->selection.SetChannel (3);
    // One change on the selection and one on the preferences, so each counter must stand at
    // exactly 1.
    preferences.SetSafeMode (true);
    EXPECT_EQ (section->selections, 1);
    EXPECT_EQ (section->preferenceChanges, 1);

    section.reset();
    EXPECT_EQ (deletions, 0) << "the section deletes no child: each belongs to its owner";
    EXPECT_EQ (kept.getParentComponent(), nullptr);
    EXPECT_FALSE (client.IsSubscribed (path, const_cast<Rack_Path_Listener*> (listener)));
    document->selection.SetChannel (5);
    preferences.SetSafeMode (false); // would reach a deleted section if it had stayed registered
}

TEST_F (Rack_SectionTest, TabsStepBy192AndOnlyTheSelectedOneIsOpenBelow)
{
    auto document = makeDocument();
    CountingSection section (*document);
    section.setBounds (0, 0, 600, 60);

    juce::Image image (juce::Image::ARGB, 600, 60, true);
    juce::Graphics g (image);
    // DrawTab advances x by the width of the tab it drew, so the calls chain: 0, 192, 384. The
    // base line then gets the end of the last tab.
    int x = 0;
    section.DrawTab (g, x, "ONE", true);
    EXPECT_EQ (x, 192);
    section.DrawTab (g, x, "TWO", false);
    EXPECT_EQ (x, 384);
    section.DrawTabBaseLine (g, x);

    const auto selectedFill = Rack_LookAndFeel::GetColour (54), plainFill = Rack_LookAndFeel::GetColour (55);
    const auto edge = Rack_LookAndFeel::GetColour (56);
    // Lines are anti-aliased, so an edge pixel is near the edge colour and mostly opaque.
    const auto isEdge = [&] (int x, int y)
    {
        const auto c = image.getPixelAt (x, y);
        return c.getAlpha() >= 0xC0 && std::abs (c.getRed() - edge.getRed()) <= 6
               && std::abs (c.getGreen() - edge.getGreen()) <= 6 && std::abs (c.getBlue() - edge.getBlue()) <= 6;
    };
    // The points lie 20 px inside each tab: 20 in the first, which spans 0 to 191, and 212 in the
    // second, which starts at 192.
    EXPECT_EQ (image.getPixelAt (20, 30), selectedFill);
    EXPECT_EQ (image.getPixelAt (212, 30), plainFill);
    EXPECT_TRUE (isEdge (192, 30)) << "the second tab's left edge";
    EXPECT_TRUE (isEdge (20, 10)) << "the top edge";
    EXPECT_EQ (image.getPixelAt (100, 59), selectedFill) << "no base line under the selected tab";
    EXPECT_TRUE (isEdge (300, 59));
    EXPECT_TRUE (isEdge (500, 59)) << "the base line runs on to the right edge";
    // The image was created cleared, so a transparent pixel at 500, right of the tabs' end at 384,
    // shows that no tab fill spilled over.
    EXPECT_EQ (image.getPixelAt (500, 30).getAlpha(), 0);
}
