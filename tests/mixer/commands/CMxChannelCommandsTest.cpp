/*
 * Posts copy, paste, move and shuffle commands for channels and inserts to the running root as
 * JSON, then reads the mixer back to see what changed. A copy fills a clipboard that later pastes
 * read, so a test checks the empty clipboard before its first good copy. Inserts are written and
 * compared as one token per slot, a dash for an empty slot, while ChannelState captures the other
 * settings before a command for comparison afterwards. Refused commands must answer kMxErrCommand
 * and leave slots as they were. Some malformed parameters go straight to a command's execute.
 */
#include "tests/mixer/ChannelCommandTestFixture.h"
#include "MalformedNumbers.h"

#include "mixer/objects/CMxAuxBus.h"
#include "mixer/commands/CMxCopyChannel.h"
#include "mixer/commands/CMxCopyInsert.h"
#include "mixer/commands/CMxMoveChannel.h"
#include "mixer/commands/CMxMoveInsert.h"
#include "mixer/commands/CMxPasteChannel.h"
#include "mixer/commands/CMxPasteInsert.h"
#include "mixer/commands/CMxShuffleInserts.h"

#include <functional>

namespace
{
/** A channel's settings that the channel commands move, and those of the physical channel that stay. */
struct ChannelState
{
    // Fader, mute and pan travel with a pasted or moved channel.
    float fader;
    bool mute;
    float pan;
    // The I/O type, hardware input and stereo link stay with the destination, whichever channel is
    // pasted or moved onto it.
    int ioType;
    int hardwareInput;
    bool stereo;

    // Reads the values out at the moment of the call, so a state taken before a command stays
    // comparable after the channel has changed.
    static ChannelState of (CMxBase& channel)
    {
        // The braces fill the fields by position, so this order must follow the declarations:
        // swapping the two int properties, for example, would still compile.
        return { channel.GetFloatValue (kPropFaderLevel),    channel.GetBoolValue (kPropMute),
                 channel.GetFloatValue (kPropCRPanPosition), channel.GetIntValue (kPropIOType),
                 channel.GetIntValue (kPropFWSynchIn),       channel.GetBoolValue (kPropStereo) };
    }

