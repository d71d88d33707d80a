/*
 * Converts between program or bank files and a plug-in's state. Decoding peels the file in layers:
 * openFile isolates the sized body, the kind word picks the bank or the program reader, and a
 * bank's programs go through openFile again one after another. Decoding touches only the Contents
 * it fills; load then compares that with the plug-in before applying it. Encoding exists for
 * single programs only, and saveCurrentProgram feeds it from the live instance.
 */
#include "VexaProgramFile.h"

#include "VexaByteReader.h"
#include "VexaPluginInstance.h"

#include <cmath>

namespace
{
// Two magic words, the byte size, four numbers and the name: 7 x 4 + 28 = 56 bytes. It is also the
// least a program inside a bank can take.
constexpr size_t programHeaderSize = 56;
constexpr size_t bankHeaderSize = 156;
constexpr size_t nameFieldSize = 28;
constexpr uint32_t maxBankPrograms = 1024;

// Puts the first character in the most significant byte, so "CcnK" becomes 0x43636E4B and compares
// directly with what readBigEndian yields.
uint32_t magicOf (const char* text)
{
    return juce::ByteOrder::bigEndianInt (text);
}

const uint32_t fileMagic = magicOf ("CcnK");
const uint32_t parameterListMagic = magicOf ("FxCk");
const uint32_t programChunkMagic = magicOf ("FPCh");
const uint32_t bankProgramsMagic = magicOf ("FxBk");
const uint32_t bankChunkMagic = magicOf ("FBCh");

juce::Result truncated()
{
    return juce::Result::fail ("the program file is truncated");
}

/** The name field: the bytes up to the first NUL, as UTF-8 when they are, else one character per byte. */
juce::String readName (const uint8_t* field)
{
    size_t length = 0;

    // A field without any NUL is taken whole, all 28 bytes, so the length test has to come before
    // the byte is read.
    while (length < nameFieldSize && field[length] != 0)
        ++length;

    if (juce::CharPointer_UTF8::isValidString ((const char*) field, (int) length))
        return juce::String::fromUTF8 ((const char*) field, (int) length);

    // Each byte becomes the code point of the same number, so 0xE9 turns into U+00E9. No name is
    // refused for its encoding.
    juce::String name;

    for (size_t i = 0; i < length; ++i)
        name += (juce::juce_wchar) field[i];

    return name;
}

/** Reads the "CcnK" header and the byte size, and hands back a reader over exactly the rest of that file. */
juce::Result openFile (VexaByteReader& reader, VexaByteReader& body)
{
    uint32_t magic = 0, byteSize = 0;

    if (! reader.readBigEndian (magic))
        return truncated();

    if (magic != fileMagic)
        return juce::Result::fail ("not a program or bank file");

    const uint8_t* view = nullptr;

    // The view takes the whole body out of the outer reader, which is then positioned at whatever
    // follows. That is how readBankBody gets from one program to the next.
    if (! reader.readBigEndian (byteSize) || ! reader.readView (byteSize, view))
        return truncated();

    body = VexaByteReader (view, byteSize);
    return juce::Result::ok();
}

/** Reads a program file's fields after its byte size. */
juce::Result readProgramBody (VexaByteReader& reader, uint32_t kind, VexaProgramFile::Program& program)
{
    // The kind word is already consumed by the caller. The format version is read only to step
    // past it; nothing here depends on its value.
    uint32_t version = 0, uniqueId = 0, pluginVersion = 0, count = 0;
    const uint8_t* name = nullptr;

    if (! reader.readBigEndian (version) || ! reader.readBigEndian (uniqueId) || ! reader.readBigEndian (pluginVersion)
        || ! reader.readBigEndian (count) || ! reader.readView (nameFieldSize, name))
        return truncated();

    program.isChunk = kind == programChunkMagic;
    program.uniqueId = (int32_t) uniqueId;
    program.pluginVersion = (int32_t) pluginVersion;
    program.parameterCount = (int32_t) count;
    program.name = readName (name);

    if (program.isChunk)
    {
        uint32_t chunkSize = 0;
        const uint8_t* chunk = nullptr;

        if (! reader.readBigEndian (chunkSize) || ! reader.readView (chunkSize, chunk))
            return truncated();

        program.chunk.replaceAll (chunk, chunkSize);
        return juce::Result::ok();
    }

    // Checked before the resize, so a made-up count cannot ask for a huge allocation: with 40
    // bytes left, at most 10 values pass. Dividing the remainder avoids multiplying the count.
    if ((size_t) count > reader.getRemaining() / 4)
        return truncated();

    program.values.resize (count);

    for (auto& value : program.values)
    {
        // The result needs no check, because the count was already held against the remaining
        // bytes.
        reader.readFloatBigEndian (value);

        // Tested before the clamp: jlimit would let a NaN through and would turn an infinity into
        // 0 or 1, hiding the damage. Finite values outside the range are tolerated, so 1.5 loads
        // as 1.0.
        if (! std::isfinite (value))
            return juce::Result::fail ("the program file holds a parameter value that is not a number");

        value = juce::jlimit (0.0f, 1.0f, value);
    }

    return juce::Result::ok();
}

/** Reads one whole program file (a program of a bank, or a file of its own). */
juce::Result readProgramFile (VexaByteReader& reader, VexaProgramFile::Program& program)
{
    VexaByteReader body (nullptr, 0);
    auto result = openFile (reader, body);
    uint32_t kind = 0;

    if (result.wasOk() && ! body.readBigEndian (kind))
        result = truncated();

    // Refusing bank kinds here also keeps banks from nesting.
    if (result.wasOk() && kind != parameterListMagic && kind != programChunkMagic)
        result = juce::Result::fail ("a bank may hold only program files");

    return result.failed() ? result : readProgramBody (body, kind, program);
}

// Reads a bank's fields after the kind word, then either its single chunk or its row of complete
// program files. After a failure the contents may be partly filled, so only the result tells
// whether they can be used.
juce::Result readBankBody (VexaByteReader& reader, uint32_t kind, VexaProgramFile::Contents& contents)
{
    uint32_t version = 0, uniqueId = 0, pluginVersion = 0, count = 0, current = 0;

    if (! reader.readBigEndian (version) || ! reader.readBigEndian (uniqueId) || ! reader.readBigEndian (pluginVersion)
        || ! reader.readBigEndian (count))
        return truncated();

    // Before version 2 this word belongs to the reserved bytes, and the current program stays 0.
    if (version >= 2 && ! reader.readBigEndian (current))
        return truncated();

    // Skips to offset 156. The 8 covers the magic and byte size; the kind and four numbers make 20
    // bytes, the current program 24. So 156 - 8 - 24 = 124 bytes are skipped from version 2 on,
    // and 128 before it.
    if (! reader.skip (bankHeaderSize - 8 - (version >= 2 ? 24 : 20)))
        return truncated();

    contents.isBank = true;
    contents.isChunk = kind == bankChunkMagic;
    contents.uniqueId = (int32_t) uniqueId;
    contents.pluginVersion = (int32_t) pluginVersion;
    contents.currentProgram = (int) current;

    if (contents.isChunk)
    {
        uint32_t chunkSize = 0;
        const uint8_t* chunk = nullptr;

        if (! reader.readBigEndian (chunkSize) || ! reader.readView (chunkSize, chunk))
            return truncated();

        contents.bankChunk.replaceAll (chunk, chunkSize);
        return juce::Result::ok();
    }

    // Every program file takes at least its header, which bounds the count by the data.
    if (count > maxBankPrograms || (size_t) count > reader.getRemaining() / programHeaderSize)
        return juce::Result::fail ("the bank file is truncated or holds too many programs");

    contents.programs.resize (count);

    for (auto& program : contents.programs)
        if (const auto result = readProgramFile (reader, program); result.failed())
            return result;

    return juce::Result::ok();
}

// Tells whether a decoded program belongs to this plug-in. For a chunk only the unique id is
// compared, as its content is for the plug-in's own state reader to judge; a parameter list must
// also match the parameter count exactly.
juce::Result checkProgramFits (const VexaProgramFile::Program& program, VexaPluginInstance& plugin)
{
    if (program.uniqueId != plugin.getUniqueId())
        return juce::Result::fail ("the file belongs to the plug-in with unique id \""
                                   + VexaPluginManifest::uniqueIdToText (program.uniqueId) + "\", not to \""
                                   + VexaPluginManifest::uniqueIdToText (plugin.getUniqueId()) + "\"");

    if (! program.isChunk && (int) program.values.size() != plugin.getParameters().size())
        return juce::Result::fail ("the file holds " + juce::String ((int) program.values.size())
                                   + " parameter values, the plug-in has "
                                   + juce::String (plugin.getParameters().size()) + " parameters");

    return juce::Result::ok();
}
} // namespace

