#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The state chunks of the DSP plug-ins: a compact binary form of their programs and parameter values.

    A bank chunk holds every program and says which one is current; a program chunk holds one program. Both name
    the plug-in's unique id and list the parameter ids they carry values for, so a chunk from a plug-in whose
    parameters have since been added or reordered still lands on the right parameters. Layout, little-endian:

        bank:    "VXSB", u32 format 1, u32 unique id, u32 n, n x id, u32 program count, u32 current program,
                 program count x (name, n x f32 normalized value)
        program: "VXSP", u32 format 1, u32 unique id, u32 n, n x id, name, n x f32 normalized value
        id, name: u8 byte count, UTF-8 bytes

    Decoding checks every length against the data, refuses non-finite values and trailing bytes, and leaves its
    output unspecified when it fails.
*/
class VexaPluginState
{
public:
    /** One program: its name and one normalized value per listed parameter. */
    struct Program
    {
        juce::String name;         ///< at most 255 bytes are kept
        std::vector<float> values; ///< one per parameter id, in the same order
    };

    /** Every program of a plug-in. */
    struct Bank
    {
        int32_t uniqueId = 0;           ///< the plug-in's unique id
        juce::StringArray parameterIds; ///< the parameters the values belong to
        std::vector<Program> programs;  ///< at least one
        int currentProgram = 0;         ///< index into programs
    };

    /** Writes a bank chunk. */
    static juce::MemoryBlock encodeBank (const Bank& bank);

    /** Reads a bank chunk. */
    static juce::Result decodeBank (const void* data, size_t size, Bank& bank);

    /** Writes a program chunk. */
    static juce::MemoryBlock encodeProgram (int32_t uniqueId, const juce::StringArray& parameterIds,
                                            const Program& program);

    /** Reads a program chunk. */
    static juce::Result decodeProgram (const void* data, size_t size, int32_t& uniqueId,
                                       juce::StringArray& parameterIds, Program& program);
};