    // Floats are compared exactly on purpose: a setting is carried over, not computed, and test
    // values such as -12.0f and -0.5f have exact float representations.
    bool operator== (const ChannelState& other) const
    {
        return fader == other.fader && mute == other.mute && pan == other.pan && ioType == other.ioType
               && hardwareInput == other.hardwareInput && stereo == other.stereo;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// ChannelState. It makes a failed comparison print the six settings instead of raw bytes.
void PrintTo (const ChannelState& s, std::ostream* out)
{
    *out << "fader " << s.fader << " mute " << s.mute << " pan " << s.pan << " io " << s.ioType << " hw "
         << s.hardwareInput << " stereo " << s.stereo;
}
} // namespace

// Pastes one input over two others with unusable entries in between, then checks three groups:
// what came over, what stayed with the target, and what the source kept.
TEST_F (ChannelCommandTest, APastedChannelTakesTheSettingsAndInsertsButKeepsItsPhysicalChannel)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);
    auto& line = inputOn (talvern, 4);
    auto& other = inputOn (talvern, 12);
    auto& bus = *talvern.FindChild (kAuxBus, 0);
    ASSERT_EQ (mic.SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    ASSERT_EQ (mic.SetFloatValue (kPropCRPanPosition, 0.25f, 0), kMxSuccess);
    fill (mic, "A - c -");
    // Every slot of the target is taken, so the paste has to empty slots too: "D D D D" must
    // become "A - c -", with slots 1 and 3 cleared.
    fill (line, "D D D D");
    fill (bus, "B - - -");
    // Both states are taken before the paste; afterwards there would be nothing left to compare
    // the untouched settings with.
    const auto lineBefore = ChannelState::of (line);
    const auto busBefore = ChannelState::of (bus);

    ASSERT_EQ (post ({ { "command", "copyChannel" }, { "channelPath", path (mic) } }), kMxSuccess);

    // Entries naming nothing, or no channel of the copied kind, are skipped.
    const juce::Array<juce::var> targets { path (line),    "/mixer_9/input_0",  path (bus),
                                           path (talvern), slotPath (other, 0), path (other) };
    // One usable target is enough for success. Two of the six entries are inputs, and the last of
    // them follows four skipped ones, so a bad entry must not end the paste early.
    ASSERT_EQ (post ({ { "command", "pasteChannel" }, { "channelPaths", targets } }), kMxSuccess);

    for (auto* pasted : { &line, &other })
    {
        EXPECT_EQ (slots (*pasted), "A - c -");
        EXPECT_EQ (pasted->GetFloatValue (kPropFaderLevel), -10.0f);
        EXPECT_TRUE (pasted->GetBoolValue (kPropMute));
        EXPECT_EQ (pasted->GetFloatValue (kPropCRPanPosition), 0.25f);
    }

    EXPECT_EQ (line.GetIntValue (kPropIOType), lineBefore.ioType) << "a line input stays a line input";
    EXPECT_EQ (line.GetIntValue (kPropFWSynchIn), lineBefore.hardwareInput);
    EXPECT_EQ (line.GetBoolValue (kPropStereo), lineBefore.stereo);
    // An aux bus is a channel too, but of another kind than the copied input, so neither its
    // insert nor its settings may change.
    EXPECT_EQ (slots (bus), "B - - -");
    EXPECT_EQ (ChannelState::of (bus), busBefore);
    EXPECT_EQ (slots (mic), "A - c -") << "the copied channel keeps its inserts";

    // The clipboard outlives a paste; the pasted plug-ins are instances of their own.
    fill (line, "- - - -");
    // No copy is posted again before this paste: the slots just cleared are filled from the
    // clipboard of the first one.
    ASSERT_EQ (post ({ { "command", "pasteChannel" }, { "channelPaths", juce::Array<juce::var> { path (line) } } }),
               kMxSuccess);
    EXPECT_EQ (slots (line), "A - c -");
    EXPECT_NE (line.GetSlotPlugin (1), mic.GetSlotPlugin (1));
}

// The stereo link belongs to the physical channels: a stereo channel copied or moved onto a mono one leaves it mono,
// and a mono one onto a member of a pair leaves the pair linked.
TEST_F (ChannelCommandTest, ACopiedOrMovedChannelLeavesTheTargetsStereoLink)
{
    auto& talvern = loadTemplate (0);
    auto& left = inputOn (talvern, 0);
    auto& right = inputOn (talvern, 1);
    auto& mono = inputOn (talvern, 4);
    auto& besideMono = inputOn (talvern, 5);
    ASSERT_EQ (left.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    // Linking one member links its neighbour as well, which is why later checks look at both
    // channels of a pair.
    ASSERT_TRUE (right.GetBoolValue (kPropStereo));
    ASSERT_FALSE (mono.GetBoolValue (kPropStereo));

    // ASSERT_EQ inside a lambda returns from the lambda alone, so a failed post ends this carry
    // while the test continues with its own checks.
    const auto paste = [this] (CMxBase& from, CMxBase& to)
    {
        ASSERT_EQ (post ({ { "command", "copyChannel" }, { "channelPath", path (from) } }), kMxSuccess);
        ASSERT_EQ (post ({ { "command", "pasteChannel" }, { "channelPaths", juce::Array<juce::var> { path (to) } } }),
                   kMxSuccess);
    };
    const auto move = [this] (CMxBase& from, CMxBase& to)
    {
        ASSERT_EQ (post ({ { "command", "moveChannel" }, { "srcPath", path (from) }, { "dstPath", path (to) } }),
                   kMxSuccess);
    };

    // Both commands run through the same checks; the name is there to tell in a failure message
    // which of them broke the link.
    const struct
    {
        const char* what;
        std::function<void (CMxBase&, CMxBase&)> carry;
    } ways[] = { { "paste", paste }, { "move", move } };

    // Each carry must leave the links as they were, so the second way starts from the same pair
    // and the same mono channels as the first.
    for (const auto& way : ways)
    {
        way.carry (left, mono);
        EXPECT_FALSE (mono.GetBoolValue (kPropStereo)) << way.what;
        // The neighbour is checked too, because a link wrongly carried over would show on both
        // channels, as it did for left and right.
        EXPECT_FALSE (besideMono.GetBoolValue (kPropStereo)) << way.what;

        way.carry (mono, left);
        EXPECT_TRUE (left.GetBoolValue (kPropStereo)) << way.what;
        EXPECT_TRUE (right.GetBoolValue (kPropStereo)) << way.what;
    }
}

TEST_F (ChannelCommandTest, ChannelCopiesAndPastesThatNameNothingFailAndChangeNothing)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);
    auto& line = inputOn (talvern, 4);
    auto& bus = *talvern.FindChild (kAuxBus, 0);
    fill (mic, "A - - -");
    fill (line, "B - - -");
    const auto paste = [this] (const juce::var& paths) {
        return post ({ { "command", "pasteChannel" }, { "channelPaths", paths } });
    };