// Lays the fields out in the order readProgramBody expects them. For a parameter list the count is
// taken from the values themselves, so parameterCount matters only for the chunk form.
juce::MemoryBlock VexaProgramFile::encodeProgram (const Program& program)
{
    // A chunk is preceded by its own 4-byte size. Ten values give 40, so the byte size field holds
    // 56 - 8 + 40 = 88 and the file has 96 bytes.
    const auto payload = program.isChunk ? 4 + program.chunk.getSize() : 4 * program.values.size();

    juce::MemoryOutputStream out;
    out.writeIntBigEndian ((int) fileMagic);
    out.writeIntBigEndian ((int) (programHeaderSize - 8 + payload));
    out.writeIntBigEndian ((int) (program.isChunk ? programChunkMagic : parameterListMagic));
    out.writeIntBigEndian (1);
    out.writeIntBigEndian (program.uniqueId);
    out.writeIntBigEndian (program.pluginVersion);
    out.writeIntBigEndian (program.isChunk ? program.parameterCount : (int) program.values.size());

    // Zero-filled and cut to 27 bytes, so the name always ends in a NUL and the padding holds no
    // stray memory.
    char name[nameFieldSize] = {};
    const auto cut = VexaByteReader::cutToBytes (program.name, nameFieldSize - 1);
    std::memcpy (name, cut.toRawUTF8(), cut.getNumBytesAsUTF8());
    out.write (name, sizeof (name));

    if (program.isChunk)
    {
        out.writeIntBigEndian ((int) program.chunk.getSize());
        out.write (program.chunk.getData(), program.chunk.getSize());
    }
    else
    {
        for (auto value : program.values)
            out.writeFloatBigEndian (value);
    }

    return out.getMemoryBlock();
}

