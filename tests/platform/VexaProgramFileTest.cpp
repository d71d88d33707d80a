/*
 * Tests reading and writing of program and bank files, which carry a plug-in's settings as
 * big-endian binary data. Expected files are spelled out in hex or built by hand in bankFile, so
 * the layout is checked against fixed bytes and not just against the encoder. A program comes in
 * two forms, a list of parameter values ("FxCk") or an opaque chunk ("FPCh"), and a bank has the
 * matching forms "FxBk" and "FBCh". The loading tests compare stateOf before and after, since a
 * refused file must leave the plug-in as it was.
 */
#include "platform/plugins/VexaProgramFile.h"

#include "VexaPluginFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Spaces between the digits are skipped by loadFromHexString, so the expected bytes can be grouped
// by field.
juce::MemoryBlock fromHex (const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

// Counts bytes, not digits: each one adds "00" to the hex text.
juce::String zeros (int count)
{
    return juce::String::repeatedString ("00", count);
}

const auto testId = (int32_t) 0x73745851; // "QXts"

// The default id is the one in testManifest, so the result fits a plug-in from makePlugin unless a
// test passes another id.
VexaProgramFile::Program parameterList (const juce::String& name, std::vector<float> values, int32_t id = testId)
{
    VexaProgramFile::Program program;
    program.uniqueId = id;
    program.pluginVersion = 10203;
    program.name = name;
    program.values = std::move (values);
    return program;
}

/** A bank file of format version 2 around the given content. */
juce::MemoryBlock bankFile (const char* kind, int programCount, int current, const juce::MemoryBlock& content)
{
    juce::MemoryOutputStream out;
    out.write ("CcnK", 4);
    // The size field leaves out itself and the magic before it. The header is 8 fields of 4 bytes
    // and 124 zero bytes, 156 in all, and 156 - 8 = 148.
    out.writeIntBigEndian ((int) (148 + content.getSize()));
    out.write (kind, 4);
    out.writeIntBigEndian (2);
    out.writeIntBigEndian (testId);
    out.writeIntBigEndian (10203);
    out.writeIntBigEndian (programCount);
    out.writeIntBigEndian (current);
    out.writeRepeatedByte (0, 124);
    out << content;
    return out.getMemoryBlock();
}

juce::Result load (VexaPluginInstance& plugin, const juce::MemoryBlock& file)
{
    return VexaProgramFile::load (plugin, file.getData(), file.getSize());
}
} // namespace

TEST (VexaProgramFile, WritesTheProgramFileLayout)
{
    const auto list = VexaProgramFile::encodeProgram (parameterList ("Loud", { 0.5f, 1.0f }));
    // The size 0x38 is 56: five fields of 4 bytes, 28 bytes of name and two floats of 4 bytes.
    // "Loud" fills 4 bytes of the name and zeros the other 24.
    EXPECT_EQ (list, fromHex ("43636E4B 00000038 4678436B 00000001 73745851 000027DB 00000002 4C6F7564" + zeros (24)
                              + "3F000000 3F800000"));

    VexaProgramFile::Program chunk;
    chunk.isChunk = true;
    chunk.uniqueId = testId;
    chunk.pluginVersion = 10203;
    // A chunk has no value list to count, so the parameter count is given separately. In the bytes
    // below, the first 00000003 is this count and the second is the chunk's length.
    chunk.parameterCount = 3;
    chunk.name = "A";
    chunk.chunk = fromHex ("616263");
    EXPECT_EQ (
        VexaProgramFile::encodeProgram (chunk),
        fromHex ("43636E4B 00000037 46504368 00000001 73745851 000027DB 00000003 41" + zeros (27) + "00000003 616263"));

    for (const auto& file : { list, VexaProgramFile::encodeProgram (chunk) })
    {
        VexaProgramFile::Contents contents;
        ASSERT_TRUE (VexaProgramFile::decode (file.getData(), file.getSize(), contents).wasOk());
        ASSERT_EQ (contents.programs.size(), 1u);
        EXPECT_FALSE (contents.isBank);
        EXPECT_EQ (contents.uniqueId, testId);
        EXPECT_EQ (contents.pluginVersion, 10203);
        // Encoding the decoded program again must give the same bytes, so decoding may lose no
        // field.
        EXPECT_EQ (VexaProgramFile::encodeProgram (contents.programs[0]), file);
    }
}