    // This has to come before any good copy, since a filled clipboard would let the same paste
    // succeed.
    EXPECT_EQ (paste (juce::Array<juce::var> { path (line) }), kMxErrCommand) << "nothing copied yet";

    // An empty path, an input that does not exist, the mixer, an insert slot and a bare slash:
    // none of them names a channel to copy.
    for (const auto& bad :
         { juce::String(), juce::String ("/mixer_0/input_99"), path (talvern), slotPath (mic, 0), juce::String ("/") })
        EXPECT_EQ (post ({ { "command", "copyChannel" }, { "channelPath", bad } }), kMxErrCommand) << bad;

    // The member is missing altogether here, where the loop above gave it a bad value.
    EXPECT_EQ (post ({ { "command", "copyChannel" } }), kMxErrCommand);
    EXPECT_EQ (paste (juce::Array<juce::var> { path (line) }), kMxErrCommand) << "failed copies leave it empty";

    ASSERT_EQ (post ({ { "command", "copyChannel" }, { "channelPath", path (mic) } }), kMxSuccess);
    // Fails with the clipboard already filled. The last paste of this test depends on the good
    // copy surviving it.
    ASSERT_EQ (post ({ { "command", "copyChannel" }, { "channelPath", "/mixer_0/input_99" } }), kMxErrCommand);

    // In turn: a path that is not in an array, no value, an array whose entries are all skipped,
    // and an empty array. With the clipboard filled, the refusal must come from the paths.
    for (const auto& paths : { juce::var (path (line)), juce::var(),
                               juce::var (juce::Array<juce::var> { path (bus), "/mixer_3/input_0", path (talvern) }),
                               juce::var (juce::Array<juce::var>()) })
        EXPECT_EQ (paste (paths), kMxErrCommand) << juce::JSON::toString (paths, true);

    // Calling execute directly hands the command a parameter that is no object at all, which a
    // posted command object would not do.
    EXPECT_EQ (CMxCopyChannel().execute ("text"), kMxErrCommand);
    EXPECT_EQ (CMxPasteChannel().execute (42), kMxErrCommand);
    EXPECT_EQ (slots (line), "B - - -");
    EXPECT_EQ (slots (bus), "- - - -");

    // The copy that failed after a good one kept the good one.
    EXPECT_EQ (paste (juce::Array<juce::var> { path (line) }), kMxSuccess);
    EXPECT_EQ (slots (line), "A - - -");
}

