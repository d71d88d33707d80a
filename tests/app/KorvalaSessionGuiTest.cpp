#include "MessagePump.h"
#include "ProgramRun.h"
#include "TempHome.h"

#include "model/AppCommandIDs.h"
#include "platform/paths/Paths.h"
#include "tests/rack/views/AutomationClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iostream>

#include <memory>
#include <optional>
#include <string>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

// A user's session with the built program, driven only from outside as a user's tools would: the windows through
// the UI-automation server, the mixer through its network server on port 4710, what reached the units through the
// simulation log, and the files on disk.

namespace
{
constexpr int mixerPort = 4710;
constexpr int automationPort = 4721;
constexpr int startTimeoutMs = 120000; // the sanitized program takes a while to start on a small machine
constexpr int stepTimeoutMs = 60000;   // each step waits on the sanitized program, which a loaded machine slows

const char* const unitA = R"({ "hardwareId": 32768, "deviceKind": 3, "liveMeters": false,
                               "dice": { "guid": "0x0001F2FFFE000001", "nickname": "Studio A" } })";
const char* const unitB = R"({ "hardwareId": 32769, "deviceKind": 3, "liveMeters": false,
                               "dice": { "guid": "0x0001F2FFFE000002", "nickname": "Studio B" } })";
// A unit whose firmware is of another major version: the program refuses it and says so in an alert.
const char* const refusedUnit = R"({ "hardwareId": 32770, "deviceKind": 3, "liveMeters": false,
                                     "firmwareVersion": "0x04000000",
                                     "dice": { "guid": "0x0001F2FFFE000003", "nickname": "Old Firmware" } })";

juce::String scenarioOf (const juce::StringArray& units)
{
    return "{ \"units\": [ " + units.joinIntoString (", ") + " ] }\n";
}

/** Moves this thread, and so the sockets it opens and the programs it starts, into a network namespace of its own
    with its loopback up: the program's fixed ports are then its own, whatever else runs on the machine. False
    where that is not permitted. */