TEST (VexaProgramFile, CutsProgramNamesToTheirField)
{
    // The name field has 28 bytes and the last stays zero as the terminator, which leaves 27 for
    // the text.
    const struct
    {
        juce::String name;
        juce::String kept;
    } cases[] = {
        { juce::String::repeatedString ("x", 40), juce::String::repeatedString ("x", 27) },
        // Two-byte characters are never split: 13 of them fill 26 bytes.
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\x84"), 20),
          juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\x84"), 13) },
    };

    for (const auto& c : cases)
    {
        const auto file = VexaProgramFile::encodeProgram (parameterList (c.name, {}));
        VexaProgramFile::Contents contents;
        ASSERT_TRUE (VexaProgramFile::decode (file.getData(), file.getSize(), contents).wasOk());
        EXPECT_EQ (contents.programs[0].name, c.kept);
    }

    // A name in another host's single-byte encoding reads one character per byte.
    auto latin = VexaProgramFile::encodeProgram (parameterList ("Caf", {}));
    // The name starts at byte 28, so byte 31 is the zero right after "Caf". A lone 0xe9 is not
    // valid UTF-8, and in Latin-1 it is the accented e expected below.
    static_cast<uint8_t*> (latin.getData())[31] = 0xe9;
    VexaProgramFile::Contents contents;
    ASSERT_TRUE (VexaProgramFile::decode (latin.getData(), latin.getSize(), contents).wasOk());
    EXPECT_EQ (contents.programs[0].name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
}

TEST (VexaProgramFile, CurrentProgramRoundTripsInBothForms)
{
    for (const bool chunks : { false, true })
    {
        const auto manifest = withReplaced (testManifest, "\"latency\": 100,",
                                            chunks ? "\"usesChunks\": true," : "\"usesChunks\": false,");
        auto plugin = makePlugin (manifest);
        // A program other than the first, a changed value and a new name make the saved state
        // differ from a fresh plug-in, so a load that did nothing would show.
        plugin->setCurrentProgram (1);
        plugin->getParameters()[1]->setValue (0.3f);
        plugin->changeProgramName (1, "Saved");

        juce::MemoryBlock file;
        ASSERT_TRUE (VexaProgramFile::saveCurrentProgram (*plugin, file).wasOk());
        ASSERT_GT (file.getSize(), 12u);
        // The four characters after the magic and the size tell the two forms apart.
        EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (file.getData()) + 8, 4), chunks ? "FPCh" : "FxCk");

        auto other = makePlugin (manifest);
        ASSERT_TRUE (load (*other, file).wasOk()) << (chunks ? "chunk" : "list");
        // The file was saved from program 1 but goes into the program selected in the receiving
        // plug-in, here 0, and the selection does not move.
        EXPECT_EQ (other->getCurrentProgram(), 0);
        EXPECT_EQ (other->getProgramName (0), "Saved");
        EXPECT_EQ (other->getParameterValues(), plugin->getParameterValues());
    }
}

