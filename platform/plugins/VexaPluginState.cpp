/*
 * Turns a bank or a single program into a byte chunk and back. Both kinds start with the same
 * header: four magic bytes, format version, unique id and the list of parameter ids. A bank then
 * adds its program count and current index before its programs, while a program chunk holds just
 * one. The id list fixes how many values each program carries, so the header has to be read first.
 * The decoders fill their targets as they read, so after a failure these may be partly
 * overwritten.
 */
#include "VexaPluginState.h"

#include "VexaByteReader.h"

#include <cmath>

namespace
{
constexpr uint32_t formatVersion = 1;
constexpr uint32_t maxStoredPrograms = 1024;
constexpr char bankMagic[] = "VXSB";
constexpr char programMagic[] = "VXSP";

void writeText (juce::MemoryOutputStream& out, const juce::String& text)
{
    // The length prefix is a single byte, so 255 bytes is the longest text it can describe.
    const auto cut = VexaByteReader::cutToBytes (text, 255);
    out.writeByte ((char) cut.getNumBytesAsUTF8());
    out.write (cut.toRawUTF8(), cut.getNumBytesAsUTF8());
}

void writeHeader (juce::MemoryOutputStream& out, const char* magic, int32_t uniqueId, const juce::StringArray& ids)
{
    // Writes the four characters without the literal's terminating zero, matching the four bytes
    // readHeader compares.
    out.write (magic, 4);
    out.writeInt ((int) formatVersion);
    out.writeInt (uniqueId);
    out.writeInt (ids.size());

    for (const auto& id : ids)
        writeText (out, id);
}

void writeProgram (juce::MemoryOutputStream& out, const VexaPluginState::Program& program, int count)
{
    writeText (out, program.name);

    // Writes exactly count floats, padding missing values with 0 and dropping extra ones, because
    // readProgram takes the number from the id list alone.
    for (int i = 0; i < count; ++i)
        out.writeFloat (i < (int) program.values.size() ? program.values[(size_t) i] : 0.0f);
}

bool readText (VexaByteReader& reader, juce::String& text)
{
    uint8_t length = 0;
    return reader.readByte (length) && reader.readText (length, text);
}

juce::Result readHeader (VexaByteReader& reader, const char* magic, int32_t& uniqueId, juce::StringArray& ids)
{
    const uint8_t* found = nullptr;
    uint32_t version = 0, id = 0, count = 0;

    if (! reader.readView (4, found) || std::memcmp (found, magic, 4) != 0)
        return juce::Result::fail ("not a plug-in state chunk");

    if (! reader.readLittleEndian (version) || ! reader.readLittleEndian (id) || ! reader.readLittleEndian (count))
        return juce::Result::fail ("the state chunk is truncated");

    if (version != formatVersion)
        return juce::Result::fail ("the state chunk has an unknown format " + juce::String (version));

    // Every id takes at least one byte, which bounds the count by the data before anything is allocated.
    if (count > reader.getRemaining())
        return juce::Result::fail ("the state chunk is truncated");

    uniqueId = (int32_t) id;
    ids.clearQuick();

    for (uint32_t i = 0; i < count; ++i)
    {
        juce::String parameterId;

        if (! readText (reader, parameterId))
            return juce::Result::fail ("the state chunk is truncated or holds a bad parameter id");

        ids.add (parameterId);
    }

    return juce::Result::ok();
}

juce::Result readProgram (VexaByteReader& reader, size_t count, VexaPluginState::Program& program)
{
    if (! readText (reader, program.name))
        return juce::Result::fail ("the state chunk is truncated or holds a bad program name");

    // Checked before the resize, so a short chunk cannot cause a large allocation, and it covers
    // all the reads in the loop below: 3 ids need 12 bytes.
    if (count * 4 > reader.getRemaining())
        return juce::Result::fail ("the state chunk is truncated");

    program.values.resize (count);

    for (auto& value : program.values)
    {
        reader.readFloatLittleEndian (value);

        // Must come before the clamp, which would let NaN through and turn infinity into 0 or 1.
        if (! std::isfinite (value))
            return juce::Result::fail ("the state chunk holds a value that is not a number");

        value = juce::jlimit (0.0f, 1.0f, value);
    }

    return juce::Result::ok();
}

juce::Result checkEnd (const VexaByteReader& reader)
{
    // Leftover bytes mean the chunk does not match its own counts, so it is refused even though
    // everything before them was readable.
    return reader.getRemaining() == 0 ? juce::Result::ok()
                                      : juce::Result::fail ("the state chunk has unexpected bytes at its end");
}
} // namespace

juce::MemoryBlock VexaPluginState::encodeBank (const Bank& bank)
{
    juce::MemoryOutputStream out;
    writeHeader (out, bankMagic, bank.uniqueId, bank.parameterIds);
    // Counts are written unchecked; decodeBank refuses a bank with no programs, more than
    // maxStoredPrograms, or a current program outside the list.
    out.writeInt ((int) bank.programs.size());
    out.writeInt (bank.currentProgram);

    for (const auto& program : bank.programs)
        writeProgram (out, program, bank.parameterIds.size());

    return out.getMemoryBlock();
}

juce::Result VexaPluginState::decodeBank (const void* data, size_t size, Bank& bank)
{
    VexaByteReader reader (data, size);
    auto result = readHeader (reader, bankMagic, bank.uniqueId, bank.parameterIds);

    if (result.failed())
        return result;

    uint32_t programCount = 0, current = 0;

    if (! reader.readLittleEndian (programCount) || ! reader.readLittleEndian (current))
        return juce::Result::fail ("the state chunk is truncated");

    // The index is read as unsigned, so a stored -1 becomes 4294967295 and fails the last test.
    // The upper limit bounds the allocation that follows.
    if (programCount == 0 || programCount > maxStoredPrograms || current >= programCount)
        return juce::Result::fail ("the state chunk holds a bad program count or current program");

    bank.programs.assign (programCount, {});
    bank.currentProgram = (int) current;

    for (auto& program : bank.programs)
    {
        result = readProgram (reader, (size_t) bank.parameterIds.size(), program);

        if (result.failed())
            return result;
    }

    return checkEnd (reader);
}

juce::MemoryBlock VexaPluginState::encodeProgram (int32_t uniqueId, const juce::StringArray& parameterIds,
                                                  const Program& program)
{
    juce::MemoryOutputStream out;
    // With the single id "mix" and a program named "A", the chunk is 16 + 4 + 2 + 4 = 26 bytes.
    writeHeader (out, programMagic, uniqueId, parameterIds);
    writeProgram (out, program, parameterIds.size());
    return out.getMemoryBlock();
}

juce::Result VexaPluginState::decodeProgram (const void* data, size_t size, int32_t& uniqueId,
                                             juce::StringArray& parameterIds, Program& program)
{
    VexaByteReader reader (data, size);
    // The different magic makes a bank chunk fail here. The unique id and parameter ids are handed
    // back without being compared to a plug-in, so matching them is up to the caller.
    auto result = readHeader (reader, programMagic, uniqueId, parameterIds);

    if (result.failed())
        return result;

    result = readProgram (reader, (size_t) parameterIds.size(), program);
    return result.failed() ? result : checkEnd (reader);
}