// Copies a single insert and pastes it by slot path, including over a plug-in of the same kind,
// into another channel kind and as an empty slot.
TEST_F (ChannelCommandTest, AnInsertIsCopiedWithItsStateAndPastedIntoEverySlotNamed)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);
    auto& line = inputOn (talvern, 4);
    auto& bus = *talvern.FindChild (kAuxBus, 0);
    fill (mic, "- c - -");
    fill (line, "A Y - -");
    const auto paste = [this] (const juce::var& paths) {
        return post ({ { "command", "pasteInsert" }, { "effectPaths", paths } });
    };

    EXPECT_EQ (paste (juce::Array<juce::var> { slotPath (line, 0) }), kMxErrCommand) << "nothing copied yet";

    for (const auto& bad : { path (mic), juce::String ("/mixer_0/input_0/effect_9"), juce::String() })
        EXPECT_EQ (post ({ { "command", "copyInsert" }, { "effectPath", bad } }), kMxErrCommand) << bad;

    // Slot indices in paths start at 0, so slot 1 of "- c - -" is the one holding c.
    ASSERT_EQ (post ({ { "command", "copyInsert" }, { "effectPath", slotPath (mic, 1) } }), kMxSuccess);

    // A slot holding the same kind of plug-in takes the state; entries that are no slot are skipped.
    ASSERT_EQ (paste (juce::Array<juce::var> { slotPath (line, 0), path (line), slotPath (bus, 3), "/mixer_4" }),
               kMxSuccess);
    // Slot 0 goes from A to c while Y beside it stays. The bus takes the insert as well: unlike a
    // channel paste, an insert paste is not bound to the kind of channel.
    EXPECT_EQ (slots (line), "c Y - -");
    EXPECT_EQ (slots (bus), "- - - c");

    // The clipboard outlives the paste; copying an empty slot and pasting it empties a slot.
    ASSERT_EQ (paste (juce::Array<juce::var> { slotPath (line, 1) }), kMxSuccess);
    EXPECT_EQ (slots (line), "c c - -");
    // An empty slot is a valid thing to copy and replaces c on the clipboard. It differs from a
    // clipboard nothing was copied to, whose paste is refused.
    ASSERT_EQ (post ({ { "command", "copyInsert" }, { "effectPath", slotPath (mic, 0) } }), kMxSuccess);
    ASSERT_EQ (paste (juce::Array<juce::var> { slotPath (line, 0) }), kMxSuccess);
    EXPECT_EQ (slots (line), "- c - -");

    // A slot path outside an array, then an array that names a channel but no slot: neither leaves
    // a slot to paste into.
    for (const auto& paths : { juce::var (slotPath (line, 1)), juce::var (juce::Array<juce::var> { path (line) }) })
        EXPECT_EQ (paste (paths), kMxErrCommand);

    EXPECT_EQ (CMxCopyInsert().execute ({}), kMxErrCommand);
    EXPECT_EQ (CMxPasteInsert().execute ("text"), kMxErrCommand);
    EXPECT_EQ (slots (line), "- c - -");
}

// Runs a table of moves, each from freshly filled slots, and compares the whole row of slots on
// both sides, so a neighbour shifted the wrong way shows as well.
TEST_F (ChannelCommandTest, MovingAnInsertMakesRoomByShiftingItsNeighbours)
{
    auto& talvern = loadTemplate (0);
    auto& first = inputOn (talvern, 0);
    auto& second = inputOn (talvern, 4);

    // Example of a shift: moving slot 3 of "A B C D" to slot 1 first leaves "A B C -"; B and C
    // move up into the gap, giving "A - B C", and D lands in slot 1 as "A D B C". From slot 0 to
    // slot 2 the gap lies below, so B and C move down: "B C A D".
    const struct
    {
        const char* source;      // the source channel's slots
        const char* destination; // the destination channel's slots; null: the move stays in the source channel
        // Zero-based slots. The destination index is where the insert ends up once the neighbours
        // have shifted: in the 0 to 2 case A stands in slot 2 afterwards.
        int srcIndex, dstIndex;
        const char* sourceAfter;
        // Null exactly where destination is null, since sourceAfter then describes the one channel
        // involved.
        const char* destinationAfter;
    } cases[] = {
        // Within one channel the emptied source slot is the free slot the shift finds.
        { "A B C D", nullptr, 3, 1, "A D B C", nullptr },
        { "A B C D", nullptr, 0, 2, "B C A D", nullptr },
        { "A b - D", nullptr, 1, 1, "A b - D", nullptr },
        // A free destination slot takes the insert as it is.
        { "Z - - -", "A B - -", 0, 3, "- - - -", "A B - Z" },
        // A free slot below moves the run down; else a free slot above moves the run up.
        { "z - - -", "- A B -", 0, 2, "- - - -", "A B z -" },
        { "Z - - -", "A B - D", 0, 0, "- - - -", "Z A B D" },
        // With every slot used the destination's insert is replaced.
        { "- Z - -", "A B C D", 1, 2, "- - - -", "A B Z D" },
    };

    for (const auto& c : cases)
    {
        // Refilled for each case, because the previous move has rearranged the slots.
        fill (first, c.source);
        // With no destination given, the same channel is named as source and destination, which
        // makes it a move within the channel.
        auto& destination = c.destination != nullptr ? second : first;

        if (c.destination != nullptr)
            fill (second, c.destination);

        ASSERT_EQ (post ({ { "command", "moveInsert" },
                           { "srcPath", path (first) },
                           { "srcIndex", c.srcIndex },
                           { "dstPath", path (destination) },
                           { "dstIndex", c.dstIndex } }),
                   kMxSuccess)
            << c.source << " " << c.srcIndex << " -> " << c.dstIndex;
        EXPECT_EQ (slots (first), c.sourceAfter) << c.source << " " << c.srcIndex << " -> " << c.dstIndex;

        // A move within one channel is fully checked by the line above; second still holds what an
        // earlier case left there.
        if (c.destination != nullptr)
        {
            EXPECT_EQ (slots (second), c.destinationAfter) << c.destination << " " << c.dstIndex;
        }
    }
}