TEST (VexaProgramFile, RefusesBadFilesAndChangesNothing)
{
    auto plugin = makePlugin();
    const auto good = VexaProgramFile::encodeProgram (parameterList ("Loud", { 0.5f, 0.5f, 1.0f }));
    const auto before = stateOf (*plugin);

    // Tries every shorter length, from an empty file to one byte missing, and checks after each
    // that nothing was applied.
    for (size_t length = 0; length < good.getSize(); ++length)
    {
        EXPECT_TRUE (VexaProgramFile::load (*plugin, good.getData(), length).failed()) << length;
        ASSERT_EQ (stateOf (*plugin), before) << length;
    }

    auto badMagic = good;
    // Bytes 0 to 3 are the magic, 4 to 7 the size, 8 to 11 the kind and 24 to 27 the parameter
    // count; each copy below has one byte of one field changed.
    static_cast<char*> (badMagic.getData())[3] = 'X';
    auto badKind = good;
    static_cast<char*> (badKind.getData())[11] = 'X';
    auto sizeTooLarge = good;
    static_cast<uint8_t*> (sizeTooLarge.getData())[7] += 1;
    auto hugeCount = good;
    // This is the count's highest byte, so 3 becomes 0x7f000003, over two billion values. Their
    // size in bytes does not fit in 32 bits, yet the file must still be found too short.
    static_cast<uint8_t*> (hugeCount.getData())[24] = 0x7f;
    auto notANumber = good;
    const auto nan = std::nanf ("");
    uint32_t nanBits = 0;
    std::memcpy (&nanBits, &nan, sizeof (nanBits));
    // The file stores floats with the highest byte first, so the bits are swapped on a
    // little-endian machine before they go in at byte 56, where the first value starts.
    nanBits = juce::ByteOrder::swapIfLittleEndian (nanBits);
    std::memcpy (static_cast<char*> (notANumber.getData()) + 56, &nanBits, sizeof (nanBits));

    const struct
    {
        juce::MemoryBlock file;
        const char* reason;
    } cases[] = {
        { badMagic, "not a program or bank file" },
        { badKind, "neither a program nor a bank file" },
        { sizeTooLarge, "truncated" },
        { hugeCount, "truncated" },
        { notANumber, "not a number" },
        { VexaProgramFile::encodeProgram (parameterList ("Loud", { 0.5f, 0.5f, 1.0f }, 0x7a7a5851)),
          "\"QXzz\", not to \"QXts\"" },
        { VexaProgramFile::encodeProgram (parameterList ("Loud", { 0.5f, 0.5f })), "holds 2 parameter values" },
    };

    for (const auto& c : cases)
    {
        const auto result = load (*plugin, c.file);
        // A successful load has an empty message and would fail this check too.
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
    }

    EXPECT_EQ (stateOf (*plugin), before);

    // Any JUCE processor that is not a VexaPluginInstance will do; both directions must refuse it.
    juce::AudioProcessorGraph::AudioGraphIOProcessor notOurs (
        juce::AudioProcessorGraph::AudioGraphIOProcessor::audioInputNode);
    juce::MemoryBlock file;
    EXPECT_TRUE (VexaProgramFile::saveCurrentProgram (notOurs, file).failed());
    // The undamaged file does load, which shows that the refusals above came from the changes made
    // to it.
    EXPECT_TRUE (load (*plugin, good).wasOk());
    EXPECT_TRUE (VexaProgramFile::load (notOurs, good.getData(), good.getSize()).failed());
}

TEST (VexaProgramFile, LoadsBanks)
{
    auto plugin = makePlugin();
    juce::MemoryOutputStream programs;
    programs << VexaProgramFile::encodeProgram (parameterList ("One", { 0.0f, 0.0f, 0.0f }));
    programs << VexaProgramFile::encodeProgram (parameterList ("Two", { 1.0f, 1.0f, 1.0f }));

    // The bank selects its second program, so the current values must be that program's.
    ASSERT_TRUE (load (*plugin, bankFile ("FxBk", 2, 1, programs.getMemoryBlock())).wasOk());
    EXPECT_EQ (plugin->getProgramName (0), "One");
    EXPECT_EQ (plugin->getProgramName (1), "Two");
    EXPECT_EQ (plugin->getCurrentProgram(), 1);
    EXPECT_EQ (plugin->getParameterValues(), std::vector<float> ({ 1.0f, 1.0f, 1.0f }));

    // A bank chunk is the plug-in's whole state.
    auto source = makePlugin();
    // The new name sets this state apart from the one the bank above left in the plug-in.
    source->changeProgramName (0, "From Chunk");
    juce::MemoryOutputStream chunk;
    const auto state = stateOf (*source);
    // Inside a bank, the chunk is preceded by its own length, apart from the size in the file's
    // header.
    chunk.writeIntBigEndian ((int) state.getSize());
    chunk << state;
    ASSERT_TRUE (load (*plugin, bankFile ("FBCh", 2, 0, chunk.getMemoryBlock())).wasOk());
    EXPECT_EQ (stateOf (*plugin), state);

    // A bad program anywhere in a bank leaves every program as it was.
    juce::MemoryOutputStream mixed;
    // The first program is good and the second belongs to another plug-in, so loading has to check
    // them all before it applies one.
    mixed << VexaProgramFile::encodeProgram (parameterList ("New", { 0.0f, 0.0f, 0.0f }));
    mixed << VexaProgramFile::encodeProgram (parameterList ("Other", { 0.0f, 0.0f, 0.0f }, 0x7a7a5851));
    EXPECT_TRUE (load (*plugin, bankFile ("FxBk", 2, 0, mixed.getMemoryBlock())).failed());
    // The header announces three programs where the content holds two.
    EXPECT_TRUE (load (*plugin, bankFile ("FxBk", 3, 0, programs.getMemoryBlock())).failed());
    EXPECT_EQ (stateOf (*plugin), state);
}
