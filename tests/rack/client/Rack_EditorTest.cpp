#include "RackHarness.h"
#include "TempHome.h"
#include "UnconnectedServer.h"

#include "rack/client/Rack_Editor.h"

#include <gtest/gtest.h>

namespace
{
/** A rack without a server: posts are dropped, so only the local mirror changes. */
class Rack_EditorTest : public ::testing::Test
{
protected:
    /** A mixer of seven channels with eight inserts each, whose insert values the session follows. */
    void SetUp() override
    {
        juce::String channels;

        for (int c = 0; c < 7; ++c)
        {
            juce::String effects;

            for (int s = 0; s < 8; ++s)
                effects << (s > 0 ? "," : "") << "\"effect_" << s << "\": {\"properties\": {\"Type\": {\"value\": 5}}}";

            channels << (c > 0 ? "," : "") << "\"input_" << c
                     << "\": {\"properties\": {\"Type\": {\"value\": 2}}, \"children\": {" << effects << "}}";
        }

        rack.client.mixerPaths.SetFromTree (juce::JSON::parse (
            R"({"properties": {"Type": {"value": 0}}, "children": {"mixer_0": {"properties": {"Type": {"value": 1}},
                "children": {)"
            + channels + "}}}}"));
        rack.session.SetConnected (true);
        rack.session.SetNumChannels (7);
        rack.session.SetNumInsertSlots (8);
        rack.session.MixerTreeChanged();
        ASSERT_EQ (rack.client.mixerPaths.GetInsertCount (6), 8);
    }

    /** Fills a channel's slots from a text of one letter per slot ("." for empty); upper case is powered. */
    void fill (int channel, const char* slots)
    {
        for (int slot = 0; slots[slot] != 0; ++slot)
        {
            const auto c = slots[slot];
            rack.session.SetEffectName (
                channel, slot, c == '.' ? juce::String() : juce::String::charToString (c).toUpperCase(), false);
            rack.session.SetEffectPower (channel, slot, juce::CharacterFunctions::isUpperCase (c), false);
        }
    }

    /** The channel's slots in the form fill() takes. */
    juce::String slots (int channel) const
    {
        juce::String text;

        for (int slot = 0; slot < rack.session.GetNumInsertSlots(); ++slot)
        {
            const auto name = rack.session.GetEffectName (channel, slot);
            text += name.isEmpty() ? "." : (rack.session.IsEffectPowered (channel, slot) ? name : name.toLowerCase());
        }

        return text;
    }

    TempHome home;
    RackHarness rack;
    Rack_Editor editor { rack.client, rack.session };
};
} // namespace

TEST_F (Rack_EditorTest, MovingAnInsertMakesRoomInTheDestinationChannel)
{
    struct Case
    {
        const char* before;
        int source, destination;
        const char* after;
    };

    // Within one channel: slot 6 holds the moved plug-in "M".
    const Case cases[] = {
        { "A.BC..M.", 6, 3, "ABCM...." }, // slot 1 free: slots 2 and 3 shift down
        { "ABCD..M.", 6, 3, "ABCMD..." }, // nothing free below: slot 4 free above, slot 3 shifts up
        { "ABCDEFMG", 6, 3, "ABCMDEFG" }, // the emptied source is the free slot
        { "ABCDEFMg", 6, 0, "MABCDEFg" }, { "A.......", 0, 0, "A......." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.before);
        fill (0, c.before);
        editor.MoveInsert (0, c.source, 0, c.destination);
        EXPECT_EQ (slots (0), c.after);
    }

    // Across channels: with only slot 6 free, slots 3 to 5 shift up; a full channel has its slot overwritten.
    fill (1, "M.......");
    fill (2, "ABCDEF.g");
    editor.MoveInsert (1, 0, 2, 3);
    EXPECT_EQ (slots (1), "........");
    EXPECT_EQ (slots (2), "ABCMDEFg");

    fill (1, "m.......");
    editor.MoveInsert (1, 0, 2, 3);
    EXPECT_EQ (slots (2), "ABCmDEFg") << "a full channel loses the destination's plug-in";
}

TEST_F (Rack_EditorTest, ShufflingReordersNamesWithTheirPower)
{
    const struct
    {
        int source, destination;
        const char* after;
    } cases[] = { {
                      0,
                      2,
                      "BCaD....",
                  },
                  {
                      3,
                      0,
                      "DaBC....",
                  },
                  {
                      2,
                      2,
                      "aBCD....",
                  },
                  { 1, 7, "aCD....B" } };

    for (const auto& c : cases)
    {
        fill (0, "aBCD....");
        editor.ShuffleInserts (0, c.source, c.destination);
        EXPECT_EQ (slots (0), c.after) << c.source << " to " << c.destination;
    }
}

TEST_F (Rack_EditorTest, ChannelsMoveAndPasteAndInsertsPasteAndRemoveOverSelections)
{
    const UnconnectedServer server (rack.client); // edits are taken as sent
    fill (0, "AbC.....");
    editor.MoveChannel (0, 4);
    EXPECT_EQ (slots (4), "AbC.....");
    EXPECT_EQ (slots (0), "........");
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_FALSE (rack.session.IsEffectPowered (0, slot)) << "the source is left off";

    editor.CopyChannel (4);
    fill (4, "AbCd...."); // a paste takes what the channel holds now, not at the copy
    editor.PasteChannel (3, 1);
    for (int channel : { 1, 2, 3 })
        EXPECT_EQ (slots (channel), "AbCd....");
    EXPECT_EQ (slots (0), "........");

    editor.CopyInsert (4, 1);
    fill (5, "........");
    fill (6, "........");
    editor.PasteInsert (5, 4, 5, 1);
    EXPECT_EQ (slots (5), ".bbbb...");
    editor.PasteInsert (5, 6, 6, 0);
    EXPECT_EQ (slots (5), ".bbbb.b.");
    EXPECT_EQ (slots (6), "......b.");

    editor.RemoveInsertSelection (1, 3, 3, 0);
    EXPECT_EQ (slots (1), "AbC.....");
    EXPECT_EQ (slots (2), "AbC.....");
    EXPECT_EQ (slots (3), "AbC.....");
    editor.RemoveInsertSelection (5, 3, 5, 1);
    EXPECT_EQ (slots (5), "....b.b.");
}