// Goes through bad indices and paths, an isolated destination and indices given as text, and
// compares the slots of both channels at the end, so a change made by any refused move would still
// show.
TEST_F (ChannelCommandTest, InsertMovesThatNameNoSlotFailBeforeAnythingChanges)
{
    auto& talvern = loadTemplate (0);
    auto& first = inputOn (talvern, 0);
    auto& second = inputOn (talvern, 4);
    fill (first, "A B C D");
    // Three slots are free here, so lack of room cannot be what refuses a move.
    fill (second, "- Z - -");

    const struct
    {
        juce::String source;
        // The indices are juce::var so the table can hold values wider than an int. 0x100000000
        // has 32 zero low bits: cut down to an int it would read as slot 0 and pass for a good
        // index.
        juce::var srcIndex;
        juce::String destination;
        juce::var dstIndex;
    } refused[] = {
        { path (first), 4, path (second), 0 },
        { path (first), -1, path (second), 0 },
        { path (first), 0, path (second), 4 },
        { path (first), juce::int64 (0x100000000), path (second), 0 },
        { path (first), 0, path (second), -1 },
        { path (first), 0, path (talvern), 0 },
        { slotPath (first, 0), 0, path (second), 0 },
        { path (first), 0, "/mixer_0/input_99", 0 },
        { "", 0, path (second), 0 },
    };

    for (const auto& r : refused)
        EXPECT_EQ (post ({ { "command", "moveInsert" },
                           { "srcPath", r.source },
                           { "srcIndex", r.srcIndex },
                           { "dstPath", r.destination },
                           { "dstIndex", r.dstIndex } }),
                   kMxErrCommand)
            << r.source << " " << r.srcIndex.toString() << " -> " << r.destination << " " << r.dstIndex.toString();

    // A destination that keeps its slots (isolated) would drop the moved insert.
    ASSERT_EQ (second.FindChild (kEffect, 3)->SetBoolValue (kPropIsolate, true, 0), kMxSuccess);
    EXPECT_EQ (post ({ { "command", "moveInsert" },
                       { "srcPath", path (first) },
                       { "srcIndex", 0 },
                       { "dstPath", path (second) },
                       { "dstIndex", 0 } }),
               kMxErrCommand);

    // An index given as text is a whole number or the move is refused, never a prefix of one ("1abc" as 1).
    for (const auto* text : malformedIntegers())
    {
        for (const auto* field : { "srcIndex", "dstIndex" })
        {
            auto* command = new juce::DynamicObject();
            // This var holds the reference that owns the object, so the raw pointer stays valid
            // for as long as move lives; both refer to the same object.
            const juce::var move (command);
            command->setProperty ("srcPath", path (first));
            command->setProperty ("dstPath", path (second));
            // Both indices start out well formed, then one is overwritten with the malformed text,
            // so each pass has a single bad field.
            command->setProperty ("srcIndex", "1");
            command->setProperty ("dstIndex", "1");
            command->setProperty (field, text);
            EXPECT_EQ (CMxMoveInsert().execute (move), kMxErrCommand) << field << " " << text;
            // A shuffle names its channel by channelPath. Adding the member through the pointer
            // also changes what move holds, so the same command object serves both calls.
            command->setProperty ("channelPath", path (first));
            EXPECT_EQ (CMxShuffleInserts().execute (move), kMxErrCommand) << field << " " << text;
        }
    }

    EXPECT_EQ (CMxMoveInsert().execute (juce::var()), kMxErrCommand);
    EXPECT_EQ (slots (first), "A B C D");
    EXPECT_EQ (slots (second), "- Z - -");
}

