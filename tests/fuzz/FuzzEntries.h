#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/** Entry points that hand bytes from outside to the program's parsers, as the program receives them. The fuzz
    targets and the regression test of the normal build call the same functions with the same bytes. Each
    returns for every input; a fault shows as a crash, a hang or a sanitizer report. */
namespace FuzzEntries
{
using Entry = void (*) (const uint8_t* data, size_t size);

/** The text command reader, on one message. */
void commandText (const uint8_t* data, size_t size);
/** A connection's byte stream, in chunks, through the codecs: the first byte picks raw or framed mode and the
    byte order, the second the chunk sizes; every message cut out goes on to the command reader. */
void connectionStream (const uint8_t* data, size_t size);
/** Desk messages (each a 16-bit big-endian length and its bytes) into a desk connection of a running mixer. */
void deskMessages (const uint8_t* data, size_t size);
/** Pipe messages (each a 16-bit big-endian length and its bytes) cut into frames, each frame carried out by a
    pipe connection of a running mixer. */
void pipeFrames (const uint8_t* data, size_t size);
/** A session text loaded into a running mixer tree. */
void sessionXml (const uint8_t* data, size_t size);
/** A channel-strip preset file loaded into an input of a running mixer. */
void channelStripFile (const uint8_t* data, size_t size);
/** A plug-in manifest. */
void pluginManifest (const uint8_t* data, size_t size);
/** An FXP or FXB file loaded into a plug-in, and the same bytes as plug-in state. */
void pluginProgramFile (const uint8_t* data, size_t size);
/** A simulation scenario. */
void simulationScenario (const uint8_t* data, size_t size);

struct Named
{
    const char* name;
    Entry entry;
};

/** Ends the running mixer the entry points share; the next entry point starts a new one. */
void finish();

/** Every entry point by the name of its fuzz target (and of its corpus and regression folders). */
const std::vector<Named>& all();
} // namespace FuzzEntries
