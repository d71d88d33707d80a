#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace juce
{
class AudioPluginInstance;
}

/** Program files of the DSP plug-ins (".fxp"), in the VST 2 program file layout, and the bank files (".fxb") the
    loader also accepts.

    All numbers are big-endian. A program file:

        offset  0  "CcnK"
                4  byte size of the rest of the file (total - 8)
                8  "FxCk" (parameter list) or "FPCh" (chunk)
               12  format version (1)
               16  the plug-in's unique id
               20  the plug-in's version
               24  parameter count
               28  program name, 28 bytes, NUL-padded
               56  "FxCk": parameter count x float (normalized values)
                   "FPCh": chunk size, then the chunk (a program chunk of the plug-in's state)

    A bank file has "FxBk" (programs, each a whole program file) or "FBCh" (chunk) at 8, the program count at 24,
    the current program at 28 (format version 2 and later), 124 or 128 reserved bytes, then its content from 156.

    Reading checks every size against the data and refuses truncated files, unknown magic words and data for
    another plug-in; nothing of the plug-in changes unless the whole file was read.
*/
class VexaProgramFile
{
public:
    /** The content of one program. */
    struct Program
    {
        bool isChunk = false;       ///< "FPCh" (chunk) rather than "FxCk" (parameter list)
        int32_t uniqueId = 0;       ///< the plug-in's unique id
        int32_t pluginVersion = 0;  ///< the plug-in's version
        int32_t parameterCount = 0; ///< the plug-in's parameter count
        juce::String name;          ///< at most 27 bytes are written
        std::vector<float> values;  ///< parameter list: one normalized value per parameter
        juce::MemoryBlock chunk;    ///< chunk form: the program chunk
    };

    /** The content of a whole file, program or bank. */
    struct Contents
    {
        bool isBank = false;           ///< a bank file
        bool isChunk = false;          ///< "FPCh" or "FBCh"
        int32_t uniqueId = 0;          ///< the plug-in's unique id
        int32_t pluginVersion = 0;     ///< the plug-in's version
        int currentProgram = 0;        ///< a bank's current program (0 before format version 2)
        std::vector<Program> programs; ///< one for a program file; a "FxBk" bank's programs
        juce::MemoryBlock bankChunk;   ///< "FBCh": the bank chunk
    };

    /** Writes a program file. */
    static juce::MemoryBlock encodeProgram (const Program& program);

    /** Reads a program or bank file. */
    static juce::Result decode (const void* data, size_t size, Contents& contents);

    /** Writes the current program of a DSP plug-in as a program file: a chunk when its manifest says
        "usesChunks", else its parameter list. Fails for any other processor. */
    static juce::Result saveCurrentProgram (juce::AudioPluginInstance& plugin, juce::MemoryBlock& file);

    /** Loads a program or bank file into a DSP plug-in: a program goes into the current program (a parameter list
        also gives it the file's program name); a bank sets the programs it holds and its current program. Fails,
        changing nothing, for any other processor, a file of another plug-in, or a parameter list of another
        length. */
    static juce::Result load (juce::AudioPluginInstance& plugin, const void* data, size_t size);
};
