/*
 * Checks the info strip from three sides: its text helpers, the values it takes from the server
 * and the session, and what it draws and does when clicked. Server values are dispatched through
 * the client as if they had arrived, then read back through the test access or as pixels of a
 * rendered image. Pixel and click positions are built from the strip's own layout constants, so
 * drawing and hit zones are tested against the same numbers. One test records repaints instead, to
 * see how little of the strip a change touches.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/views/RepaintRecorder.h"
#include "tests/rack/views/SnapshotFile.h"

#include "rack/client/Rack_Snapshots.h"
#include "rack/views/info/Rack_InfoSection.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
class Rack_InfoSectionTest : public RackMixerTreeFixture
{
protected:
    // The order matters: the mixer exists before the snapshots read its tree, and the document
    // gets its snapshots before the strip is built from that document.
    Rack_InfoSectionTest()
    {
        setMixer (8, 8);
        snapshots.MixerTreeChanged();
        document->snapshots = &snapshots;
        strip = std::make_unique<Rack_InfoSection> (*document);
        strip->setBounds (0, 0, 1440, 50);
    }

    // At scale 1 and over the local bounds, a pixel in the image has the same coordinates as in
    // the strip.
    juce::Image render() const { return strip->createComponentSnapshot (strip->getLocalBounds(), false, 1.0f); }

    // Members are destroyed in reverse order, so the strip goes first, while the snapshots and the
    // document it was built on still exist.
    std::unique_ptr<Rack_Document> document = makeDocument();
    Rack_Snapshots snapshots { client, session };
    std::unique_ptr<Rack_InfoSection> strip;
};
} // namespace

TEST (Rack_InfoSectionText, TheSnapshotShowsTheTitleWithinItsFolder)
{
    // The shown text is what follows the slash, without a leading number such as "007 - ". A name
    // without a folder gives "-", except for one in square brackets, which is shown whole.
    const std::pair<const char*, const char*> cases[] = {
        { "[ HORMER CUE ]", "[ HORMER CUE ]" },
        { "002 - Show/007 - Verse", "Verse" },
        { "Show/Verse", "Verse" },
        { "", "-" },
        { "Loose", "-" },
    };

    for (const auto& [current, shown] : cases)
        EXPECT_EQ (Rack_InfoSection::SnapshotText (current), shown) << current;
}

TEST (Rack_InfoSectionText, OnlyNumbersTheMixerTakesAreTempos)
{
    // The range is 1 to 999 with both ends included, and blanks around the number are accepted.
    const std::pair<const char*, float> good[] = {
        { "120.5", 120.5f }, { " 90 ", 90.0f }, { "1", 1.0f }, { "999", 999.0f }
    };

    for (const auto& [text, expected] : good)
    {
        float tempo = 0.0f;
        EXPECT_TRUE (Rack_InfoSection::ParseTempo (text, tempo)) << text;
        EXPECT_FLOAT_EQ (tempo, expected);
    }

    // Covers text without a number, text after a number, a value too large for a double, the
    // special values nan and inf, and numbers just outside the range, such as 0.99 and 999.5.
    for (const auto* text : { "", "abc", "12abc", "1e400", "nan", "inf", "-5", "0", "0.99", "999.5" })
    {
        // A start value that no case contains shows that a refused text leaves the caller's tempo
        // untouched.
        float tempo = 7.0f;
        EXPECT_FALSE (Rack_InfoSection::ParseTempo (text, tempo)) << text;
        EXPECT_FLOAT_EQ (tempo, 7.0f);
    }
}

TEST_F (Rack_InfoSectionTest, ServerValuesFillTheLoadsAndTheCurrentSnapshot)
{
    const auto& paths = client.mixerPaths;
    EXPECT_TRUE (testAccess<Rack_Path_Listener> (*strip).IsSubscribedTo (paths.GetRootValuePath (kPropTotalPGMLoad)));

    // The loads arrive as a double, an integer and a string, since the strip has to cope with
    // whichever type a value comes in. The stored load keeps its 150; the limit to a full bar
    // applies to the drawing.
    client.DispatchValue (paths.GetRootValuePath (kPropTotalDSPLoad), 150.0);
    client.DispatchValue (paths.GetRootValuePath (kPropTotalPGMLoad), 0);
    client.DispatchValue (paths.GetRootValuePath (kPropTotalMEMLoad), "lots");
    client.DispatchValue (paths.GetRootValuePath (kPropSnapshot), "003 - Set/012 - Chorus");

    EXPECT_FLOAT_EQ (testAccess (*strip).GetDSPLoad(), 150.0f);
    EXPECT_FLOAT_EQ (testAccess (*strip).GetPGMLoad(), 0.0f);
    EXPECT_FLOAT_EQ (testAccess (*strip).GetMEMLoad(), 0.0f) << "a load that is no number is ignored";
    EXPECT_EQ (testAccess (*strip).GetSnapshotText(), "Chorus");

    // A load over 100 % fills the whole bar; an empty one leaves it in the bar's background.
    testAccess<Rack_SessionData> (session).SetDeviceOnline (0, true);
    const auto image = render();
    // Both points lie near the right end of their bar, where a full bar and an empty one differ.
    // The PGM bar is one load zone of 130 px further right.
    const int dspBarEnd = Rack_InfoSection::loadsX + 60 + 68, pgmBarEnd = dspBarEnd + 130;
    EXPECT_EQ (image.getPixelAt (dspBarEnd, 15), Rack_LookAndFeel::GetColour (3));
    EXPECT_EQ (image.getPixelAt (pgmBarEnd, 15), Rack_LookAndFeel::GetColour (4));
}

TEST_F (Rack_InfoSectionTest, EveryWidthTheRackOffersShowsTheWholeStripAndItsZonesWhereTheyAreDrawn)
{
    const auto& paths = client.mixerPaths;
    client.DispatchValue (paths.GetRootValuePath (kPropTotalDSPLoad), 150.0);
    testAccess<Rack_SessionData> (session).SetDeviceOnline (0, true);

    // The emulated screens (portrait, 1024, 1366, 1440) and common monitors: each keeps the MEM bar inside the strip.
    for (const int width : { 768, 1024, 1280, 1366, 1413, 1440, 1920 })
    {
        SCOPED_TRACE (width);
        strip->setBounds (0, 0, width, 50);
        const auto image = render();
        writeSnapshot (image, "rack-info-strip-" + juce::String (width));

        // The layout shrinks in proportion on a narrow strip but is never stretched on a wide one,
        // so the factor stops at 1.
        const float scale = juce::jmin (1.0f, (float) width / (float) Rack_InfoSection::layoutWidth);
        EXPECT_FLOAT_EQ (strip->GetScale(), scale);
        // Converts a position in the unscaled layout to the pixel where it is drawn at this width.
        const auto at = [&] (int x) { return juce::roundToInt ((float) x * scale); };
        // MEM is the third load, hence two zone widths on from the first. It is the rightmost bar
        // checked, so if its end fits the strip, so do the ends of the others.
        const int memBarEnd = Rack_InfoSection::loadsX + 2 * Rack_InfoSection::loadWidth + 60 + 64;
        const int dspBarEnd = Rack_InfoSection::loadsX + 60 + 64;
        EXPECT_LT (at (memBarEnd), width);
        EXPECT_EQ (image.getPixelAt (at (memBarEnd), 27), Rack_LookAndFeel::GetColour (4)) << "the empty MEM bar";
        EXPECT_EQ (image.getPixelAt (at (dspBarEnd), 27), Rack_LookAndFeel::GetColour (3)) << "the full DSP bar";

        // A click lands in the zone drawn under it: just inside the edit lock's right end turns safe mode on.
        preferences.SetSafeMode (false);
        // 150 is a layout position, two short of the zone's end at 152. It is scaled like the
        // drawing, so the test fails if the hit zones stay unscaled while the picture shrinks.
        strip->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                            { (float) at (150), 20.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, strip.get(),
                                            strip.get(), juce::Time::getCurrentTime(), { (float) at (150), 20.0f },
                                            juce::Time::getCurrentTime(), 1, false));
        EXPECT_TRUE (preferences.GetSafeMode());
    }
}

TEST_F (Rack_InfoSectionTest, TheEditLockZoneEndsAt152AndTurnsSafeModeOnAtOnce)
{
    const auto click = [this] (int x)
    {
        strip->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { (float) x, 20.0f }, {},
                                            0.0f, 0.0f, 0.0f, 0.0f, 0.0f, strip.get(), strip.get(),
                                            juce::Time::getCurrentTime(), { (float) x, 20.0f },
                                            juce::Time::getCurrentTime(), 1, false));
    };

    // The miss comes first, because after the hit safe mode would be on and a wrong reaction at
    // 153 could not be seen. 152 itself still belongs to the zone.
    click (153);
    EXPECT_FALSE (preferences.GetSafeMode()) << "between the zones nothing happens";
    click (152);
    EXPECT_TRUE (preferences.GetSafeMode());
}

TEST_F (Rack_InfoSectionTest, TheClockMenuListsTheSourcesInCapitalsWithTheCurrentOneTicked)
{
    // The choices come in the form of value and text pairs, with values counted from 0.
    session.SetClockSourceChoices (juce::JSON::parse (R"([{"value": 0, "string": "Internal"},
                                                          {"value": 1, "string": "Word Clock"}])"));
    session.clockSource.Set (1, false);
    const auto menu = strip->BuildClockMenu();

    juce::StringArray texts;
    juce::Array<int> ids, ticked;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        texts.add (it.getItem().text);
        ids.add (it.getItem().itemID);

        if (it.getItem().isTicked)
            ticked.add (it.getItem().itemID);
    }

    EXPECT_EQ (texts, juce::StringArray ({ "INTERNAL", "WORD CLOCK" }));
    // The item IDs are one above the values, because a popup menu reserves 0 for being closed
    // without a choice. The current source 1 is therefore the ticked item 2.
    EXPECT_EQ (ids, juce::Array<int> ({ 1, 2 }));
    EXPECT_EQ (ticked, juce::Array<int> ({ 2 }));
}

TEST_F (Rack_InfoSectionTest, WithoutAServerOnlyOfflineShowsInRed)
{
    session.SetConnected (false);
    const auto image = render();
    int red = 0;

    // Counts clearly red pixels on every second column. The threshold of 50 needs some red text to
    // be there without depending on the exact shape of its letters.
    for (int x = 0; x < image.getWidth(); x += 2)
        for (int y = 0; y < image.getHeight(); ++y)
            red += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getGreen() < 60 ? 1 : 0;

    EXPECT_GT (red, 50);
    // This point lies where the DSP bar starts when the strip is connected, so it would show a bar
    // colour if the loads were still drawn.
    EXPECT_EQ (image.getPixelAt (Rack_InfoSection::loadsX + 62, 15), Rack_LookAndFeel::GetColour (14))
        << "no load bars while offline";
}

TEST_F (Rack_InfoSectionTest, ALoadOrTheSnapshotRepaintsOnlyItsOwnZone)
{
    const auto& paths = client.mixerPaths;
    testAccess<Rack_SessionData> (session).SetDeviceOnline (0, true);
    // JUCE ignores repaint requests of an invisible component, so without this nothing would be
    // recorded and the cases with an empty zone would pass for the wrong reason.
    strip->setVisible (true);
    auto& repaints = RepaintRecorder::record (*strip);
    const int h = strip->getHeight();
    const juce::Rectangle<int> dsp (Rack_InfoSection::loadsX, 0, Rack_InfoSection::loadWidth, h),
        mem (Rack_InfoSection::loadsX + 2 * Rack_InfoSection::loadWidth, 0, Rack_InfoSection::loadWidth, h),
        snapshot (Rack_InfoSection::snapshotX, 0, Rack_InfoSection::snapshotWidth, h);

    // The order of the cases matters, as each builds on the values before it: 42.4 paints nothing
    // because 42.0 is already shown as the same whole percentage, and "lots" leaves the 7 in
    // place.
    const struct
    {
        int property;
        juce::var value;
        juce::Rectangle<int> zone; ///< empty: nothing is painted again
    } cases[] = {
        { kPropTotalDSPLoad, 42.0, dsp },
        { kPropTotalDSPLoad, 42.4, {} }, // the same percentage
        { kPropTotalMEMLoad, 7, mem },
        { kPropTotalMEMLoad, "lots", {} },
        { kPropSnapshot, "003 - Set/012 - Chorus", snapshot },
        { kPropDirty, true, snapshot },
    };

    for (const auto& c : cases)
    {
        // Cleared before each value, so the total covers the repaints of this one change.
        repaints.areas.clear();
        client.DispatchValue (paths.GetRootValuePath (c.property), c.value);
        // The area must stay within 2 px of the zone on either side and also reach to within 2 px
        // of both its ends, so neither a wider nor a partial repaint passes. In height it may miss
        // 3 px: 47 of the strip's 50 are enough.
        const auto total = repaints.total();

        // The zone, give or take its separators and the strip's edge line.
        if (c.zone.isEmpty())
            EXPECT_TRUE (total.isEmpty()) << Rack_MixerPaths::PropertyName (c.property) << " " << c.value.toString();
        else
            EXPECT_TRUE (c.zone.expanded (2, 0).contains (total) && total.getX() < c.zone.getX() + 2
                         && total.getRight() > c.zone.getRight() - 2 && total.getHeight() >= h - 3)
                << Rack_MixerPaths::PropertyName (c.property) << " " << c.value.toString() << ": " << total.toString();
    }

    // A locked clock does not blink.
    repaints.areas.clear();
    // The tick is called directly, without waiting for a timer, and must not cause a repaint here.
    strip->blinkTick();
    EXPECT_TRUE (repaints.areas.empty());
}