bool enterOwnNetwork()
{
    if (::unshare (CLONE_NEWNET) != 0)
        return false;

    const int handle = ::socket (AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::strncpy (request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = handle >= 0 && ::ioctl (handle, SIOCGIFFLAGS, &request) == 0;
    request.ifr_flags |= IFF_UP;
    up = up && ::ioctl (handle, SIOCSIFFLAGS, &request) == 0;

    if (handle >= 0)
        ::close (handle);

    return up;
}

bool isListening (int port)
{
    juce::StreamingSocket probe;
    return probe.connect ("127.0.0.1", port, 500);
}

/** A raw-text client of one of the program's object-tree servers, connected once the program listens. */
class TreeClient
{
public:
    explicit TreeClient (int serverPort)
        : port (serverPort)
    {
    }

    bool connect (int timeoutMs = startTimeoutMs)
    {
        return pumpMessagesUntil (
            [this]
            {
                client = std::make_unique<AutomationClient> (port);
                return client->isConnected();
            },
            timeoutMs);
    }

    /** The data of the reply to a get (messages for other paths are passed over); void when none comes. */
    juce::var get (const juce::String& path)
    {
        client->send ("get " + path);
        return replyFor (path.upToFirstOccurrenceOf ("?", false, false))["data"];
    }

    /** The result code of a command posted to the root; -1 when no reply comes. */
    int post (const juce::String& json)
    {
        client->send ("post / " + json);
        const auto reply = replyFor ("/");
        return reply.isVoid() ? -1 : (int) reply["data"]["result"];
    }

    /** Sends a command whose reply, if any, is left to later reads to pass over. */
    void send (const juce::String& text) { client->send (text); }

    /** Waits until the value at a path satisfies the condition (each try asks again). */
    bool waitFor (const juce::String& path, const std::function<bool (const juce::var&)>& condition,
                  int timeoutMs = stepTimeoutMs)
    {
        return pumpMessagesUntil ([&] { return condition (get (path)); }, timeoutMs);
    }

private:
    /** The reply for the path; void when none comes or the server logs that the path does not resolve (a window
        that has closed). */
    juce::var replyFor (const juce::String& path)
    {
        const auto unresolved = "Unable to resolve path for get - " + path;

        for (auto message = client->next (stepTimeoutMs); ! message.isVoid(); message = client->next (stepTimeoutMs))
        {
            if (message["path"].toString() == path)
                return message;

            if (message["path"].toString() == "log" && message["data"].toString().endsWith (unresolved))
                return {};
        }

        return {};
    }

    int port;
    std::unique_ptr<AutomationClient> client;
};

/** The paths of the visible components of a described tree whose property ("name" or "id") has the text, in the
    tree's order. */
void collect (const juce::var& node, const juce::String& path, const juce::Identifier& property,
              const juce::String& text, juce::StringArray& found)
{
    const auto properties = node["properties"];

    if (properties.hasProperty ("visible") && ! (bool) properties["visible"]["value"])
        return;

    if (properties[property]["value"].toString() == text)
        found.add (path);

    if (auto* children = node["children"].getDynamicObject())
        for (const auto& child : children->getProperties())
            collect (child.value, path + "/" + child.name.toString(), property, text, found);
}

/** The path of a component's parent. */
juce::String parentOf (const juce::String& path)
{
    return path.upToLastOccurrenceOf ("/", false, false);
}

/** The last call among the calls that sets the same thing as the call. A bus call ends in its gains, so the call
    up to its last list names what it sets. */
juce::String lastSetting (const juce::StringArray& calls, const juce::String& like)
{
    const auto setting = like.upToLastOccurrenceOf ("[", true, false);

    for (int i = calls.size(); --i >= 0;)
        if (calls[i].startsWith (setting))
            return calls[i];

    return {};
}

/** A fresh home with the automation server switched on, no system bus, and a scenario file of two units whose
    driver calls go to a log file. The program runs on the display the test has. */
class KorvalaSessionGuiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : { "KORVALA_SIMULATION", "KORVALA_SIMULATION_LOG", "DBUS_SYSTEM_BUS_ADDRESS" })
            if (const char* value = std::getenv (name))
                previous.emplace_back (name, value);
            else
                previous.emplace_back (name, std::nullopt);

        ::setenv ("KORVALA_SIMULATION", scenario.getFullPathName().toRawUTF8(), 1);
        ::setenv ("KORVALA_SIMULATION_LOG", simulationLog.getFullPathName().toRawUTF8(), 1);
        ::setenv ("DBUS_SYSTEM_BUS_ADDRESS",
                  ("unix:path=" + home.getHome().getChildFile ("no-bus").getFullPathName()).toRawUTF8(), 1);

        ASSERT_TRUE (scenario.replaceWithText (scenarioOf ({ unitA, unitB })));
        ASSERT_TRUE (Paths::getSettingsFile ("Juce Server")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                           "<VALUE name=\"ENABLE\" val=\"1\"/></PROPERTIES>\n"));
        ASSERT_TRUE (Paths::getSettingsFile ("QX Mixer Engine")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                           "<VALUE name=\"MsecToWaitOnHWConnect\" val=\"20\"/></PROPERTIES>\n"));

        // The program's ports are fixed: another Korvala on this machine would answer in its place. Where this test
        // cannot have a network of its own, it waits for the ports to be free.
        if (! enterOwnNetwork())
            std::cout << "The session runs in the machine's network: another program may take its ports" << std::endl;

        ASSERT_TRUE (pumpMessagesUntil ([] { return ! isListening (mixerPort) && ! isListening (automationPort); },
                                        stepTimeoutMs))
            << "another program listens on port " << mixerPort << " or " << automationPort;
    }

    void TearDown() override
    {
        for (const auto& [name, value] : previous)
            if (value.has_value())
                ::setenv (name.c_str(), value->c_str(), 1);
            else
                ::unsetenv (name.c_str());
    }

    /** Starts the first instance and waits until both servers answer and the mixer has taken over both units. */
    std::unique_ptr<ProgramRun> start (const juce::String& name)
    {
        auto run = std::make_unique<ProgramRun> (juce::StringArray(), logFile (name));
        EXPECT_TRUE (run->waitForOutput ("Korvala started", startTimeoutMs)) << run->output();
        mixer = std::make_unique<TreeClient> (mixerPort);
        ui = std::make_unique<TreeClient> (automationPort);
        EXPECT_TRUE (mixer->connect()) << run->output();
        EXPECT_TRUE (ui->connect()) << run->output();
        EXPECT_TRUE (pumpMessagesUntil ([this] { return callsFor (32768).size() > 0 && callsFor (32769).size() > 0; },
                                        startTimeoutMs))
            << "both units are set up";
        return run;
    }

    /** A later launch: it hands its arguments to the running instance and ends. Where it does not, the messages show
        what both said. */
    void launchAgain (const juce::StringArray& arguments, ProgramRun& running)
    {
        ProgramRun later (arguments, logFile ("later"));
        const auto both = [&] { return later.output() + "\n--- the running instance ---\n" + running.output(); };
        ASSERT_EQ (later.waitForExit (stepTimeoutMs), 0) << both();
        EXPECT_TRUE (later.output().contains ("already running")) << both();
    }

    juce::File logFile (const juce::String& name) const { return home.getHome().getChildFile (name + ".log"); }

    juce::StringArray calls() const
    {
        juce::StringArray lines;
        lines.addLines (simulationLog.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    juce::StringArray callsFor (int hardwareId, int from = 0) const
    {
        juce::StringArray found;
        const auto all = calls();

        for (int i = from; i < all.size(); ++i)
            if (all[i].contains ("(" + juce::String (hardwareId) + ","))
                found.add (all[i]);

        return found;
    }

    /** The path of the top-level window whose name starts with the text; empty when there is none. */
    juce::String windowNamed (const juce::String& start)
    {
        const auto desktop = ui->get ("/?levels=2");

        if (auto* windows = desktop["children"].getDynamicObject())
            for (const auto& window : windows->getProperties())
                if (window.value["properties"]["name"]["value"].toString().startsWith (start))
                    return "/" + window.name.toString();

        return {};
    }

    /** Waits for a top-level window whose name starts with the text, and answers a path that names it by that text,
        "{text}". A window's own path is its place on the desktop, which shifts as menus, tooltips and other windows
        come, go and are brought to the front, so paths below a window are resolved at each use. */
    juce::String waitForWindow (const juce::String& start)
    {
        EXPECT_TRUE (pumpMessagesUntil ([&] { return windowNamed (start).isNotEmpty(); }, stepTimeoutMs))
            << "no window named \"" << start << "...\" in " << juce::JSON::toString (ui->get ("/?levels=2"));
        return windowNamed (start).isNotEmpty() ? "{" + start + "}" : juce::String();
    }

    /** The server's path for a path that may start with a window named by its text. */
    juce::String resolve (const juce::String& path)
    {
        if (! path.startsWithChar ('{'))
            return path;

        const auto window =
            windowNamed (path.fromFirstOccurrenceOf ("{", false, false).upToFirstOccurrenceOf ("}", false, false));
        return window.isEmpty() ? juce::String() : window + path.fromFirstOccurrenceOf ("}", false, false);
    }

    /** The visible components of the name below a component, in the tree's order. */
    juce::StringArray named (const juce::String& below, const juce::String& name)
    {
        juce::StringArray found;
        collect (ui->get (resolve (below) + "?levels=60"), below, "name", name, found);
        return found;
    }

    /** The visible components of the component id below a component, in the tree's order. */
    juce::StringArray withId (const juce::String& below, const juce::String& id)
    {
        juce::StringArray found;
        collect (ui->get (resolve (below) + "?levels=60"), below, "id", id, found);
        return found;
    }

    /** Waits for exactly one visible component of the name (or id) below a component; empty when none comes. */
    juce::String waitForOne (const juce::String& below, const juce::String& text, bool byId = false)
    {
        juce::StringArray found;
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                found = byId ? withId (below, text) : named (below, text);
                return found.size() == 1;
            },
            stepTimeoutMs))
            << "no single \"" << text << "\" below " << below << ": " << found.joinIntoString (", ");
        return found.size() == 1 ? found[0] : juce::String();
    }

    /** The top-level window without a name (the rack's dialogs) that holds a component of the name. */
    juce::String waitForDialogWith (const juce::String& name)
    {
        juce::String path;
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                const auto desktop = ui->get ("/?levels=2");

                if (auto* windows = desktop["children"].getDynamicObject())
                    for (const auto& window : windows->getProperties())
                        if (window.value["properties"]["name"]["value"].toString().isEmpty()
                            && ! named (path = "/" + window.name.toString(), name).isEmpty())
                            return true;

                return false;
            },
            stepTimeoutMs))
            << "no dialog with \"" << name << "\"";
        return path;
    }

    /** Chooses a view in the rack window's view chooser as a user does: a press opens its list, then the item. */
    void chooseRackView (const juce::String& item)
    {
        const auto rack = waitForWindow ("QX Rack");
        const auto chooser = waitForOne (rack, "View Navigation", true);
        ASSERT_TRUE (chooser.isNotEmpty());
        EXPECT_EQ (drag (chooser), 0) << "a press on the chooser opens its list";
        juce::String entry;
        ASSERT_TRUE (pumpMessagesUntil (
            [&]
            {
                const auto menu = windowNamed ("menu");
                entry = menu.isNotEmpty() ? named (menu, item)[0] : juce::String();
                return entry.isNotEmpty();
            },
            stepTimeoutMs));
        EXPECT_EQ (ui->post ("{\"command\": \"press\", \"path\": \"" + entry + "\"}"), 0);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return windowNamed ("menu").isEmpty(); }, stepTimeoutMs));
    }

    /** Saves the mixer as a new snapshot through the "SAVE AS..." dialog of the rack's snapshots page under the
        name it offers, and waits for the snapshot's file. */
    void saveSnapshotAs (const juce::String& page, const juce::File& expected)
    {
        const auto button = waitForOne (page, "SAVE AS...");
        ASSERT_TRUE (button.isNotEmpty());
        EXPECT_EQ (click (button), 0);
        const auto dialog = waitForDialogWith ("SAVE SNAPSHOT AS");
        ASSERT_TRUE (dialog.isNotEmpty());
        const auto save = waitForOne (dialog, "SAVE");
        ASSERT_TRUE (save.isNotEmpty());
        EXPECT_EQ (click (save), 0);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return expected.existsAsFile(); }, stepTimeoutMs))
            << expected.getFullPathName() << " not among: " <<
            [&]
        {
            juce::StringArray saved;
            const auto folder = Paths::getSnapshotsFolder();

            for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
                saved.add (file.getRelativePathFrom (folder));

            return saved.joinIntoString (", ");
        }();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return named (dialog, "SAVE SNAPSHOT AS").isEmpty(); }, stepTimeoutMs))
            << "the dialog closes";
    }

    int click (const juce::String& path, const juce::String& coordinates = {})
    {
        return postTo ("click", path, coordinates);
    }

    int drag (const juce::String& path, const juce::String& coordinates = {})
    {
        return postTo ("drag", path, coordinates);
    }

    /** Posts a command to a component. Where the path names none, the desktop may have changed between the lookup
        and the post, so it is resolved and posted again for a while. */
    int postTo (const juce::String& command, const juce::String& path, const juce::String& coordinates)
    {
        constexpr int notFound = 2002;
        int result = notFound;
        pumpMessagesUntil (
            [&]
            {
                const auto target = resolve (path);
                result = target.isEmpty() ? notFound
                                          : ui->post ("{\"command\": \"" + command + "\", \"path\": \"" + target + "\""
                                                      + coordinates + "}");
                return result != notFound;
            });
        return result;
    }

    juce::var value (const juce::String& path) { return mixer->get (path + "/value"); }

    TempHome home;
    juce::File scenario = home.getHome().getChildFile ("units.json");
    juce::File simulationLog = home.getHome().getChildFile ("simulation.log");
    // The save dialog offers the current file's name: after a recall, the recalled snapshot's.
    juce::File sessionFile = Paths::getDefaultSessionsFolder().getChildFile ("000 - Untitled.vexamix");
    std::unique_ptr<TreeClient> mixer, ui;
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
};
} // namespace