juce::Result VexaProgramFile::decode (const void* data, size_t size, Contents& contents)
{
    VexaByteReader reader (data, size);
    VexaByteReader body (nullptr, 0);
    uint32_t kind = 0;
    // Cleared first, so a Contents used before carries nothing over into this file.
    contents = {};

    if (const auto opened = openFile (reader, body); opened.failed())
        return opened;

    if (! body.readBigEndian (kind))
        return truncated();

    if (kind == bankProgramsMagic || kind == bankChunkMagic)
        return readBankBody (body, kind, contents);

    if (kind != parameterListMagic && kind != programChunkMagic)
        return juce::Result::fail ("the file is neither a program nor a bank file");

    // A lone program is wrapped as a one-entry list with isBank false. It is added even when
    // reading it failed, so the result has to be checked before the entry is used.
    Program program;
    const auto result = readProgramBody (body, kind, program);

    contents.isChunk = program.isChunk;
    contents.uniqueId = program.uniqueId;
    contents.pluginVersion = program.pluginVersion;
    contents.programs.push_back (std::move (program));
    return result;
}

juce::Result VexaProgramFile::saveCurrentProgram (juce::AudioPluginInstance& plugin, juce::MemoryBlock& file)
{
    auto* instance = VexaPluginInstance::from (&plugin);

    if (instance == nullptr)
        return juce::Result::fail ("\"" + plugin.getName() + "\" is not a DSP plug-in of this format");

    Program program;
    program.isChunk = instance->getManifest().usesChunks;
    program.uniqueId = instance->getUniqueId();
    program.pluginVersion = instance->getManifest().getVersionNumber();
    // Needed for the chunk form, where no list of values gives the count.
    program.parameterCount = instance->getParameters().size();
    program.name = instance->getProgramName (instance->getCurrentProgram());

    if (program.isChunk)
        instance->getCurrentProgramStateInformation (program.chunk);
    else
        program.values = instance->getParameterValues();

    file = encodeProgram (program);
    return juce::Result::ok();
}

juce::Result VexaProgramFile::load (juce::AudioPluginInstance& plugin, const void* data, size_t size)
{
    auto* instance = VexaPluginInstance::from (&plugin);

    if (instance == nullptr)
        return juce::Result::fail ("\"" + plugin.getName() + "\" is not a DSP plug-in of this format");

    Contents contents;

    if (const auto decoded = decode (data, size, contents); decoded.failed())
        return decoded;

    // A chunk bank has no entries in programs, so the loop below would check nothing. A
    // placeholder marked as a chunk lets checkProgramFits compare just the unique id.
    if (contents.isBank && contents.isChunk)
    {
        Program bank;
        bank.isChunk = true;
        bank.uniqueId = contents.uniqueId;

        if (const auto fits = checkProgramFits (bank, *instance); fits.failed())
            return fits;

        return instance->loadState (contents.bankChunk.getData(), contents.bankChunk.getSize());
    }

    // Everything is checked before anything is applied, so a bad program in a bank changes nothing.
    for (const auto& program : contents.programs)
    {
        if (const auto fits = checkProgramFits (program, *instance); fits.failed())
            return fits;

        // The final loop applies values, which a chunk program leaves empty.
        if (contents.isBank && program.isChunk)
            return juce::Result::fail ("a bank's programs must be parameter lists");
    }

    if (! contents.isBank)
    {
        // front is valid because decode adds exactly one program for any file that is not a bank.
        const auto& program = contents.programs.front();

        if (program.isChunk)
            return instance->loadProgramState (program.chunk.getData(), program.chunk.getSize());

        return instance->setProgramData (instance->getCurrentProgram(), program.name, program.values);
    }

    // Stops at the shorter side: 64 programs loaded into a plug-in with 16 fill those 16 and the
    // rest are dropped, while a smaller bank leaves the later programs as they were.
    for (size_t i = 0; i < contents.programs.size() && (int) i < instance->getNumPrograms(); ++i)
        instance->setProgramData ((int) i, contents.programs[i].name, contents.programs[i].values);

    // Selected last, when the programs already hold the loaded data.
    instance->setCurrentProgram (contents.currentProgram);
    return juce::Result::ok();
}