// Checks the resulting order for good index pairs, then sends pairs outside the four slots and
// malformed commands, which must leave the row alone.
TEST_F (ChannelCommandTest, ShufflingReordersEverySlotAndRefusesSlotsThatDoNotExist)
{
    auto& talvern = loadTemplate (0);
    auto& in = inputOn (talvern, 0);
    // Takes vars so that the same helper can send plain ints and the 64-bit values of the refused
    // pairs.
    const auto shuffle = [&] (const juce::var& source, const juce::var& destination)
    {
        return post ({ { "command", "shuffleInserts" },
                       { "channelPath", path (in) },
                       { "srcIndex", source },
                       { "dstIndex", destination } });
    };

    // The insert is taken out and put back at the destination index of the remaining row: for 0 to
    // 2, "A B C d" becomes "B C d" and then "B C A d". Equal indices are no error and change
    // nothing.
    const struct
    {
        int source, destination;
        const char* after;
    } cases[] = {
        { 0, 2, "B C A d" }, { 3, 0, "d A B C" }, { 1, 1, "A B C d" }, { 0, 3, "B C d A" }, { 2, 0, "C A B d" },
    };

    for (const auto& c : cases)
    {
        fill (in, "A B C d");
        ASSERT_EQ (shuffle (c.source, c.destination), kMxSuccess) << c.source << " -> " << c.destination;
        EXPECT_EQ (slots (in), c.after) << c.source << " -> " << c.destination;
    }

    fill (in, "A - C d");

    // Slot 4 is one past the last. 0x100000001 would become 1, an existing slot, if it were cut to
    // 32 bits, so the range has to be checked on the full value.
    for (const auto& [source, destination] :
         { std::pair<juce::int64, juce::int64> { 4, 0 }, { 0, 4 }, { -1, 0 }, { 0, -1 }, { 0x100000001, 0 } })
        EXPECT_EQ (shuffle (source, destination), kMxErrCommand) << source << " -> " << destination;

    // The path names the mixer, not a channel, and srcIndex is left out.
    EXPECT_EQ (post ({ { "command", "shuffleInserts" }, { "channelPath", path (talvern) }, { "dstIndex", 1 } }),
               kMxErrCommand);
    EXPECT_EQ (CMxShuffleInserts().execute (3), kMxErrCommand);
    EXPECT_EQ (slots (in), "A - C d");
}

