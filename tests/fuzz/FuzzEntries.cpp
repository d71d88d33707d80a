/*
 * Feeds arbitrary bytes to the program's parsers, connections and file loaders, and stops with
 * __builtin_trap when a result breaks a property that must hold for every input. The entry
 * functions share one signature, and all() pairs them with names. Entries that need a live engine
 * take it from runningMixer() or startedEngine(); each destroys the other kind first, because the
 * two share process-wide globals. Such an engine is kept between inputs and only reset, so state
 * can carry over from one input to the next. settingsFile and enginePreferences call finish()
 * first, so that neither engine is alive while they change home and settings.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "FuzzEntries.h"

#include "MessageLoop.h"
#include "ScopedEngineServices.h"
#include "ScopedScriptedPrompts.h"
#include "StartedEngine.h"
#include "TempHome.h"
#include "XmlElementDepth.h"

#include "device/Vexa2Settings.h"
#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/plugins/CMxPresetFile.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerDeviceList.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/factorytests/RunTestCommand.h"
#include "model/CMxXmlValue.h"
#include "model/GlobalSettings.h"
#include "model/MixerFactory.h"
#include "model/MixerSessionXml.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/SingleInstanceChannel.h"
#include "platform/files/SettingsFile.h"
#include "platform/log/ProgramLog.h"
#include "platform/osdata/OsDataStore.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaPluginInstance.h"
#include "platform/plugins/VexaPluginManifest.h"
#include "platform/plugins/VexaPluginState.h"
#include "platform/plugins/VexaProgramFile.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/simulation/SimulationScenario.h"
#include "platform/text/BoundedDocument.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringFromUTF8.h"
#include "platform/text/XmlNumber.h"
#include "platform/vexa2/Vexa2Simulation.h"
#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/client/Rack_Client.h"
#include "tests/mixer/MixerObjectServices.h"
#include "rack/client/Rack_PlugInImages.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Snapshots.h"
#include "remote/servers/HrmS_Server.h"
#include "remote/servers/HrmS_Server_Connection.h"
#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket.h"
#include "remote/codecs/Ntwk_StreamDecoder.h"
#include "remote/network/Ntwk_UpdateReader.h"
#include "remote/network/Ntwk_UpdateWriter.h"
#include "remote/pipes/PipeFrameReader.h"
#include "remote/pipes/PipeServerConnection.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"
#include "ui/automation/JSrvr_Server.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Text as the program reads it from files and sockets.
juce::String textOf (const uint8_t* data, size_t size)
{
    return StringFromUTF8 (reinterpret_cast<const char*> (data), size);
}

// A mixer tree as the program runs it: a fresh home, one simulated unit and the default mixer of its template.
class RunningMixer
{
public:
    // Members are built before this body runs, so the temporary home and the scripted prompts are
    // already in place when the settings file is written. The order below matters: settings, then
    // services, then device list and driver, then the root, then the unit and the mixer.
    RunningMixer()
    {
        Vexa2Simulation::reset();
        tcat::dice::simulation::get().reset();
        Paths::getSettingsFile ("QX Mixer Engine")
            .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE "
                              "name=\"MsecToWaitOnHWConnect\" val=\"0\"/></PROPERTIES>\n");
        // Has to come after the file is written, or the zero connect wait would not be read.
        GlobalSettings::getInstance()->Load();
        auto services = mixerObjectServices();
        // Both waits return at once, so an input that makes the tree wait costs no time.
        services.rootWait = [] (int) {};
        services.inputWait = [] (int) {};
        engineServices.emplace (std::move (services));

        MixerServer::GetDeviceList().Open();
        // The reference taken here is handed back in the destructor; until then the LED sequencer
        // works with this proxy's driver.
        proxy = MixerServer::AcquireDriverRef (true);
        MixerServer::GetIdentifySequencer().SetDriver (proxy->GetDriver());
        MixerServer::CreateRoot();
        (void) root().SetIntValue (kPropMixerState, kMixerStateRunning, 0); // a root takes every state

        SimulationScenario::Unit unit;
        unit.hardwareId = 32768;
        unit.deviceKind = 3;
        unit.liveMeters = false;
        Vexa2Simulation::TestAccess::plugUnit (unit);
        // The list was opened before the unit was plugged, so it has to look again to find it.
        MixerServer::GetDeviceList().Refresh();
        MixerServer::SetWarnNewerVersion (false);
        // The new root has no mixer yet, so this call loads the default one.
        reset();
    }

    ~RunningMixer()
    {
        // The tree goes first, while the driver, device list and services it was built on still
        // exist. The sequencer then lets go of the driver before the reference to it is released.
        MixerServer::DestroyRoot();
        MixerServer::GetIdentifySequencer().SetLEDMode (0, 0);
        MixerServer::GetIdentifySequencer().SetDriver (nullptr);
        MixerServer::GetDeviceList().Close();
        MixerServer::ReleaseDriverRef (proxy);
        MixerPluginManager::deleteInstance();
        engineServices.reset();
        GlobalSettings::deleteInstance();
        // Gives callbacks already posted to the message thread a chance to run before the
        // simulation is reset.
        runMessageLoopFor (10);
        tcat::dice::simulation::get().reset();
    }

    // Needs a root of this type to exist, which holds from CreateRoot() in the constructor to
    // DestroyRoot() in the destructor.
    static CMxRoot& root() { return *dynamic_cast<CMxRoot*> (MixerServer::GetRoot()); }

    // Puts the template's mixer back when an input left the tree without one.
    void reset()
    {
        // Both the mixer and its first input are required, since an input may have removed either
        // one. If both are there, the tree stays as the previous input left it.
        if (root().GetMixerCount() > 0 && input() != nullptr)
            return;

        // Only the mixer_tree child of the default session is loaded, straight into the existing
        // root, so the root object itself is not replaced.
        const auto document = MixerServer::ParseSessionText (MixerFactory::getInstance()->GetDefaultSession (1));
        MixerServer::LoadObjectTreeFromXml (&root(), document->getChildByName ("mixer_tree"), false, {});

        // A value refused here only gives the next input another start.
        if (auto* mixer = root().CMxBase::FindChild (kMixer, 0))
        {
            (void) mixer->SetInt64Value (kPropDeviceHwID, 32768, 0);
            (void) mixer->SetBoolValue (kPropDeviceOnline, true, 0);
        }
    }

    // Gives null when the tree has no mixer, when the mixer has no first input, or when that child
    // is of another type; callers have to check.
    static CMxInput* input()
    {
        auto* mixer = root().CMxBase::FindChild (kMixer, 0);
        return mixer != nullptr ? dynamic_cast<CMxInput*> (mixer->FindChild (kInput, 0)) : nullptr;
    }

private:
    // Declared first and therefore destroyed last, so the home outlives the prompts and the
    // services.
    TempHome home;
    ScopedScriptedPrompts prompts;
    CVexa2InfoDebugProxy* proxy = nullptr;
    // Optional because the services are made in the constructor body, after the settings are
    // loaded, and dropped at a chosen point of the destructor.
    std::optional<ScopedEngineServices> engineServices;
};

std::unique_ptr<RunningMixer>& runningMixerHolder()
{
    static std::unique_ptr<RunningMixer> mixer;
    return mixer;
}

std::unique_ptr<StartedEngine>& startedEngineHolder()
{
    static std::unique_ptr<StartedEngine> engine;
    return engine;
}

// Ended before the engine's own statics (made while it started) are destroyed at exit.
void finishAtExit()
{
    // The static initialiser registers finish() once, however often this is called. Exit handlers
    // and static destructors run in reverse order, so registering after the engine is built makes
    // finish() run before the statics completed earlier are destroyed, the two holders among them.
    static const bool registered = [] { return std::atexit (FuzzEntries::finish) == 0; }();
    juce::ignoreUnused (registered);
}

// One engine at a time: the running mixer tree and the started engine share the engine's globals.
RunningMixer& runningMixer()
{
    // Must come before the new tree is made, so that the two never use the globals together; it
    // does nothing when no engine was started.
    startedEngineHolder().reset();
    auto& mixer = runningMixerHolder();

    if (mixer == nullptr)
    {
        mixer = std::make_unique<RunningMixer>();
        finishAtExit();
    }

    // Repairs a tree that is being reused; for one just built it finds mixer and input present and
    // returns.
    mixer->reset();
    return *mixer;
}

StartedEngine& startedEngine()
{
    runningMixerHolder().reset();
    auto& engine = startedEngineHolder();

    if (engine == nullptr)
    {
        engine = std::make_unique<StartedEngine>();
        finishAtExit();
    }

    // Runs for a reused engine as well as a new one, so each input begins from a reset engine.
    engine->reset();
    return *engine;
}

// Calls back with each message of the input: a 16-bit big-endian length, then that many bytes.
template <typename Handler>
void forEachMessage (const uint8_t* data, size_t size, Handler&& handle)
{
    // Two length bytes must remain, so a single byte left at the end is ignored. The offset grows
    // by at least 2 each round, even for a message of length zero, so the loop always ends.
    for (size_t offset = 0; offset + 2 <= size;)
    {
        // A length beyond the end is cut to what is left. For the bytes 00 05 41 42 it says 5, but
        // 4 - 0 - 2 = 2 remain, so the handler gets 41 42 and the offset becomes 4.
        const size_t length = std::min ((size_t) ((data[offset] << 8) | data[offset + 1]), size - offset - 2);
        handle (juce::MemoryBlock (data + offset + 2, length));
        offset += 2 + length;
    }
}

void writeFile (const juce::File& file, const uint8_t* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);

    if (out.openedOk())
    {
        // A JUCE output stream opens an existing file at its end, so without the rewind and the
        // truncation the input would be appended to the old content.
        out.setPosition (0);
        out.truncate();
        out.write (data, size);
    }
}

juce::PropertiesFile::Options xmlPropertiesOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off timed saving, so callers have to call saveIfNeeded() at the point
    // where they want the file written.
    options.millisecondsBeforeSaving = -1;
    options.ignoreCaseOfKeyNames = false;
    return options;
}

// A connection of an owner that received the messages it is handed, as its reading side delivers them.
class FuzzSocket : public Ntwk_Socket
{
public:
    // The owner is held by reference and must outlive the socket. The using declaration below
    // makes messageReceived callable from the entries, which hand over messages without a network.
    explicit FuzzSocket (Ntwk_Socket_Owner& owner)
        : Ntwk_Socket (owner, nullptr)
    {
    }

    using Ntwk_Socket::messageReceived;
};

// The rack's models as the rack makes them, without windows; discovery stays inside the process.
struct RackModels
{
    // The body runs after all members are built, so the snapshot list handed to the client is
    // complete.
    RackModels()
    {
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        client.SetSnapshotList (&snapshots);
    }

    // Members are destroyed in reverse order, snapshots before client, so the client must drop its
    // pointer here or it would be left with one to a destroyed list.
    ~RackModels() { client.SetSnapshotList (nullptr); }

    Rack_Preferences preferences;
    // Client and session refer to each other. The client is built first and gets the address of a
    // session that does not exist yet, so the order of these members matters.
    Rack_Client client { &session, &preferences };
    Rack_Session session { client, &preferences };
    Rack_Snapshots snapshots { client, session };
};

// Posted commands that copy snapshot sets to and from mounted volumes reach beyond the fuzzer's home.
bool reachesOtherVolumes (const Ntwk_Command& command)
{
    // Path and data are searched as one text without regard to case, so the word counts wherever
    // it stands: in the path, in a key or in a value.
    return (command.getPath().toString() + juce::JSON::toString (command.getData(), true))
        .containsIgnoreCase ("portSnapshots");
}

// Output files of hardware tests stay in the home folder.
juce::StringArray keptAtHome (juce::StringArray words)
{
    // A word with a slash, backslash or tilde is replaced as a whole: "/tmp/a.txt" becomes
    // "~/test-output.txt", while "a.txt" stays. The list was passed by value, so the caller's copy
    // is untouched.
    for (auto& word : words)
        if (word.containsAnyOf ("/~\\"))
            word = "~/test-output.txt";

    return words;
}

// The running instance of the instance channel, in a folder of its own, and what it delivered.
class InstanceChannelPeer
{
public:
    // The folder member must stay declared before the channel, whose constructor takes its path.
    // The temporary file only supplies an unused name, so the folder is created in the body,
    // before the channel becomes primary. The callback holds this object's address, so the object
    // must not move.
    InstanceChannelPeer()
        : channel ("Korvala", folder.getFile())
    {
        folder.getFile().createDirectory();
        channel.becomePrimary (
            [this] (const juce::StringArray& arguments, std::shared_ptr<SingleInstanceChannel::Outcome>)
            { received.push_back (arguments); });
    }

    ~InstanceChannelPeer() { folder.getFile().deleteRecursively(); }

    // Sends the bytes as a later launch would, then waits until the channel has closed the connection.
    void send (const uint8_t* data, size_t size)
    {
        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = folder.getFile().getChildFile ("Korvala.socket").getFullPathName();
        // Copies at most one byte less than the field holds, and the structure was zeroed, so the
        // path is always terminated.
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);

        if (fd >= 0 && ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0)
        {
            for (size_t sent = 0; sent < size;)
            {
                // The call may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
                // connection closed by the other side into an error return instead of a signal
                // that would end the process.
                const auto written = ::send (fd, data + sent, size - sent, MSG_NOSIGNAL);

                if (written <= 0)
                    break;

                sent += (size_t) written;
            }

            ::shutdown (fd, SHUT_WR);
            char answer[16];
            pollfd entry { fd, POLLIN, 0 };

            // A sender that waits for the outcome keeps its connection until the message thread has had the
            // arguments (and dropped the outcome unsent).
            for (auto waited = 0; waited < 5000;)
            {
                // A timeout of zero keeps this thread from blocking: the channel hands over its
                // arguments on the message loop, which this same thread has to run.
                if (::poll (&entry, 1, 0) > 0)
                {
                    // Zero means the channel closed the connection and a negative result an error;
                    // both end the wait. Bytes of an answer are read and thrown away.
                    if (::read (fd, answer, sizeof (answer)) <= 0)
                        break;

                    continue;
                }

                runMessageLoopFor (5);
                // Only rounds without an answer are counted, so the wait gives up after 5000 / 5 =
                // 1000 of them.
                waited += 5;
            }
        }

        if (fd >= 0)
            ::close (fd);

        // Lets deliveries still queued reach the received list before the caller looks at it.
        runMessageLoopFor (1);
    }

    std::vector<juce::StringArray> received;

private:
    juce::TemporaryFile folder;
    SingleInstanceChannel channel;
};

// Runs work on another thread while this (the message) thread serves what it hands over, as a pipe's reading
// thread does.
void runBesideTheMessageThread (const std::function<void()>& work)
{
    // The worker uses this flag and the work by reference, which holds because the function
    // returns only after the join.
    std::atomic<bool> done { false };
    std::thread worker (
        [&]
        {
            work();
            done = true;
        });

    // Joining at once could lock up: the work may wait for something that only the message thread
    // can do, so this thread keeps serving its loop until the work is done.
    while (! done)
        runMessageLoopFor (1);

    worker.join();
}

// Makes the protected side of a desk connection callable, so that messages can be handed to it
// directly.
class FuzzDeskConnection : public HrmS_Server_Connection
{
public:
    using HrmS_Server_Connection::HrmS_Server_Connection;
    using HrmS_Server_Connection::messageReceived;
};

class FuzzPipeConnection : public PipeServerConnection
{
public:
    using PipeServerConnection::handleMessage;
};

// Offers one parameter with a numeric range and one with a list of texts. The second program sets
// only the level, so program data that names some of the parameters is covered too.
const char* const fuzzManifest = R"({
  "name": "Vexa Fuzz", "uniqueId": "QXfz", "category": "Dynamics",
  "parameters": [
    { "id": "level", "name": "Level", "min": -60, "max": 12, "default": 0, "unit": "dB", "decimals": 1 },
    { "id": "mode", "name": "Mode", "texts": [ "Soft", "Hard" ], "default": 1 }
  ],
  "programs": [ { "name": "Start" }, { "name": "Loud", "values": { "level": 6 } } ]
})";
} // namespace

namespace FuzzEntries
{
void valueUpdates (const uint8_t* data, size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    juce::String path;
    juce::var value, parsed;

    // Refused text ends the entry here; the checks below apply only to what the fast reader
    // accepts.
    if (! Ntwk_UpdateReader::read (text, size, path, value))
        return;

    // A message the value reader takes is one the JSON parser reads as the same path and value and nothing else.
    if (BoundedDocument::parseJson (StringFromUTF8 (text, size), parsed).failed()
        || parsed.getDynamicObject() == nullptr || parsed.getDynamicObject()->getProperties().size() != 2
        || parsed["path"].toString() != path || ! parsed["data"].equalsWithSameType (value))
        __builtin_trap();

    // The server's writer makes of that path and value the bytes the command writer makes.
    std::string written;
    // The path length goes in as UTF-8 bytes, not characters; the two differ as soon as the path
    // holds a non-ASCII character.
    Ntwk_UpdateWriter::writeMessage (written, path.toRawUTF8(), path.getNumBytesAsUTF8(), value);
    Ntwk_Command_Update update (Ntwk_Path (path), value);
    const auto& expected = update.serialise();

    // Sizes are compared first, so the byte comparison never reads past the shorter text.
    if (written.size() != expected.getSize() || std::memcmp (written.data(), expected.getData(), written.size()) != 0)
        __builtin_trap();
}

void commandText (const uint8_t* data, size_t size)
{
    // The result of parsing is not looked at: the getters below are called on whatever the command
    // holds afterwards, including after input that is no command at all.
    Ntwk_Command command;
    command.parse (data, size);

    juce::String text;
    float number;
    int integer;
    bool flag;
    command.GetDataString (text);
    command.GetDataFloat (number);
    command.GetDataInt (integer);
    command.GetDataBool (flag);
    juce::ignoreUnused (Ntwk_WriteValue (command.getData()), command.getPath().toString());

    // Whatever the peer sent, the log quotes it as one line of well-formed UTF-8 text.
    const auto logged = ProgramLog::escaped (reinterpret_cast<const char*> (data), size);

    // The length 3 is needed because the set contains a zero character, at which a plain C string
    // would end.
    if (logged.find_first_of (std::string ("\n\r\0", 3)) != std::string::npos
        || ! IsWellFormedUTF8 (logged.data(), logged.size()))
        __builtin_trap();

    // The number reader takes a whole number or nothing, and every float it takes reads back the same once written.
    const std::string_view bytes (reinterpret_cast<const char*> (data), size);
    // The same raw bytes now serve as number text. The reader gives an empty result for anything
    // it refuses, which is no failure; the checks go only from accepted text to the rule it must
    // meet.
    const auto read = NumberText::parse (bytes);

    if (read && ! NumberText::isNumber (bytes))
        __builtin_trap();

    // Whatever reads as an integer must also read as a number and look like an integer.
    if (NumberText::parseInteger (bytes) && ! (read && NumberText::isInteger (bytes)))
        __builtin_trap();

    // Values that are not finite as a float are left out, since no round trip is asked of them.
    // The comparison is made as floats, the precision in which the text was written.
    if (const auto single = read ? (float) *read : 0.0f; read && std::isfinite (single))
        if (const auto back = NumberText::parse (NumberText::format (single)); ! back || (float) *back != single)
            __builtin_trap();
}

void connectionStream (const uint8_t* data, size_t size)
{
    // The first two bytes choose the settings and are not part of the stream.
    if (size < 2)
        return;

    // Bit 0 selects raw mode, bit 1 the byte order and bit 2 the answer given for every origin; a
    // first byte of 5 means raw, not big-endian, origins allowed.
    const bool raw = (data[0] & 1) != 0, bigEndian = (data[0] & 2) != 0;
    const bool allowOrigins = (data[0] & 4) != 0;
    // Lies between 1 and 61; a second byte of 200 gives 1 + 200 % 61 = 18.
    const size_t step = 1 + data[1] % 61;
    data += 2;
    size -= 2;

    Ntwk_StreamDecoder decoder;
    decoder.reset (raw);
    std::vector<Ntwk_StreamDecoder::Event> events;
    const auto originAllowed = [allowOrigins] (const juce::String&) { return allowOrigins; };

    // Chunk sizes vary from 1 to 509 bytes so that messages are split at many different places.
    // From a step of 18 they run 18, then 1 + (126 + 18) % 509 = 145, then 1 + (1015 + 18) % 509 =
    // 16. The offset moves by the old size before the next one is worked out, so no byte is
    // skipped.
    for (size_t offset = 0, chunk = step; offset < size; offset += chunk, chunk = 1 + (chunk * 7 + step) % 509)
    {
        events.clear();

        // A refusal by the decoder ends the loop after this round; events it delivered in the same
        // call are still handled below.
        if (! decoder.feed (reinterpret_cast<const char*> (data + offset), std::min (chunk, size - offset), bigEndian,
                            originAllowed, events))
            offset = size;

        for (const auto& event : events)
            if (event.kind == Ntwk_StreamDecoder::Event::message)
                commandText (static_cast<const uint8_t*> (event.bytes.getData()), event.bytes.getSize());
    }
}

void deskMessages (const uint8_t* data, size_t size)
{
    // Messages act on the shared tree, so what one input changes can still be there for the next.
    runningMixer();
    HrmS_Server server (0);
    FuzzDeskConnection desk (server);
    forEachMessage (data, size, [&] (const juce::MemoryBlock& message) { desk.messageReceived (message); });
}

void pipeFrames (const uint8_t* data, size_t size)
{
    runningMixer();
    FuzzPipeConnection pipe;
    PipeFrameReader reader;
    // Counts complete frames only. Each one costs a thread, so an input stops after 16, while
    // chunks that give no frame do not count.
    int commands = 0;

    for (size_t offset = 0; offset + 2 <= size && commands < 16;)
    {
        // Same framing as forEachMessage, written out because this loop has to be able to stop
        // early.
        const size_t length = std::min ((size_t) ((data[offset] << 8) | data[offset + 1]), size - offset - 2);
        PipeFrame frame;

        if (reader.read (data + offset + 2, length, frame) == PipeFrameReader::Result::frame)
        {
            ++commands;
            // A frame is handled off the message thread, so work it passes to the message thread
            // and waits for can finish. The call returns only when the frame is done with, so the
            // reference to it stays valid.
            runBesideTheMessageThread ([&] { pipe.handleMessage (frame); });
        }

        offset += 2 + length;
    }
}

void sessionXml (const uint8_t* data, size_t size)
{
    runningMixer();
    // The bytes first take the program's own way of loading a session from a file; the checks
    // after that use the text of the same file.
    const auto file = Paths::getDefaultSessionsFolder().getChildFile ("Fuzz.vexamix");
    file.replaceWithData (data, size);
    MixerServer::LoadSessionFile (file, 0, false, nullptr);

    // The nesting scan that guards every parse must never say less than the parser builds (an element without
    // children adds a level to the tree but none to the parse).
    const auto text = file.loadFileAsString();

    // Text nested deeper than the limit is not given to the JUCE parser here, which this check
    // calls without the guard. For accepted text the bound is one level: a scan result of 3 allows
    // a tree of at most 4.
    if (const auto depth = BoundedDocument::xmlNesting (text); depth <= BoundedDocument::maxNesting)
        if (const auto parsed = juce::XmlDocument (text).getDocumentElement())
            if (xmlElementDepth (*parsed) > depth + 1)
                __builtin_trap();

    // The attribute numbers of a document's top elements (as a session's window state is read) are whole numbers
    // or none.
    if (const auto parsed = BoundedDocument::parseXml (text))
    {
        // Follows the first child only, so it visits one element on each level and no siblings.
        for (auto* element = parsed.get(); element != nullptr; element = element->getFirstChildElement())
        {
            for (int i = 0; i < element->getNumAttributes(); ++i)
            {
                const auto name = element->getAttributeName (i);
                // Blanks around a number are cut off here, so a value such as " 7 " is held
                // against the strict rules as "7".
                const auto trimmed = element->getAttributeValue (i).trim().toStdString();

                if (XmlNumber::integer (*element, name) && ! NumberText::isInteger (trimmed))
                    __builtin_trap();

                if (XmlNumber::number (*element, name) && ! NumberText::isNumber (trimmed))
                    __builtin_trap();

                // Called for its own sake, with no check on the answer. The attribute read that
                // follows is done with fallbacks 0 and 1: equal results mean the text supplied the
                // value, so "7" gives 7 twice and must parse as 7, while different results show
                // the fallback and are not checked.
                XmlNumber::flag (*element, name);

                // An object's index or version reads as the strict reader reads it, or gives the fallback.
                if (const auto read = CMxXmlValue::IntAttribute (*element, name, 0);
                    read == CMxXmlValue::IntAttribute (*element, name, 1)
                    && NumberText::parseInteger (std::string_view (trimmed)) != juce::int64 (read))
                    __builtin_trap();
            }
        }
    }
}

void channelStripFile (const uint8_t* data, size_t size)
{
    runningMixer();
    // The name given here and the one given to LoadChannelStrip must match, or the load would look
    // for another file.
    const auto file = CMxPresetFile::Resolve (CMxPresetFile::kChannelStripName, "Fuzz");
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);

    // There may be no input even after the reset, in which case the file is written but not
    // loaded.
    if (auto* input = RunningMixer::input())
        input->LoadChannelStrip ("Fuzz", {});
}

void pluginManifest (const uint8_t* data, size_t size)
{
    // Bytes that are not valid UTF-8 are left out before any text is made of them.
    if (! juce::CharPointer_UTF8::isValidString (reinterpret_cast<const char*> (data), (int) size))
        return;

    VexaPluginManifest manifest;

    if (VexaPluginManifest::parse (textOf (data, size), manifest).wasOk())
    {
        // A value text reads as a position or as none; every text a parameter writes reads back.
        for (const auto& parameter : manifest.parameters)
        {
            // The manifest's name serves as value text because it comes from the input. The range
            // test is written as a negation so that a NaN, for which both comparisons are false,
            // is caught as well.
            if (const auto position = parameter.parseText (manifest.name);
                position && ! (*position >= 0.0f && *position <= 1.0f))
                __builtin_trap();

            // Both ends and the middle are tried. The text only has to be readable; the position
            // it reads back as is not compared.
            for (const auto position : { 0.0f, 0.5f, 1.0f })
                if (! parameter.parseText (parameter.getText (position)))
                    __builtin_trap();
        }

        VexaPluginInstance plugin (manifest, juce::PluginDescription());
        juce::MemoryBlock state;
        // Restores the plugin from the state it has just written, with no comparison afterwards.
        plugin.getStateInformation (state);
        plugin.setStateInformation (state.getData(), (int) state.getSize());
    }
}

void pluginProgramFile (const uint8_t* data, size_t size)
{
    // Parsed on the first call only and kept for the whole run, so the inputs differ in their
    // program data and not in the manifest.
    static VexaPluginManifest manifest = []
    {
        VexaPluginManifest parsed;
        VexaPluginManifest::parse (fuzzManifest, parsed);
        return parsed;
    }();

    VexaPluginInstance plugin (manifest, juce::PluginDescription());
    // The same bytes go through three loaders in turn on one instance, so the later ones start
    // from whatever the earlier ones left.
    VexaProgramFile::load (plugin, data, size);
    plugin.setStateInformation (data, (int) size);
    plugin.setCurrentProgramStateInformation (data, (int) size);
}

void simulationScenario (const uint8_t* data, size_t size)
{
    SimulationScenario scenario;
    SimulationScenario::parse (textOf (data, size), scenario);
}

void settingsFile (const uint8_t* data, size_t size)
{
    if (size < 1)
        return;

    // Has to come before the temporary home is made, so that no engine loses its home while it
    // runs.
    finish();
    const TempHome home;
    const char* const names[] = {
        "QX Network ID",          "QX Network", "Juce Server", "Tolvane", "QX Rack", "QX Mixer Engine Device Names",
        "QX Mixer Engine Plugins"
    };
    // The first byte picks the file and the rest is its content; 9 gives 9 % 7 = 2, the third
    // name.
    const int which = data[0] % (int) std::size (names);
    // The last two names are cache files, the others settings files.
    const auto file = which >= 5 ? Paths::getCacheFile (names[which]) : Paths::getSettingsFile (names[which]);
    writeFile (file, data + 1, size - 1);

    // The case numbers are positions in the name list, so a change to the order of the names must
    // be made here too. Positions 2 and 3 go to the default case.
    switch (which)
    {
        case 0: Ntwk_LoadNetworkID(); break;
        case 1: Ntwk_Connection::isAllowedWebSocketOrigin ("https://panel.example.com"); break;
        case 4:
        {
            // Loads the models from the file and saves them into the same properties, so what was
            // read is also written back.
            RackModels rack;
            const auto properties = SettingsFile::open (file, xmlPropertiesOptions());
            rack.preferences.Load (*properties);
            rack.session.LoadFromProperties (*properties);
            rack.preferences.Save (*properties);
            rack.session.SaveToProperties (*properties);
            properties->saveIfNeeded();
            break;
        }
        case 5:
        {
            MixerDeviceList list;
            list.LoadDeviceNames();
            // Adds a known name to whatever was loaded, so the save does not depend on the input
            // having supplied one.
            testAccess (list).AddDeviceName (32768, "Fuzz");
            list.SaveDeviceNames();
            break;
        }
        case 6: MixerPluginManager::deleteInstance(); break;
        default:
        {
            // For the switch check, "1" may read as on and "0" as off, while a text such as "yes"
            // has to give no answer.
            const auto properties = SettingsFile::open (file, xmlPropertiesOptions());
            // A switch reads only from the text the file writes for it.
            if (const auto on = SettingsFile::boolValue (*properties, "ENABLE");
                on && properties->getValue ("ENABLE").trim() != (*on ? "1" : "0"))
                __builtin_trap();

            // Gives saveIfNeeded() something to write, unless the file already held this value.
            properties->setValue ("fuzz", true);
            properties->saveIfNeeded();
            break;
        }
    }
}

void enginePreferences (const uint8_t* data, size_t size)
{
    finish();
    const TempHome home;
    writeFile (Paths::getSettingsFile ("QX Mixer Engine"), data, size);

    // Drops an instance left from before, so that the settings object is made afresh within this
    // home.
    GlobalSettings::deleteInstance();
    auto& settings = *GlobalSettings::getInstance();
    settings.Load();

    const GlobalSettings::UnitSet units { 32768, 32769, 40000 };
    settings.GetUnitAtPosition (units, 1);
    // Moves the last unit to the place the first one holds, so stored positions from the file are
    // both read and changed.
    settings.MoveUnitToPosition (units, 40000, settings.GetUnitPosition (units, 32768));
    settings.SetIOPad (32768, false, settings.GetFirstMADIChannelBlockIndex(), ! settings.GetIOPad (32768, false, 0));
    // Sends the rate read from the file back through the setter.
    settings.SetSampleRate (settings.GetSampleRate());
    settings.WriteSettings (true);
    delete &settings;
}

void automationCommands (const uint8_t* data, size_t size)
{
    const TempHome home;
    Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
    JSrvr_Server server (0);
    FuzzSocket socket (server);
    forEachMessage (data, size, [&] (const juce::MemoryBlock& message) { socket.messageReceived (message); });
    // Lets work posted by the messages run while the socket still exists.
    runMessageLoopFor (1);
    // Tells the server about the loss before the socket, declared after it, is destroyed.
    server.connectionLost (socket);
}

void pluginIcon (const uint8_t* data, size_t size)
{
    const TempHome home;
    const auto folder = home.getHome().getChildFile ("Plug-In Icons");
    writeFile (folder.getChildFile ("Vexa Fuzz.png"), data, size);

    Rack_PlugInImages images;

    // Images are asked for only when at least one file of the folder was accepted, once at full
    // and once at half scale.
    if (images.LoadFolder (folder) > 0)
    {
        images.GetImage ("Fuzz", 1.0f);
        images.GetImage ("Fuzz", 0.5f);
    }
}

void osDataStore (const uint8_t* data, size_t size)
{
    const TempHome home;
    // Written before the first getter runs, so the getters meet the input's bytes as the stored
    // data.
    writeFile (Paths::getOsDataStoreFile(), data, size);

    Vexa2Settings::GetStrictVSTBlockSize();
    Vexa2Settings::GetChainingEnabled();
    Vexa2Settings::GetUseSystemThread();
    Vexa2Settings::GetBandwidthPercentHeadroom();
    // Storing the opposite of what was read makes this a real change, so the setter has to work on
    // a store that holds the input.
    Vexa2Settings::SetAssumeMaxLoad (! Vexa2Settings::GetAssumeMaxLoad());
    std::uint32_t value = 0;
    QX::OsDataGetVal (Vexa2Settings::keyPath, "AssumeMaxLoad", &value, 0);
}

void desktopEntry (const uint8_t* data, size_t size)
{
    const auto entry = DesktopEntry::parse (textOf (data, size));
    entry.getValue ("Name");
    // Only the Exec arguments take part in the round trip; an entry without them ends here.
    const auto arguments = entry.getExecArguments();

    if (arguments.isEmpty())
        return;

    juce::String exec;

    for (const auto& argument : arguments)
        exec << DesktopEntry::quoteExecArgument (argument) << " ";

    // A new entry with nothing but the header and the rebuilt Exec line is parsed, so no other key
    // of the input can affect the comparison. The trim removes the blank that the loop puts after
    // the last argument.
    const auto again = DesktopEntry::parse ("[Desktop Entry]\nExec=" + exec.trimEnd() + "\n").getExecArguments();

    // Quoting is the program's own way to write an entry: what it writes must read back unchanged.
    if (again != arguments)
        __builtin_trap();
}

void secondLaunch (const uint8_t* data, size_t size)
{
    // One channel serves the whole run, so the list of deliveries has to be emptied before each
    // input.
    static InstanceChannelPeer peer;
    peer.received.clear();
    peer.send (data, size);

    for (const auto& arguments : peer.received)
    {
        // The first word is compared without regard to case, and at least one more must follow, so
        // "-test" alone runs nothing.
        if (arguments.size() > 1 && arguments[0].equalsIgnoreCase ("-test"))
        {
            // The tree is made only when a test command has arrived, so other inputs do not pay
            // for it.
            runningMixer();
            RunTestCommand (keptAtHome (arguments));
        }
    }
}

void rackReplies (const uint8_t* data, size_t size)
{
    const TempHome home;
    RackModels rack;
    FuzzSocket socket (rack.client);
    // Makes this socket the client's current connection before the first message arrives on it.
    rack.client.SetCurrentSocket (&socket);
    forEachMessage (data, size, [&] (const juce::MemoryBlock& message) { socket.messageReceived (message); });
    runMessageLoopFor (1);
    // The client must forget the socket before it is destroyed at the end of the function.
    rack.client.SetCurrentSocket (nullptr);
    rack.client.Stop();
}

void engineSessions (const uint8_t* data, size_t size)
{
    if (size < 1)
        return;

    auto& engine = startedEngine();
    // Chooses the way in: 0 loads a file through the session manager, while 1 and 2 load a parsed
    // tree and differ only in the flag passed on. A first byte of 5 gives 2.
    const int door = data[0] % 3;

    if (door == 0)
    {
        const auto file = Paths::getDefaultSessionsFolder().getChildFile ("Fuzz.vexamix");
        writeFile (file, data + 1, size - 1);
        engine.manager.LoadSession (file, false, nullptr);
    }
    else if (const auto document = MixerServer::ParseSessionText (textOf (data + 1, size - 1)))
    {
        // The tree may be the document itself or a child of it; a document with neither loads
        // nothing.
        if (auto* tree = document->hasTagName ("mixer_tree") ? document.get() : document->getChildByName ("mixer_tree"))
            MixerServer::LoadFromSessionXml (*tree, 0, door == 1, nullptr);
    }

    StartedEngine::settle();
}

void engineCommands (const uint8_t* data, size_t size)
{
    auto& engine = startedEngine();
    FuzzSocket socket (*engine.server);

    forEachMessage (data, size,
                    [&] (const juce::MemoryBlock& message)
                    {
                        // Parsed here only to decide whether the message may pass; the server gets
                        // the original bytes and reads them itself.
                        Ntwk_Command command;
                        command.parse (message);

                        if (! reachesOtherVolumes (command))
                            socket.messageReceived (message);
                    });

    // Settles while the socket is still connected, so work the messages started does not outlive
    // it.
    StartedEngine::settle();
    engine.server->connectionLost (socket);
}

void finish()
{
    // A further call finds both holders empty and does nothing, so this can run between inputs and
    // again at exit.
    runningMixerHolder().reset();
    startedEngineHolder().reset();
}

const std::vector<Named>& all()
{
    // An entry is found through this list only if it is added here. The list is static, so the
    // reference returned stays valid between calls.
    static const std::vector<Named> entries {
        { "command_text", commandText },
        { "value_updates", valueUpdates },
        { "connection_stream", connectionStream },
        { "desk_messages", deskMessages },
        { "pipe_frames", pipeFrames },
        { "session_xml", sessionXml },
        { "channel_strip_file", channelStripFile },
        { "plugin_manifest", pluginManifest },
        { "plugin_program_file", pluginProgramFile },
        { "simulation_scenario", simulationScenario },
        { "settings_file", settingsFile },
        { "engine_preferences", enginePreferences },
        { "automation_commands", automationCommands },
        { "plugin_icon", pluginIcon },
        { "os_data_store", osDataStore },
        { "desktop_entry", desktopEntry },
        { "second_launch", secondLaunch },
        { "rack_replies", rackReplies },
        { "engine_sessions", engineSessions },
        { "engine_commands", engineCommands },
    };
    return entries;
}
} // namespace FuzzEntries