TEST_F (KorvalaSessionGuiTest, ASessionEditedInTheWindowsIsSavedSurvivesAnUnplugAndComesBackAfterARestart)
{
    auto program = start ("first");
    ASSERT_FALSE (program->hasEnded()) << program->output();

    {
        SCOPED_TRACE ("start with two units");
        EXPECT_EQ (value ("/mixer_0/DeviceName").toString(), "Studio A");
        EXPECT_EQ (value ("/mixer_1/DeviceName").toString(), "Studio B");
        EXPECT_TRUE ((bool) value ("/mixer_1/DeviceOnline"));
        EXPECT_FALSE (sessionFile.exists());
    }

    // A later launch without arguments shows the mixer window.
    launchAgain ({}, *program);
    const auto window = waitForWindow ("Korvala:");
    ASSERT_TRUE (window.isNotEmpty());
    const auto sections = named (window, "Input Section Viewport");
    ASSERT_EQ (sections.size(), 1);
    const auto strips = sections[0];

    juce::StringArray muteCalls; // unit A's mute as the unit received it
    {
        SCOPED_TRACE ("mute the first input of unit A");
        const auto mutes = named (strips, "Mute");
        ASSERT_GE (mutes.size(), 2);
        ASSERT_FALSE ((bool) value ("/mixer_0/input_0/Mute"));
        const int before = calls().size();
        EXPECT_EQ (click (mutes[0]), 0);
        EXPECT_TRUE (mixer->waitFor ("/mixer_0/input_0/Mute/value", [] (const juce::var& v) { return (bool) v; }));
        EXPECT_FALSE ((bool) value ("/mixer_0/input_1/Mute"));
        EXPECT_FALSE ((bool) value ("/mixer_1/input_0/Mute")) << "the window shows unit A";
        EXPECT_TRUE ((bool) value ("/Dirty"));
        // The model sends an edit to the unit before it tells its clients.
        muteCalls = callsFor (32768, before);
        EXPECT_FALSE (muteCalls.isEmpty());
        EXPECT_EQ (callsFor (32769, before).size(), 0) << callsFor (32769, before).joinIntoString ("\n");
    }

    float faderLevel = 0.0f;
    {
        SCOPED_TRACE ("drag the second input's fader down");
        const auto faders = named (strips, "Fader");
        ASSERT_GE (faders.size(), 2);
        const auto levelBefore = (float) value ("/mixer_0/input_1/FaderLevel");
        const int before = calls().size();
        EXPECT_EQ (drag (faders[1], ", \"x\": 14, \"y\": 20, \"toX\": 14, \"toY\": 120"), 0);
        EXPECT_TRUE (mixer->waitFor ("/mixer_0/input_1/FaderLevel/value",
                                     [&] (const juce::var& v) { return (float) v < levelBefore - 3.0f; }));
        faderLevel = (float) value ("/mixer_0/input_1/FaderLevel");
        EXPECT_GT (faderLevel, -70.0f) << "the fader stopped where the drag ended, not at the bottom";
        EXPECT_FLOAT_EQ ((float) value ("/mixer_0/input_0/FaderLevel"), levelBefore);
        EXPECT_TRUE (pumpMessagesUntil ([&] { return callsFor (32768, before).size() > 0; }, stepTimeoutMs));
        EXPECT_EQ (callsFor (32769, before).size(), 0);
    }

    {
        SCOPED_TRACE ("assign a plug-in to the first input's first insert");
        const auto inserts = named (strips, "Insert");
        ASSERT_FALSE (inserts.isEmpty());
        ASSERT_EQ (value ("/mixer_0/input_0/effect_0/EffectName").toString(), "");
        const int before = calls().size();
        EXPECT_EQ (drag (inserts[0]), 0) << "a press on the slot opens its plug-in menu";
        juce::String item;
        ASSERT_TRUE (pumpMessagesUntil (
            [&]
            {
                const auto menu = windowNamed ("menu");
                const auto items = menu.isNotEmpty() ? named (menu, "Compressor") : juce::StringArray();
                item = items[0];
                return item.isNotEmpty();
            },
            stepTimeoutMs));
        EXPECT_EQ (ui->post ("{\"command\": \"press\", \"path\": \"" + item + "\"}"), 0);
        EXPECT_TRUE (mixer->waitFor ("/mixer_0/input_0/effect_0/EffectName/value",
                                     [] (const juce::var& v) { return v.toString().endsWith ("Compressor"); }));
        EXPECT_TRUE ((bool) value ("/mixer_0/input_0/effect_0/Power"));
        EXPECT_TRUE (waitForWindow ("ANALOG 1, Insert 1: ").isNotEmpty()) << "the plug-in's editor opens";
        EXPECT_EQ (callsFor (32769, before).size(), 0);
    }

    float threshold = 0.0f; // the compressor's threshold as edited in the rack
    // The rack's snapshots go to numbered files in a numbered folder, named "Untitled" unless the user types a name.
    const juce::String firstSnapshot = "000 - Untitled/000 - Untitled";
    const auto snapshotFolder = Paths::getSnapshotsFolder().getChildFile ("000 - Untitled");
    {
        SCOPED_TRACE ("in the rack: save a snapshot, mute the second input, save another, recall the first");
        chooseRackView ("SNAPSHOTS");
        const auto page = waitForOne (waitForWindow ("QX Rack"), "Snapshots", true);
        ASSERT_TRUE (page.isNotEmpty());
        saveSnapshotAs (page, snapshotFolder.getChildFile ("000 - Untitled.vexamix"));

        const auto mutes = named (strips, "Mute");
        ASSERT_GE (mutes.size(), 2);
        ASSERT_FALSE ((bool) value ("/mixer_0/input_1/Mute"));
        const auto atSnapshot = callsFor (32768);
        const int beforeMute = calls().size();
        EXPECT_EQ (click (mutes[1]), 0);
        EXPECT_TRUE (mixer->waitFor ("/mixer_0/input_1/Mute/value", [] (const juce::var& v) { return (bool) v; }));

        // The calls by which the mute changed a setting at the unit (the bus's gains).
        juce::StringArray muting;

        for (const auto& call : callsFor (32768, beforeMute))
            if (lastSetting (atSnapshot, call) != call)
                muting.addIfNotAlreadyThere (call);

        ASSERT_FALSE (muting.isEmpty()) << callsFor (32768, beforeMute).joinIntoString ("\n");
        saveSnapshotAs (page, snapshotFolder.getChildFile ("001 - Untitled.vexamix"));

        // A click on the first snapshot's row primes it; "RECALL" recalls it.
        const auto files = waitForOne (page, "Snapshots Files", true);
        const auto row = waitForOne (files, "000 - Untitled");
        ASSERT_TRUE (row.isNotEmpty());
        EXPECT_EQ (click (row + "/0"), 0) << "the row's own component takes its clicks";
        EXPECT_TRUE (mixer->waitFor ("/PrimedSnapshot/value", [&] (const juce::var& v) { return v == firstSnapshot; }));

        const int beforeRecall = calls().size();
        const auto recall = waitForOne (page, "RECALL");
        ASSERT_TRUE (recall.isNotEmpty());
        EXPECT_EQ (click (recall), 0);
        EXPECT_TRUE (mixer->waitFor ("/Snapshot/value", [&] (const juce::var& v) { return v == firstSnapshot; }));
        EXPECT_TRUE (mixer->waitFor ("/mixer_0/input_1/Mute/value", [] (const juce::var& v) { return ! (bool) v; }));
        EXPECT_TRUE ((bool) value ("/mixer_0/input_0/Mute")) << "the rest of the snapshot is as it was saved";
        EXPECT_NEAR ((float) value ("/mixer_0/input_1/FaderLevel"), faderLevel, 0.01f);
        EXPECT_TRUE (value ("/mixer_0/input_0/effect_0/EffectName").toString().endsWith ("Compressor"));

        // The unit is sent the bus settings again, without the mute.
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                const auto sent = callsFor (32768, beforeRecall);

                for (const auto& call : muting)
                    if (const auto last = lastSetting (sent, call); last.isEmpty() || last == call)
                        return false;

                return true;
            },
            stepTimeoutMs))
            << muting.joinIntoString ("\n") << "\n---\n"
            << callsFor (32768, beforeRecall).joinIntoString ("\n");
    }

    {
        SCOPED_TRACE ("in the rack: open the first channel's plug-in from the overview and drag its threshold up");

        // The plug-in window the assignment opened holds the plug-in's one editor; once the mixer's command has
        // closed it, the rack's page makes its own.
        ASSERT_TRUE (waitForWindow ("ANALOG 1, Insert 1: ").isNotEmpty());
        mixer->send ("set /AppCommand/value "
                     + juce::String (AppCommandIDs::valueOf (AppCommandIDs::closePluginWindows)));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return windowNamed ("ANALOG 1, Insert 1: ").isEmpty(); }, stepTimeoutMs));

        chooseRackView ("INSERTS");
        const auto rack = waitForWindow ("QX Rack");
        const auto inserts = waitForOne (rack, "Overview Inserts", true);
        ASSERT_TRUE (inserts.isNotEmpty());
        EXPECT_EQ (click (inserts, ", \"x\": 20, \"y\": 10"), 0) << "the first channel's first slot " << inserts;

        const auto page = waitForOne (rack, "Channel PlugIns", true);
        ASSERT_TRUE (page.isNotEmpty());
        const auto editor = waitForOne (page, "Vexa Compressor");
        ASSERT_TRUE (editor.isNotEmpty()) << "the plug-in's editor shows on the page";
        const auto label = waitForOne (editor, "Threshold");
        ASSERT_TRUE (label.isNotEmpty());

        // The generic editor's row: the name, the unit, then the control with its slider first.
        const auto slider = parentOf (label) + "/2/0";
        const auto parameter = juce::String ("/mixer_0/input_0/effect_0/parameter_0/NormalizedValue");
        ASSERT_EQ (mixer->get ("/mixer_0/input_0/effect_0/parameter_0/Name/value").toString(), "Threshold");
        const auto before = (float) value (parameter);
        ASSERT_LT (before, 0.8f);
        EXPECT_EQ (drag (slider, ", \"x\": 10, \"y\": 10, \"toX\": 210, \"toY\": 10"), 0);
        EXPECT_TRUE (mixer->waitFor (parameter + "/value", [] (const juce::var& v) { return (float) v > 0.85f; }))
            << "the threshold follows the drag to the slider's right end";
        threshold = (float) value (parameter);
        EXPECT_TRUE (mixer->waitFor ("/Dirty/value", [] (const juce::var& v) { return (bool) v; }));
    }

    {
        SCOPED_TRACE ("save the session through the master section and the file dialog");
        const auto mixerWindow = waitForWindow ("Korvala:");
        ASSERT_TRUE (mixerWindow.isNotEmpty());
        const auto saveButtons = named (mixerWindow, "Save session");
        ASSERT_EQ (saveButtons.size(), 1);
        EXPECT_EQ (click (saveButtons[0]), 0);
        const auto dialog = waitForWindow ("Save session file as:");
        ASSERT_TRUE (dialog.isNotEmpty());
        const auto confirm = named (dialog, "Save");
        ASSERT_EQ (confirm.size(), 1);
        EXPECT_EQ (click (confirm[0]), 0);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return sessionFile.existsAsFile(); }, stepTimeoutMs));
        EXPECT_TRUE (mixer->waitFor ("/Dirty/value", [] (const juce::var& v) { return ! (bool) v; }));
        EXPECT_EQ (value ("/SessionName").toString(), sessionFile.getFullPathName());
        EXPECT_TRUE (waitForWindow ("Korvala: 000 - Untitled").isNotEmpty())
            << "the window is titled after the session";

        const auto saved = juce::parseXML (sessionFile);
        ASSERT_NE (saved, nullptr) << "a complete document";
        EXPECT_TRUE (sessionFile.loadFileAsString().contains ("Compressor"));
    }

    {
        SCOPED_TRACE ("unplug unit B in the scenario, change it from outside, then plug it back");
        const auto savedText = sessionFile.loadFileAsString();
        ASSERT_TRUE (scenario.replaceWithText (scenarioOf ({ unitA })));
        EXPECT_TRUE (mixer->waitFor ("/mixer_1/DeviceOnline/value", [] (const juce::var& v) { return ! (bool) v; }));
        EXPECT_TRUE ((bool) value ("/mixer_0/input_0/Mute")) << "unit A keeps its settings";
        EXPECT_TRUE ((bool) value ("/mixer_0/DeviceOnline"));

        // A change to the unplugged unit's mixer is kept but cannot reach the unit.
        const int unplugged = calls().size();
        ASSERT_FALSE ((bool) value ("/mixer_1/input_0/Mute"));
        mixer->send ("set /mixer_1/input_0/Mute/value true");
        EXPECT_TRUE (mixer->waitFor ("/mixer_1/input_0/Mute/value", [] (const juce::var& v) { return (bool) v; }));
        EXPECT_EQ (callsFor (32769, unplugged).size(), 0) << callsFor (32769, unplugged).joinIntoString ("\n");

        ASSERT_TRUE (scenario.replaceWithText (scenarioOf ({ unitA, unitB })));
        EXPECT_TRUE (mixer->waitFor ("/mixer_1/DeviceOnline/value", [] (const juce::var& v) { return (bool) v; }));
        EXPECT_EQ (value ("/mixer_1/DeviceName").toString(), "Studio B");
        EXPECT_TRUE ((bool) value ("/mixer_0/input_0/Mute"));

        // The unit plugged back is sent its settings, the change made while it was away included.
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                const auto sent = callsFor (32769, unplugged);

                for (const auto& call : muteCalls)
                    if (! sent.contains (call.replace ("(32768,", "(32769,")))
                        return false;

                return true;
            },
            stepTimeoutMs))
            << muteCalls.joinIntoString ("\n") << "\n---\n"
            << callsFor (32769, unplugged).joinIntoString ("\n");
        EXPECT_EQ (sessionFile.loadFileAsString(), savedText) << "the saved session stays as it was";
    }

    {
        SCOPED_TRACE ("quit from a later launch");
        launchAgain ({ "-quit" }, *program);
        EXPECT_EQ (program->waitForExit (startTimeoutMs), 0) << program->output();
        EXPECT_TRUE (program->output().contains ("Korvala stopped"));
        EXPECT_FALSE (isListening (mixerPort));
        const auto lastUsed = Paths::getLastUsedSessionFile();
        ASSERT_TRUE (lastUsed.existsAsFile());
        EXPECT_NE (juce::parseXML (lastUsed), nullptr);
        EXPECT_TRUE (lastUsed.loadFileAsString().contains ("Compressor"));
        EXPECT_TRUE (sessionFile.existsAsFile());
    }

    {
        SCOPED_TRACE ("start again: the same session and settings");
        ASSERT_TRUE (simulationLog.deleteFile());
        program = start ("second");
        EXPECT_EQ (value ("/SessionName").toString(), sessionFile.getFullPathName());
        EXPECT_TRUE ((bool) value ("/mixer_0/input_0/Mute"));
        EXPECT_FALSE ((bool) value ("/mixer_0/input_1/Mute"));
        EXPECT_TRUE ((bool) value ("/mixer_1/input_0/Mute")) << "the change made while unit B was away";
        EXPECT_NEAR ((float) value ("/mixer_0/input_1/FaderLevel"), faderLevel, 0.01f);
        EXPECT_TRUE (value ("/mixer_0/input_0/effect_0/EffectName").toString().endsWith ("Compressor"));
        EXPECT_NEAR ((float) value ("/mixer_0/input_0/effect_0/parameter_0/NormalizedValue"), threshold, 0.01f);

        // What the units are sent at the start holds the session's settings: the mute goes out again.
        EXPECT_TRUE (pumpMessagesUntil (
            [&]
            {
                const auto sent = callsFor (32768);

                for (const auto& call : muteCalls)
                    if (! sent.contains (call))
                        return false;

                return true;
            },
            stepTimeoutMs))
            << muteCalls.joinIntoString ("\n");

        launchAgain ({}, *program);
        EXPECT_TRUE (waitForWindow ("Korvala: 000 - Untitled").isNotEmpty());

        launchAgain ({ "-quit" }, *program);
        EXPECT_EQ (program->waitForExit (startTimeoutMs), 0) << program->output();
    }
}

