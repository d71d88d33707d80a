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

/** The text command reader, on one message, and the log's escape of the same bytes. */
void commandText (const uint8_t* data, size_t size);
/** One message through the reader of value updates, checked against the JSON parser, and what the reader took
    written back by the server's writer, checked against the command writer. */
void valueUpdates (const uint8_t* data, size_t size);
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
/** A settings file or cache: the first byte picks which, the rest is the file, read and written back by the code
    that reads that file. */
void settingsFile (const uint8_t* data, size_t size);
/** The engine preferences file, loaded, used and written back. */
void enginePreferences (const uint8_t* data, size_t size);
/** UI-automation messages (each a 16-bit big-endian length and its bytes) carried out by the automation server. */
void automationCommands (const uint8_t* data, size_t size);
/** A plug-in icon file read from the icon folder and faded. */
void pluginIcon (const uint8_t* data, size_t size);
/** The OS data store file, read by the driver settings and written back. */
void osDataStore (const uint8_t* data, size_t size);
/** A desktop entry; its Exec arguments must come back the same through quoting. */
void desktopEntry (const uint8_t* data, size_t size);
/** The bytes a later launch sends over the instance channel; the arguments delivered run as a hardware test
    command on a running mixer when they ask for one. */
void secondLaunch (const uint8_t* data, size_t size);
/** Server replies (each a 16-bit big-endian length and its bytes) received by the rack's client from its current
    server. */
void rackReplies (const uint8_t* data, size_t size);
/** A session loaded into the started engine: the first byte picks the door (file load by the session manager,
    a tree added, a tree loaded), the rest is the session. */
void engineSessions (const uint8_t* data, size_t size);
/** Network messages (each a 16-bit big-endian length and its bytes) carried out against the started engine by
    its network server. */
void engineCommands (const uint8_t* data, size_t size);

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