// Differs from copy and paste in what happens to the source: its inserts go, its settings remain.
TEST_F (ChannelCommandTest, AMovedChannelHandsItsSettingsAndInsertsToTheDestination)
{
    auto& talvern = loadTemplate (0);
    auto& source = inputOn (talvern, 0);
    auto& destination = inputOn (talvern, 4);
    ASSERT_EQ (source.SetFloatValue (kPropFaderLevel, -12.0f, 0), kMxSuccess);
    ASSERT_EQ (source.SetFloatValue (kPropCRPanPosition, -0.5f, 0), kMxSuccess);
    fill (source, "A - c -");
    fill (destination, "D D D D");
    // Taken after the fader and pan are set, since the source must still have those values when
    // its inserts have gone.
    const auto sourceBefore = ChannelState::of (source);
    const auto destinationBefore = ChannelState::of (destination);

    ASSERT_EQ (post ({ { "command", "moveChannel" }, { "srcPath", path (source) }, { "dstPath", path (destination) } }),
               kMxSuccess);

    EXPECT_EQ (slots (destination), "A - c -");
    // The expected state mixes both sides: fader, mute and pan of the source, the other three of
    // the destination. The extra parentheses keep the macro from splitting the braces at their
    // commas.
    EXPECT_EQ (ChannelState::of (destination),
               (ChannelState { -12.0f, sourceBefore.mute, -0.5f, destinationBefore.ioType,
                               destinationBefore.hardwareInput, destinationBefore.stereo }));
    EXPECT_EQ (slots (source), "- - - -");
    EXPECT_EQ (ChannelState::of (source), sourceBefore) << "the source keeps its other settings";
}

// A channel move is refused as a whole where a paste would skip entries, because a partial move
// would lose inserts from the source.
TEST_F (ChannelCommandTest, ChannelMovesThatWouldLoseInsertsOrMixKindsFailBeforeAnythingChanges)
{
    auto& talvern = loadTemplate (0);
    // The second mixer needs a hardware id of its own, as 32768 already belongs to the first. Its
    // inputs have eight slots where the first mixer's have four.
    auto& madi = loadTemplate (3, 32769);
    auto& source = inputOn (talvern, 0);
    auto& destination = inputOn (talvern, 4);
    auto& bus = *talvern.FindChild (kAuxBus, 0);
    auto& wide = input (madi, 0);
    fill (source, "A - - -");
    fill (destination, "B - - -");
    fill (wide, "- - - - - C - -");

    // A channel moved onto itself is refused, unlike an insert moved onto its own slot, which
    // succeeds and changes nothing.
    const std::pair<juce::String, juce::String> refused[] = {
        { path (source), path (source) },       { path (source), path (bus) },
        { path (bus), path (source) },          { path (source), "/mixer_0/input_99" },
        { path (talvern), path (destination) }, { slotPath (source, 0), path (destination) },
        { path (wide), path (destination) }, // the insert in slot 5 has no slot on the destination
    };

    for (const auto& [from, to] : refused)
        EXPECT_EQ (post ({ { "command", "moveChannel" }, { "srcPath", from }, { "dstPath", to } }), kMxErrCommand)
            << from << " -> " << to;

    // Source and destination are otherwise a valid pair, so the isolation is what refuses this
    // move.
    ASSERT_EQ (destination.SetBoolValue (kPropIsolate, true, 0), kMxSuccess);
    EXPECT_EQ (post ({ { "command", "moveChannel" }, { "srcPath", path (source) }, { "dstPath", path (destination) } }),
               kMxErrCommand);
    EXPECT_EQ (CMxMoveChannel().execute ({}), kMxErrCommand);

    EXPECT_EQ (slots (source), "A - - -");
    EXPECT_EQ (slots (destination), "B - - -");
    EXPECT_EQ (slots (wide), "- - - - - C - -");

    // From the wider channel, inserts within the destination's slots move.
    fill (wide, "- C - - - - - -");
    // Isolation has to be lifted first, or the move would be refused for that reason.
    ASSERT_EQ (destination.SetBoolValue (kPropIsolate, false, 0), kMxSuccess);
    // The channel is the same wide one that was refused earlier. Its insert now sits in slot 1,
    // which the destination has; the empty slots 4 to 7 do not matter.
    EXPECT_EQ (post ({ { "command", "moveChannel" }, { "srcPath", path (wide) }, { "dstPath", path (destination) } }),
               kMxSuccess);
    EXPECT_EQ (slots (destination), "- C - -");
    // The destination keeps its own four slots and does not grow to the eight of the source.
    EXPECT_EQ (destination.NumChildrenOfType (kEffect), 4);
}