// A message on screen holds up no client: while the alert about a unit refused for its firmware waits for someone
// to close it, posted commands and sets are carried out and answered.
TEST_F (KorvalaSessionGuiTest, ClientsAreAnsweredWhileAnAlertWaitsOnScreen)
{
    ASSERT_TRUE (scenario.replaceWithText (scenarioOf ({ unitA, unitB, refusedUnit })));
    auto program = start ("alert");
    const auto alert = waitForWindow ("Unable to launch");
    ASSERT_TRUE (alert.isNotEmpty()) << program->output();

    EXPECT_EQ (mixer->post (R"({"command": "identify", "path": "/mixer_0"})"), 0);
    EXPECT_EQ (mixer->post (R"({"command": "saveAsSnapshot", "snapshotName": "Show/While Alerted", "isNew": false})"),
               0);
    mixer->send ("set /mixer_0/input_0/FaderLevel/value -7");
    EXPECT_TRUE (mixer->waitFor ("/mixer_0/input_0/FaderLevel/value",
                                 [] (const juce::var& level) { return std::abs ((double) level + 7.0) < 0.01; }));
    EXPECT_TRUE (windowNamed ("Unable to launch").isNotEmpty()) << "the alert is still on screen";

    launchAgain ({ "-quit" }, *program);
    EXPECT_EQ (program->waitForExit (startTimeoutMs), 0) << program->output();
}

// "-quit" from a later launch ends the program while a file chooser waits, closing it as Cancel would, and the later
// launch ends once the program has shut down, its status saying so.
TEST_F (KorvalaSessionGuiTest, ALaterQuitEndsTheProgramWhileAFileChooserWaits)
{
    auto program = start ("chooser");

    // File > Open, asked for by a client as the rack asks for the application's commands.
    mixer->send ("set /AppCommand/value " + juce::String (AppCommandIDs::valueOf (AppCommandIDs::openSession)));
    ASSERT_TRUE (waitForWindow ("Choose a session file to open").isNotEmpty()) << program->output();

    ProgramRun later ({ "-quit" }, logFile ("later"));
    ASSERT_EQ (later.waitForExit (startTimeoutMs), 0) << later.output() << "\n---\n" << program->output();
    EXPECT_TRUE (later.output().contains ("has quit")) << later.output();
    EXPECT_TRUE (program->output().contains ("Korvala stopped"))
        << "the running program had shut down when the later launch ended:\n"
        << program->output();
    EXPECT_EQ (program->waitForExit (startTimeoutMs), 0) << program->output();
}
