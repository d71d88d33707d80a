#include "tests/remote/RemoteTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"

#include "remote/servers/CMxNtwk_Maps.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "remote/network/Ntwk_MemoryBudget.h"

#include "model/CMxFailureLog.h"
#include "model/CMxPointerHandles.h"

#include "platform/paths/Paths.h"
#include "platform/prompt/PromptService.h"

#include "engine/MixerSessionLoading.h"
#include "mixer/objects/CMxMeter.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "tests/mixer/MixerTestFixture.h"
#include "tests/model/TestMixerObjects.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sys/socket.h>

namespace
{
int pointee = 0; // the in-process object the channel's pointer property points at

/** An input with one property of each value type the name map converts, all exported. */
class NetChannel : public TestObject
{
public:
    NetChannel()
        : TestObject (kInput,
                      { kPropGain, kPropMute, kPropIOType, kPropImpedance, kPropEffect1Power,
                        kPropStereoPartnerObjectID, kPropEffect1, kPropClockMasterHwId },
                      "Kick")
    {
        EXPECT_EQ (SetFloatValue (kPropGain, 0.5f, 0), kMxSuccess);
        EXPECT_EQ (SetBoolValue (kPropMute, true, 0), kMxSuccess);
        EXPECT_EQ (SetIntValue (kPropIOType, 3, 0), kMxSuccess);
        EXPECT_EQ (SetIntValue (kPropImpedance, 1200, 0), kMxSuccess);
        EXPECT_EQ (SetBoolValue (kPropEffect1Power, false, 0), kMxSuccess);
        EXPECT_EQ (SetInt64Value (kPropClockMasterHwId, 32768, 0), kMxSuccess);

        CMxValueBuffer value;
        CMxValueBuffer::PutInt (value.data(), 77);
        EXPECT_EQ (SetPropertyValue (kPropStereoPartnerObjectID, value.data(), 0), kMxSuccess);
        CMxValueBuffer::PutPointer (value.data(), &pointee);
        EXPECT_EQ (SetPropertyValue (kPropEffect1, value.data(), 0), kMxSuccess);
    }

    void GetExportedProperties (std::set<int>& ids) override
    {
        TestObject::GetExportedProperties (ids);
        ids.insert (handled.begin(), handled.end());
    }
};

/** Runs the posted command "mark", recording its "text". */
struct MarkCommand : CMxPostCommand
{
    explicit MarkCommand (juce::StringArray& marks)
        : CMxPostCommand ("mark")
        , log (marks)
    {
    }

    int execute (const juce::var& command) override
    {
        log.add (command["text"].toString());
        return kMxSuccess;
    }

    juce::StringArray& log;
};

/** Refuses, with the reason that the "file" in the snapshots folder cannot be read, followed by the "why". */
struct RefuseCommand : CMxPostCommand
{
    RefuseCommand()
        : CMxPostCommand ("refuse")
    {
    }

    int execute (const juce::var& command) override
    {
        const auto file = Paths::getSnapshotsFolder().getChildFile (command["file"].toString());
        CMxFailureLog::Report ("Unable to read " + file.getFullPathName() + ": " + command["why"].toString());
        return kMxErrCommand;
    }
};

/** A peer of the mixer server in one of its wire forms: raw NUL-ended text, WebSocket frames (RFC 6455) or
    WebSocket revision 76 frames; messages go out as text and come back as parsed JSON. */
class WireFormPeer
{
public:
    enum Form
    {
        rawText,
        webSocket,
        revision76
    };

    WireFormPeer (int port, Form wireForm)
        : peer (TestPeer::connectTo (port))
        , form (wireForm)
    {
        if (form == webSocket)
        {
            peer.send ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
            EXPECT_NE (peer.receiveUntil ("\r\n\r\n").find ("101 Switching Protocols"), std::string::npos);
        }
        else if (form == revision76)
        {
            peer.send ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Upgrade\r\nUpgrade: WebSocket\r\n"
                       "Sec-WebSocket-Key1: 4 @1  46546xW%0l 1 5\r\nSec-WebSocket-Key2: 12998 5 Y3 1  .P00\r\n\r\n"
                       "^n:ds[4U");
            EXPECT_NE (peer.receiveUntil ("\r\n\r\n").find ("101 Switching Protocols"), std::string::npos);
            EXPECT_EQ (peer.receive (16).size(), 16u) << "the handshake's answer";
        }
    }

    void send (const std::string& text)
    {
        if (form == rawText)
        {
            peer.send (text + '\0');
        }
        else if (form == revision76)
        {
            peer.send ('\0' + text + '\xff');
        }
        else
        {
            const unsigned char mask[4] = { 9, 8, 7, 6 };
            std::string frame { (char) 0x81, (char) (0x80 | text.size()) };
            frame.append (reinterpret_cast<const char*> (mask), 4);

            for (size_t i = 0; i < text.size(); ++i)
                frame.push_back ((char) (text[i] ^ mask[i & 3]));

            peer.send (frame);
        }
    }

    juce::var next()
    {
        std::string text;

        if (form == rawText)
        {
            text = peer.receiveUntil ("\0"s);
        }
        else if (form == revision76)
        {
            text = peer.receiveUntil ("\xff"s);
            text = text.empty() ? text : text.substr (1);
        }
        else
        {
            const auto head = peer.receive (2);
            auto length = head.size() < 2 ? 0 : (size_t) (unsigned char) head[1];

            if (length == 126)
            {
                const auto extended = peer.receive (2);
                length = ((size_t) (unsigned char) extended[0] << 8) | (unsigned char) extended[1];
            }

            text = peer.receive (length) + '\0';
        }

        return text.empty() ? juce::var()
                            : juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size() - 1));
    }

private:
    TestPeer peer;
    Form form;
};

class CMxNtwk_ServerTest : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        setUnits ({ { 32768, 3, 2 } });
        mixer = &addMixer (32768, 0);
        channel = new NetChannel();
        ASSERT_EQ (mixer->AddChild (channel), kMxSuccess);
        ASSERT_EQ (channel->AddChild (new CMxMeter ("meter")), kMxSuccess);

        std::unique_ptr<CMxPostCommand> mark = std::make_unique<MarkCommand> (marks);
        root().AddCommand (mark);
        std::unique_ptr<CMxPostCommand> refuse = std::make_unique<RefuseCommand>();
        root().AddCommand (refuse);

        server = std::make_unique<CMxNtwk_Server> (0);
        server->setListenAddress ("127.0.0.1");
        ASSERT_TRUE (root().GetBoolValue (kPropNetworking));
        ASSERT_TRUE (server->start());
        ASSERT_TRUE (server->isListening());
    }

    void TearDown() override
    {
        server.reset();
        MixerTest::TearDown();
    }

    JsonTextClient connect() { return JsonTextClient (server->getPort()); }

    CMxMixer* mixer = nullptr;
    NetChannel* channel = nullptr;
    juce::StringArray marks;
    std::unique_ptr<CMxNtwk_Server> server;
};
} // namespace

TEST (CMxNtwk_MapsTest, NamesTypesAndPaths)
{
    CMxNtwk_Maps maps;

    // Names are exact, and some hold "." and "/".
    const std::pair<const char*, int> names[] = { { "MicImpedance", kPropImpedance },
                                                  { "Impedance", -1 },
                                                  { "gain", -1 },
                                                  { "effect.1/Power", kPropEffect2Power },
                                                  { "pan_5_position", kPropAux2PanPosition },
                                                  { "Status", 215 },
                                                  { "Networking", kPropNetworking } };

    for (const auto& [name, id] : names)
        EXPECT_EQ (maps.nameToId (name), id) << name;

    // Every id has a name of its own, which leads back to it.
    for (int id = 0; id < kNumProperties; ++id)
        EXPECT_EQ (maps.nameToId (maps.idToName (id)), id) << id;

    EXPECT_EQ (maps.idToName (kPropEffect1), "effect.0/Instance");
    EXPECT_EQ (maps.idToName (-1), "Unknown");
    EXPECT_EQ (maps.idToName (216), "Unknown");

    const std::pair<int, const char*> types[] = {
        { kPropMute, "bool" },       { kPropGain, "float" },       { kPropIOType, "int32" },
        { kPropObjectID, "int32" },  { kPropType, "int32" },       { kPropName, "string" },
        { kPropEffect1, "pointer" }, { kPropDeviceHwID, "int64" }, { kPropSampleRateListGetNames, "dictionary" }
    };

    for (const auto& [id, type] : types)
        EXPECT_EQ (maps.typeName (id), type) << id;
}

TEST (CMxNtwk_MapsTest, ValuesConvertByValueType)
{
    CMxValueBuffer raw;

    struct Case
    {
        int id;
        std::function<void (void*)> put;
        juce::var expected; // void: no value, no update
        const char* text;
    };

    const Case cases[] = {
        { kPropMute, [] (void* b) { CMxValueBuffer::PutInt (b, 5); }, true, "true" },
        { kPropGain, [] (void* b) { CMxValueBuffer::PutFloat (b, 0.1f); }, (double) 0.1f, "0.100000001" },
        { kPropIOType, [] (void* b) { CMxValueBuffer::PutInt (b, -4); }, -4, "-4" },
        { kPropName, [] (void* b) { CMxValueBuffer::PutString (b, "Vox"); }, "Vox", "Vox" },
        { kPropParentID, [] (void* b) { CMxValueBuffer::PutInt (b, 3); }, {}, "" },
        { kPropType, [] (void* b) { CMxValueBuffer::PutInt (b, 2); }, 2, "" },
        // A pointer shows as the number that stands for its object, never as its address.
        { kPropEffect1, [] (void* b) { CMxValueBuffer::PutInt64 (b, 0x123456789LL); },
          CMxPointerHandles::handleOf (reinterpret_cast<const void*> ((juce::pointer_sized_int) 0x123456789LL)), "" },
        { kPropDeviceHwID, [] (void* b) { CMxValueBuffer::PutInt64 (b, 1LL << 40); }, (juce::int64) (1LL << 40),
          "1099511627776" },
        { kPropSampleRateListGetNames, [] (void* b) { CMxValueBuffer::PutInt64 (b, 0); }, {}, "" },
    };

    for (const auto& c : cases)
    {
        raw = CMxValueBuffer();
        c.put (raw.data());
        juce::var value;
        const CMxPropertyValue typed (c.id, raw.data());
        const bool converted = CMxNtwk_Maps::valueToVar (typed, value);
        const auto update = CMxNtwk_Maps::makeUpdate ("/x/value", typed);

        EXPECT_EQ (converted, ! c.expected.isVoid()) << c.id;
        EXPECT_EQ (update != nullptr, ! c.expected.isVoid()) << c.id;
        EXPECT_EQ (CMxNtwk_Maps::valueToText (typed), c.text) << c.id;

        if (converted)
        {
            EXPECT_EQ (json (value), json (c.expected)) << c.id;
            EXPECT_TRUE (value.hasSameTypeAs (c.expected)) << c.id;
            EXPECT_EQ (json (update->getData()), json (c.expected)) << c.id;
        }
    }
}

TEST_F (CMxNtwk_ServerTest, GetDescribesEveryValueType)
{
    auto client = connect();

    // Each exported property: its description with its value, where the value type has one.
    const auto properties = client.get ("/mixer_0/input_0?children=0")["properties"];
    const std::tuple<const char*, const char*, juce::var> expected[] = {
        { "Name", "string", "Kick" },
        { "Type", "int", kInput },
        { "Gain", "float", 0.5 },
        { "Mute", "bool", true },
        { "IOType", "int", 3 },
        { "MicImpedance", "int", 1200 },
        { "effect.0/Power", "bool", false },
        { "effect.0/Instance", "pointer", CMxPointerHandles::handleOf (&pointee) },
        { "ClockMasterHwId", "int", (juce::int64) 32768 },
    };

    for (const auto& [name, type, value] : expected)
    {
        const auto entry = properties[name];
        EXPECT_EQ (entry["type"].toString(), type) << name;
        EXPECT_EQ (json (entry["value"]), json (value)) << name;
    }

    // An object id has no description: it is left out, and a get of its path answers an empty object.
    EXPECT_FALSE (properties.hasProperty ("StereoPartnerObjectID"));
    EXPECT_EQ (json (client.get ("/mixer_0/input_0/StereoPartnerObjectID")), "{}");

    // A property path answers the description, a further key that key, "value" the bare value.
    EXPECT_EQ ((double) client.get ("/mixer_0/input_0/effect.0/Power")["value"], 0.0);
    EXPECT_EQ ((double) client.get ("/mixer_0/input_0/Gain/value"), 0.5);
    EXPECT_EQ (client.get ("/mixer_0/input_0/Gain/type").toString(), "float");
    EXPECT_EQ ((int) client.get ("/mixer_0/input_0/MicImpedance/value"), 1200);

    // A name list is read (its table deleted) but has neither description nor value.
    EXPECT_EQ (json (client.get ("/SampleRateListGetNames")), "{}");

    client.send ("get /mixer_0/input_0/Impedance");
    EXPECT_EQ (client.nextData ("log").toString(),
               "ERROR: Unable to resolve path for get - /mixer_0/input_0/Impedance");
}

TEST_F (CMxNtwk_ServerTest, GetDescribesObjectsChildrenAndCommands)
{
    auto client = connect();

    const auto rootDescription = client.get ("/?levels=3");
    EXPECT_EQ (rootDescription["properties"]["Tempo"]["type"].toString(), "float");
    EXPECT_EQ (rootDescription["children"]["mixer_0"]["properties"]["MixerTypeId"]["value"].toString(), "0");
    EXPECT_TRUE (rootDescription["children"]["mixer_0"]["children"]["input_0"]["children"].hasProperty ("meter_0"));

    // The root's posted commands, each with its usage; other objects have none.
    juce::StringArray commandTexts;
    ASSERT_TRUE (rootDescription["commands"].isArray());

    for (const auto& command : *rootDescription["commands"].getArray())
        commandTexts.add (json (command));

    EXPECT_TRUE (commandTexts.joinIntoString (" ").contains ("identify")) << commandTexts.joinIntoString (" ");
    EXPECT_TRUE (commandTexts.joinIntoString (" ").contains ("mark"));
    EXPECT_FALSE (client.get ("/mixer_0?children=0").hasProperty ("commands"));

    // "." is the root.
    EXPECT_EQ (client.get (".?children=0&commands=0")["properties"]["Name"]["value"].toString(), root().GetName());
}

// A MADI mixer is numbered by its position, a Talvern by its unit order: here both would be mixer_0.
TEST_F (CMxNtwk_ServerTest, TheChildListingNamesEveryMixerOnceUnderThePathThatReachesIt)
{
    root().RemoveAllChildren();
    setUnits ({ { 32768, 3, 2 }, { 50000, 10, 2 } });
    MixerServer::GetDeviceList().Refresh();
    addMixer (50000, 3);
    addMixer (32768, 0);
    auto client = connect();

    const auto listing = client.get ("/?children=1&recursive=1&levels=1&propfilter=DeviceName");
    auto* children = listing["children"].getDynamicObject();
    ASSERT_NE (children, nullptr);
    juce::StringArray names;

    for (const auto& child : children->getProperties())
    {
        const auto name = child.value["properties"]["DeviceName"]["value"].toString();
        names.add (name);
        EXPECT_EQ (client.get ("/" + child.name.toString() + "/DeviceName/value").toString(), name);
    }

    names.sort (false);
    EXPECT_EQ (names.joinIntoString (","), "Talvern-1,[Tolvane]");
}

TEST_F (CMxNtwk_ServerTest, SetsApplyByValueType)
{
    auto client = connect();
    std::vector<juce::int64> appCommands;
    const auto recordAppCommand = [] (int, const void* value, void* list, DMixer::CMxObject*)
    {
        static_cast<std::vector<juce::int64>*> (list)->push_back (CMxValueBuffer::GetInt64 (value));
        return (int) kMxSuccess;
    };
    CMxCallbackHandle recording = nullptr;
    ASSERT_EQ (root().AddPropertyChangeCallback (kPropAppCommand, recordAppCommand, &appCommands, &recording),
               kMxSuccess);

    struct Case
    {
        std::string command;
        juce::String path;
        juce::var reply;                  // void: no reply expected
        std::function<bool()> modelHolds; // null: checked below
    };

    const juce::String longName = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 600);
    const Case cases[] = {
        // A float property takes an integer; an int property does not take a fraction.
        { "set /mixer_0/input_0/Gain/value 5", "/mixer_0/input_0/Gain/value", 5.0,
          [&] { return channel->GetFloatValue (kPropGain) == 5.0f; } },
        // A number beyond the range ends at its nearest end, whatever its form.
        { "set /mixer_0/input_0/Gain/value 1e39", "/mixer_0/input_0/Gain/value", 65.0,
          [&] { return channel->GetFloatValue (kPropGain) == 65.0f; } },
        { "set /mixer_0/input_0/Gain/value -1E39", "/mixer_0/input_0/Gain/value", -144.0,
          [&] { return channel->GetFloatValue (kPropGain) == -144.0f; } },
        { "set /mixer_0/input_0/Gain/value 5", "/mixer_0/input_0/Gain/value", 5.0,
          [&] { return channel->GetFloatValue (kPropGain) == 5.0f; } },
        { "set /mixer_0/input_0/MicImpedance/value 5.0", "/mixer_0/input_0/MicImpedance/value", 1200,
          [&] { return channel->GetIntValue (kPropImpedance) == 1200; } },
        { "set /mixer_0/input_0/MicImpedance/value 600", "/mixer_0/input_0/MicImpedance/value", 600,
          [&] { return channel->GetIntValue (kPropImpedance) == 600; } },
        { "set /mixer_0/input_0/Mute/value false", "/mixer_0/input_0/Mute/value", false,
          [&] { return ! channel->GetBoolValue (kPropMute); } },
        { "set /mixer_0/input_0/Mute/value 1", "/mixer_0/input_0/Mute/value", false,
          [&] { return ! channel->GetBoolValue (kPropMute); } },
        { "set /mixer_0/input_0/Name/value \"Snare\"", "/mixer_0/input_0/Name/value", "Snare",
          [&] { return channel->GetName() == "Snare"; } },
        // Text is cut at byte 1023 without splitting a character.
        { "set /mixer_0/input_0/Name/value \"" + longName.toStdString() + "\"", "/mixer_0/input_0/Name/value",
          longName.substring (0, 511), [&] { return channel->GetName() == longName.substring (0, 511); } },
        // 64-bit values arrive whole, and are answered with the value then held: an application command (here the
        // one that shows the mixer window), once run, reads as none.
        { "set /AppCommand/value 562949953441792", "/AppCommand/value", (juce::int64) 0,
          [&] { return ! appCommands.empty() && appCommands.back() == 562949953441792LL; } },
    };

    for (const auto& c : cases)
    {
        client.send (c.command);

        if (c.path.isNotEmpty())
        {
            EXPECT_EQ (json (client.nextData (c.path)), json (c.reply)) << c.command.substr (0, 60);
        }
        else
        {
            client.get ("/mixer_0/input_0/Type/value"); // the set was handled once this is answered
        }

        if (c.modelHolds)
        {
            EXPECT_TRUE (c.modelHolds()) << c.command.substr (0, 60);
        }
    }

    EXPECT_EQ (root().RemovePropertyChangeCallback (kPropAppCommand, recording), kMxSuccess);

    // A refused value is reported with the model's code.
    client.send ("set /SampleRate/value 50000");
    EXPECT_EQ (client.nextData ("log").toString(), "ERROR: Unable to set value for /SampleRate/value.  status = -3");

    client.send ("set /mixer_0/input_9/Gain/value 1.0");
    EXPECT_EQ (client.nextData ("log").toString(),
               "ERROR: Unable to resolve path for set: /mixer_0/input_9/Gain/value");
    EXPECT_TRUE (client.staysQuiet());
}

// A value text that is no whole number, nor any other value, is refused by name and sets nothing; so is a set of a
// property no value from outside may reach, however well formed the value.
TEST_F (CMxNtwk_ServerTest, ASetThatCannotTakeEffectIsRefusedAndChangesNothing)
{
    auto client = connect();
    ASSERT_EQ (channel->SetFloatValue (kPropGain, -6.0f, 0), kMxSuccess);

    for (const auto* text :
         { "12abc", "-x", "-", "- 5", "-.", "-e5", "0x10", "--5", "1.5.5", "1e", "+5", "nan", "1e999" })
    {
        for (const auto* property : { "Gain", "IOType" })
        {
            client.send ("set /mixer_0/input_0/" + std::string (property) + "/value " + text);
            EXPECT_EQ (client.nextLog(), "ERROR: Unable to set value for /mixer_0/input_0/" + juce::String (property)
                                             + "/value: \"" + text + "\" is not a number")
                << property << " " << text;
        }
    }

    EXPECT_EQ (channel->GetFloatValue (kPropGain), -6.0f);
    EXPECT_EQ (channel->GetIntValue (kPropIOType), 3);

    // The value of an in-process pointer, of a name list and the raw form of a posted command never come from
    // outside.
    for (const auto& [path, name] : { std::pair ("/mixer_0/input_0/effect.0/Instance/value", "effect.0/Instance"),
                                      std::pair ("/SampleRateListGetNames/value", "SampleRateListGetNames"),
                                      std::pair ("/Commands/value", "Commands") })
    {
        client.send (std::string ("set ") + path + " 1094795585");
        EXPECT_EQ (client.nextLog(), "ERROR: Unable to set value for " + juce::String (path) + ": " + name
                                         + " cannot be set from outside: it holds an in-process value")
            << path;
    }

    CMxValueBuffer value;
    ASSERT_EQ (channel->GetPropertyValue (kPropEffect1, value.data()), kMxSuccess);
    EXPECT_EQ (CMxValueBuffer::GetPointer (value.data()), &pointee);
    EXPECT_TRUE (client.staysQuiet());

    // An index in a path is a whole number too: no prefix of it names a channel.
    for (const auto* path :
         { "/mixer_0/input_0x/Gain/value", "/mixer_0/input_x/Gain/value", "/mixer_0x/input_0/Gain/value" })
    {
        client.send (std::string ("set ") + path + " 1.0");
        EXPECT_EQ (client.nextLog(), "ERROR: Unable to resolve path for set: " + juce::String (path));
    }

    EXPECT_EQ (channel->GetFloatValue (kPropGain), -6.0f);

    // Well-formed numbers still set.
    client.send ("set /mixer_0/input_0/Gain/value -0.5e1");
    EXPECT_EQ ((double) client.nextData ("/mixer_0/input_0/Gain/value"), -5.0);
}

// A 64-bit value is read like any other, and a set is answered with the value it left: one of another kind (a number
// with a fraction or an exponent, a text) sets nothing and is answered with the value held, and an integer beyond 64
// bits is refused with its reason, never cut to the nearest 64-bit one.
TEST_F (CMxNtwk_ServerTest, SixtyFourBitValuesAreAnsweredWithWhatTheyHold)
{
    auto client = connect();
    const auto path = juce::String ("/mixer_0/input_0/ClockMasterHwId/value");
    EXPECT_EQ (json (client.get (path)), "32768");
    EXPECT_EQ (json (client.get ("/mixer_0/input_0/ClockMasterHwId")["value"]), "32768");

    // The one 64-bit property a peer sets is the application command (here the one that shows the mixer window),
    // which reads as none once run.
    const auto command = juce::String ("/AppCommand/value");
    std::vector<juce::int64> appCommands;
    const auto recordAppCommand = [] (int, const void* value, void* list, DMixer::CMxObject*)
    {
        static_cast<std::vector<juce::int64>*> (list)->push_back (CMxValueBuffer::GetInt64 (value));
        return (int) kMxSuccess;
    };
    CMxCallbackHandle recording = nullptr;
    ASSERT_EQ (root().AddPropertyChangeCallback (kPropAppCommand, recordAppCommand, &appCommands, &recording),
               kMxSuccess);

    for (const auto* text : { "562949953441792.0", "5.62949953441792e+14", "\"562949953441792\"", "true" })
    {
        client.send ("set " + command.toStdString() + " " + text);
        EXPECT_EQ (json (client.nextData (command)), "0") << text;
    }

    for (const auto* text : { "18446744073709551616", "99999999999999999999999", "-9223372036854775809" })
    {
        client.send ("set " + command.toStdString() + " " + text);
        EXPECT_EQ (client.nextLog(),
                   "ERROR: Unable to set value for " + command + ": \"" + text + "\" is beyond 64 bits");
    }

    EXPECT_TRUE (appCommands.empty()) << "no value of another kind ran a command";

    client.send ("set " + command.toStdString() + " 562949953441792");
    EXPECT_EQ (json (client.nextData (command)), "0");
    ASSERT_EQ (appCommands.size(), 1u);
    EXPECT_EQ (appCommands.back(), 562949953441792LL);
    EXPECT_EQ (root().RemovePropertyChangeCallback (kPropAppCommand, recording), kMxSuccess);
    EXPECT_TRUE (client.staysQuiet());
}

// A value text that is malformed (a text without its closing quote, an object that does not parse, no value at all)
// is refused with its reason in every wire form, and the value stays as it was.
TEST_F (CMxNtwk_ServerTest, MalformedValueTextsAreRefusedInEveryWireForm)
{
    const struct
    {
        const char* value;
        const char* reason;
    } cases[] = {
        { "\"Kick", "the text \"Kick has no closing quote" },
        { "\"", "the text \" has no closing quote" },
        { "\"Kick\" Drum", "the text \"Kick\" Drum has no closing quote" },
        { "{bad", "the object {bad is not JSON" },
        { "", "the value is missing" },
    };

    for (const auto form : { WireFormPeer::rawText, WireFormPeer::webSocket, WireFormPeer::revision76 })
    {
        SCOPED_TRACE ("wire form " + std::to_string ((int) form));
        WireFormPeer client (server->getPort(), form);

        for (const auto& c : cases)
        {
            client.send ("set /mixer_0/input_0/Name/value " + std::string (c.value));
            const auto answer = client.next();
            EXPECT_EQ (answer["path"].toString(), "log") << c.value;
            EXPECT_EQ (answer["data"].toString(),
                       "ERROR: Unable to set value for /mixer_0/input_0/Name/value: " + juce::String (c.reason));
            EXPECT_EQ (channel->GetName(), "Kick") << c.value;
        }

        // A whole text still sets.
        client.send ("set /mixer_0/input_0/Name/value \"Snare\"");
        EXPECT_EQ (client.next()["data"].toString(), "Snare");
        ASSERT_EQ (channel->GetName(), "Snare");
        client.send ("set /mixer_0/input_0/Name/value \"Kick\"");
        EXPECT_EQ (client.next()["data"].toString(), "Kick");
    }
}

namespace
{
// Whether every string of a JSON text holds only what JSON allows: no raw control character, and only JSON's own
// escapes.
bool stringsAreJson (const std::string& text)
{
    bool inString = false;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto c = (unsigned char) text[i];

        if (c == '"')
            inString = ! inString;
        else if (inString && c < 0x20)
            return false;
        else if (inString && c == '\\')
        {
            const auto escaped = i + 1 < text.size() ? text[i + 1] : 0;

            if (escaped == 'u')
            {
                if (i + 5 >= text.size()
                    || ! std::all_of (text.begin() + (long) i + 2, text.begin() + (long) i + 6, ::isxdigit))
                    return false;

                i += 5;
            }
            else if (std::string ("\"\\/bfnrt").find (escaped) == std::string::npos)
            {
                return false;
            }
            else
            {
                ++i;
            }
        }
    }

    return ! inString;
}
} // namespace

// Names may hold any character; the answers that carry them are JSON every reader takes.
TEST_F (CMxNtwk_ServerTest, TextWithControlCharactersIsAnsweredAsJson)
{
    auto client = connect();
    std::string name;

    for (char c = 1; c < 0x20; ++c)
        name += std::string ("n") + c;

    name += "\x7f\\a";
    client.send ("set /mixer_0/input_0/Name/value \"" + name + "\"");
    const auto reply = client.peer.receiveUntil ("\0"s);
    EXPECT_TRUE (stringsAreJson (reply)) << reply;
    EXPECT_NE (reply.find ("n\\u0007n"), std::string::npos) << reply;
    EXPECT_EQ (channel->GetName(), juce::String (name));

    for (const auto* get : { "get /mixer_0/input_0/Name/value", "get /mixer_0/input_0", "get /mixer_0?levels=2" })
    {
        client.send (get);
        const auto answer = client.peer.receiveUntil ("\0"s);
        EXPECT_TRUE (stringsAreJson (answer)) << get;
        EXPECT_NE (answer.find ("n\\u0007n"), std::string::npos) << get;
    }
}

TEST_F (CMxNtwk_ServerTest, CommandsArePostedAsTextNeverSetRaw)
{
    auto client = connect();

    client.send (R"(post / {"command": "mark", "text": "from the desk"})");
    const auto reply = client.nextData ("/");
    EXPECT_EQ ((int) reply["result"], 0);
    EXPECT_EQ (reply["text"].toString(), "from the desk");
    EXPECT_EQ (marks, juce::StringArray ("from the desk"));

    // The root's own commands run the same way: identify starts the unit's LED sequence.
    client.send (R"(post / {"command": "identify", "path": "/mixer_0"})");
    const auto identify = client.nextData ("/");
    EXPECT_EQ ((int) identify["result"], 0);
    EXPECT_EQ (identify["path"].toString(), "/mixer_0");
    EXPECT_TRUE (MixerServer::GetIdentifySequencer().IsRunning());

    // An unknown command, and a post to an object that runs no commands, answer the model's code.
    client.send (R"(post / {"command": "nothing"})");
    EXPECT_EQ ((int) client.nextData ("/")["result"], kMxErrCommand);
    client.send (R"(post /mixer_0 {"command": "mark", "text": "x"})");
    EXPECT_NE ((int) client.nextData ("/mixer_0")["result"], 0);

    // The raw form of kPropCommands holds an address: a set of it is refused and runs nothing.
    const auto refusal =
        "ERROR: Unable to set value for /Commands/value: Commands cannot be set from outside: it holds an in-process "
        "value";
    client.send (R"(set /Commands/value "AAAAAAAA")");
    EXPECT_EQ (client.nextLog(), refusal);
    client.send (R"(set /Commands/value "{\"command\": \"mark\"}")");
    EXPECT_EQ (client.nextLog(), refusal);
    EXPECT_EQ (marks.size(), 1);
}

// A command that refuses says why: the client that posted it gets the code with the reason, then the reason in its
// log, as the program's standard error does; other clients hear nothing of it.
TEST_F (CMxNtwk_ServerTest, ARefusedCommandSendsItsReasonToTheLogOfTheClientThatAsked)
{
    auto client = connect();
    auto other = connect();

    testing::internal::CaptureStderr();
    client.send (R"(post / {"command": "saveAsSnapshot", "snapshotName": "MixA"})");
    const auto answer = client.nextData ("/");
    EXPECT_EQ ((int) answer["result"], kMxErrCommand);
    const juce::String reason (
        "Unable to save snapshot \"MixA\": a snapshot name is a folder and a file name, \"folder/name\"");
    EXPECT_EQ (answer["reason"].toString(), reason);
    EXPECT_EQ (client.nextLog(), "ERROR: " + reason);
    EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()), "ERROR: " + reason + "\n");
    EXPECT_TRUE (other.staysQuiet());

    // A command that succeeds sends nothing more.
    client.send (R"(post / {"command": "mark", "text": "fine"})");
    EXPECT_EQ ((int) client.nextData ("/")["result"], kMxSuccess);
    EXPECT_TRUE (client.staysQuiet());
}

// A reason sent to the peer names its file from the program's folders; the standard error names it in full, and
// keeps whatever the peer wrote within the reason's one line.
TEST_F (CMxNtwk_ServerTest, ARefusalNamesItsFileForThePeerAndStaysOneLineInTheLog)
{
    auto client = connect();

    testing::internal::CaptureStderr();
    client.send (R"(post / {"command": "refuse", "file": "Show/A.vexamix", "why": "bad\nERROR: forged\r\u001b[2J"})");
    const auto answer = client.nextData ("/");
    EXPECT_EQ ((int) answer["result"], kMxErrCommand);
    EXPECT_EQ (answer["reason"].toString(), "Unable to read Snapshots/Show/A.vexamix: bad\nERROR: forged\r\x1b[2J");
    EXPECT_EQ (client.nextLog(), "ERROR: Unable to read Snapshots/Show/A.vexamix: bad\nERROR: forged\r\x1b[2J");

    const auto file = Paths::getSnapshotsFolder().getChildFile ("Show/A.vexamix").getFullPathName();
    EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()),
               "ERROR: Unable to read " + file + ": bad\\nERROR: forged\\r\\x1B[2J\n");
}

TEST_F (CMxNtwk_ServerTest, SubscribersGetCoalescedUpdatesAndTheSetterItsEcho)
{
    auto setter = connect();
    auto watcher = connect();

    for (auto* client : { &setter, &watcher })
    {
        client->send ("subscribe /mixer_0/input_0/Gain");
        EXPECT_EQ ((double) client->nextData ("/mixer_0/input_0/Gain/value"), 0.5);
        client->send ("subscribe /mixer_0/input_0/Gain");
        EXPECT_EQ ((double) client->nextData ("/mixer_0/input_0/Gain/value"), 0.5);
    }

    // Subscribing twice registers the model callback once.
    EXPECT_TRUE (testAccess (*server).getCallbacks().isRegistered (channel, kPropGain));
    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/mixer_0/input_0/Gain"), 2);

    // Changes within one flush interval arrive as one update with the newest value.
    for (const float gain : { 1.0f, 2.0f, 3.0f })
        EXPECT_EQ (channel->SetFloatValue (kPropGain, gain, 0), kMxSuccess);

    for (auto* client : { &setter, &watcher })
    {
        const auto update = client->next();
        EXPECT_EQ (update["path"].toString(), "/mixer_0/input_0/Gain/value");
        EXPECT_EQ ((double) update["data"], 3.0);
        EXPECT_TRUE (client->staysQuiet (150));
    }

    // The setter's change comes back under its own path and query; the others get the plain path.
    setter.send ("set /mixer_0/input_0/Gain/value?cmdID=7 4.5");
    const auto echo = setter.next();
    EXPECT_EQ (echo["path"].toString(), "/mixer_0/input_0/Gain/value");
    EXPECT_EQ ((int) echo["parameters"]["cmdID"], 7);
    EXPECT_EQ ((double) echo["data"], 4.5);

    const auto update = watcher.next();
    EXPECT_EQ (update["path"].toString(), "/mixer_0/input_0/Gain/value");
    EXPECT_FALSE (update["parameters"].hasProperty ("cmdID"));
    EXPECT_EQ ((double) update["data"], 4.5);

    // A 64-bit property is answered as it is, but its changes reach no subscriber; an object subscription follows
    // its children's meters.
    watcher.send ("subscribe /mixer_0/input_0/ClockMasterHwId");
    EXPECT_EQ (json (watcher.nextData ("/mixer_0/input_0/ClockMasterHwId/value")), "32768");
    EXPECT_EQ (channel->SetInt64Value (kPropClockMasterHwId, 32769, 0), kMxSuccess);
    EXPECT_TRUE (watcher.staysQuiet());

    watcher.send ("unsubscribe /mixer_0/input_0/Gain");
    watcher.send ("subscribe /mixer_0/input_0/meter_0");
    std::set<juce::String> meterPaths;

    for (const auto& message : watcher.drain())
        meterPaths.insert (message["path"].toString());

    EXPECT_EQ (meterPaths.count ("/mixer_0/input_0/meter_0/MeterLevel/value"), 1u);
    EXPECT_EQ (meterPaths.count ("/mixer_0/input_0/Gain/value"), 0u);
    EXPECT_EQ (channel->SetFloatValue (kPropGain, 6.0f, 0), kMxSuccess);
    EXPECT_TRUE (watcher.staysQuiet());
}

TEST_F (CMxNtwk_ServerTest, NetworkingOffFromAClientClosesEverythingAndOnPublishesAgain)
{
    auto client = connect();
    client.send ("subscribe /mixer_0/input_0/Mute");
    EXPECT_TRUE ((bool) client.nextData ("/mixer_0/input_0/Mute/value"));

    // The client's own set turns networking off: it is answered, then its connection closes.
    client.send ("set /Networking/value false");
    EXPECT_FALSE ((bool) client.nextData ("/Networking/value"));
    EXPECT_TRUE (client.peer.waitForClose());
    EXPECT_FALSE (server->isListening());
    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/mixer_0/input_0/Mute"), 0);
    EXPECT_TRUE (server->getSockets().empty());

    // Changes while unpublished go nowhere; networking on listens again.
    EXPECT_EQ (channel->SetBoolValue (kPropMute, false, 0), kMxSuccess);
    pumpMessagesToSeeNothingHappens (100);
    EXPECT_EQ (root().SetBoolValue (kPropNetworking, true, 0), kMxSuccess);
    ASSERT_TRUE (server->isListening());

    auto again = connect();
    EXPECT_TRUE ((bool) again.get ("/Networking/value"));
    EXPECT_FALSE ((bool) again.get ("/mixer_0/input_0/Mute/value"));

    // Stopping closes the connections and forgets the subscriptions.
    again.send ("subscribe /Tempo");
    again.next();
    server->stop();
    EXPECT_TRUE (again.peer.waitForClose());
    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/Tempo"), 0);

    // A stopped server stays stopped when networking is turned on.
    EXPECT_EQ (root().SetBoolValue (kPropNetworking, false, 0), kMxSuccess);
    EXPECT_EQ (root().SetBoolValue (kPropNetworking, true, 0), kMxSuccess);
    EXPECT_FALSE (server->isListening());
}

TEST_F (CMxNtwk_ServerTest, ClearingTheMixerDropsSubscriptionsBelowTheRootOnce)
{
    auto client = connect();

    const auto subscribeGain = [&]
    {
        client.send ("subscribe /mixer_0/input_0/Gain");
        client.next();
    };

    subscribeGain();
    client.send ("subscribe /Tempo");
    client.next();

    for (const int state : { kMixerStateRunning, kMixerStateLoading, kMixerStateRunning })
        EXPECT_EQ (root().SetIntValue (kPropMixerState, state, 0), kMxSuccess);

    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/mixer_0/input_0/Gain"), 1);

    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateClearing, 0), kMxSuccess);
    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/mixer_0/input_0/Gain"), 0);
    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/Tempo"), 1);

    // A second clearing without running in between prunes nothing more.
    subscribeGain();
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateEmpty, 0), kMxSuccess);
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateClearing, 0), kMxSuccess);
    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/mixer_0/input_0/Gain"), 1);

    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateClearing, 0), kMxSuccess);
    EXPECT_EQ (testAccess<Ntwk_QX_Server> (*server).countSubscribers ("/mixer_0/input_0/Gain"), 0);

    // The state changes themselves reach the root's subscribers.
    client.send ("subscribe /MixerState");
    EXPECT_EQ ((int) client.nextData ("/MixerState/value"), kMixerStateClearing);
}

TEST_F (CMxNtwk_ServerTest, RegistrationsFollowTheObjects)
{
    auto client = connect();
    client.send ("subscribe /mixer_0/input_0/Mute");
    client.next();
    ASSERT_TRUE (testAccess (*server).getCallbacks().isRegistered (channel, kPropMute));

    // A destroyed object's records go, and so does its change still waiting for the flush; a new object gets
    // its own registration.
    const auto before = testAccess (*server).getCallbacks().size();
    EXPECT_EQ (channel->SetBoolValue (kPropMute, false, 0), kMxSuccess);
    mixer->RemoveAllChildren();
    EXPECT_EQ (testAccess (*server).getCallbacks().size(), before - 1);
    EXPECT_TRUE (client.staysQuiet (150));

    auto* replacement = new NetChannel();
    ASSERT_EQ (mixer->AddChild (replacement), kMxSuccess);
    client.send ("subscribe /mixer_0/input_0/Mute");
    EXPECT_TRUE ((bool) client.nextData ("/mixer_0/input_0/Mute/value"));
    EXPECT_TRUE (testAccess (*server).getCallbacks().isRegistered (replacement, kPropMute));

    EXPECT_EQ (replacement->SetBoolValue (kPropMute, false, 0), kMxSuccess);
    EXPECT_FALSE ((bool) client.nextData ("/mixer_0/input_0/Mute/value"));
}

// The meters' values change on every poll: the server reads the ones that changed at its flush instead of being
// called for each, and sends what it sent when it was called for each, the newest value of each.
TEST_F (CMxNtwk_ServerTest, MeterValuesAreReadAtTheFlush)
{
    auto* meter = CMxMeter::FindMeter (*channel, 0);
    ASSERT_NE (meter, nullptr);
    meter->SetDecayInterval (0);
    auto client = connect();
    const juce::String path = "/mixer_0/input_0/meter_0/";

    for (const auto* name : { "MeterLevel", "MeterPeakLevel", "MeterClip" })
    {
        client.send (("subscribe " + path + name).toStdString());
        client.next();
    }

    EXPECT_TRUE (testAccess (*server).getCallbacks().isRegistered (meter, kPropMeterLevel));
    EXPECT_FALSE (meter->HasPropertyChangeCallbacks (kPropMeterLevel)) << "the polls call no one";

    const auto updates = [&]
    {
        std::map<juce::String, std::vector<juce::var>> byPath;

        for (const auto& message : client.drain (200))
            byPath[message["path"].toString()].push_back (message["data"]);

        return byPath;
    };

    // Three polls within one flush interval: one update of each value that moved, with the newest value.
    uint32_t now = 1000;

    for (const float level : { -30.0f, -20.0f, -10.0f })
        meter->Update (now += 16, level == -20.0f, 0, 0, level);

    auto sent = updates();
    EXPECT_EQ (sent.size(), 3u);
    ASSERT_EQ (sent[path + "MeterLevel/value"].size(), 1u);
    EXPECT_EQ ((double) sent[path + "MeterLevel/value"][0], -10.0);
    EXPECT_EQ ((double) sent[path + "MeterPeakLevel/value"].at (0), -10.0);
    EXPECT_FALSE ((bool) sent[path + "MeterClip/value"].at (0)) << "the clip came and went: its newest value";

    // Polls that move nothing send nothing; a write is sent as it was announced.
    meter->Update (now += 16, false, 0, 0, -10.0f);
    EXPECT_TRUE (client.staysQuiet (150));
    EXPECT_EQ (meter->SetFloatValue (kPropMeterLevel, -3.0f, 0), kMxSuccess);
    EXPECT_EQ ((double) client.nextData (path + "MeterLevel/value"), -3.0);

    // A meter that goes away with its recorded values sends nothing, and the rest goes on.
    meter->Update (now += 16, false, 0, 0, -40.0f);
    const auto before = testAccess (*server).getCallbacks().size();
    mixer->RemoveAllChildren();
    EXPECT_EQ (testAccess (*server).getCallbacks().size(), before - 3);
    EXPECT_TRUE (client.staysQuiet (150));
}

TEST_F (CMxNtwk_ServerTest, TheRegistryLeavesNoCallbackBehind)
{
    static int calls = 0;
    const auto counter = [] (int, const void*, void*, DMixer::CMxObject*)
    {
        ++calls;
        return (int) kMxSuccess;
    };

    calls = 0;
    auto* meter = CMxMeter::FindMeter (*channel, 0);
    ASSERT_NE (meter, nullptr);
    {
        int told = 0;
        CMxNtwk_ObjectCallbacks registry (counter, nullptr, {}, [&told] { ++told; });
        EXPECT_TRUE (registry.addPropertyListener (channel, kPropGain));
        EXPECT_TRUE (registry.addPropertyListener (channel, kPropGain));
        EXPECT_FALSE (registry.addPropertyListener (nullptr, kPropGain));
        EXPECT_EQ (registry.size(), 1u);

        EXPECT_EQ (channel->SetFloatValue (kPropGain, 1.0f, 0), kMxSuccess);
        EXPECT_EQ (calls, 1);

        // A meter's value is watched: its polls are told once per tick and delivered when asked for.
        EXPECT_TRUE (registry.addPropertyListener (meter, kPropMeterLevel));
        meter->Update (1000, false, 0, 0, -20.0f);
        meter->Update (1016, false, 0, 0, -10.0f);
        EXPECT_EQ (calls, 1);
        EXPECT_EQ (told, 2);
        registry.deliverRecordedChanges();
        registry.deliverRecordedChanges();
        EXPECT_EQ (calls, 2);
    }

    // Destroyed before the objects, the registry took its callback and its watch along.
    EXPECT_EQ (channel->SetFloatValue (kPropGain, 2.0f, 0), kMxSuccess);
    meter->Update (1032, true, 0, 0, 0.0f);
    EXPECT_EQ (meter->SetFloatValue (kPropMeterLevel, -3.0f, 0), kMxSuccess);
    EXPECT_EQ (calls, 2);
}

TEST_F (CMxNtwk_ServerTest, WebSocketAndHttpClientsReachTheMixer)
{
    auto browser = TestPeer::connectTo (server->getPort());
    browser.send ("GET /mixer_0 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_NE (browser.receiveUntil ("</html>\r\n").find ("200 OK"), std::string::npos);

    auto page = TestPeer::connectTo (server->getPort());
    page.send ("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Origin: http://localhost:8080\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    EXPECT_NE (page.receiveUntil ("\r\n\r\n").find ("101 Switching Protocols"), std::string::npos);

    const auto sendFrame = [&page] (const std::string& text)
    {
        const unsigned char mask[4] = { 9, 8, 7, 6 };
        std::string frame { (char) 0x81, (char) (0x80 | text.size()) };
        frame.append (reinterpret_cast<const char*> (mask), 4);

        for (size_t i = 0; i < text.size(); ++i)
            frame.push_back ((char) (text[i] ^ mask[i & 3]));

        page.send (frame);
    };

    const auto nextFrame = [&page]
    {
        const auto head = page.receive (2);

        if (head.size() < 2)
            return juce::var();

        auto length = (size_t) (unsigned char) head[1];

        if (length == 126)
        {
            const auto extended = page.receive (2);
            length = ((size_t) (unsigned char) extended[0] << 8) | (unsigned char) extended[1];
        }

        const auto text = page.receive (length);
        return juce::JSON::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
    };

    sendFrame ("subscribe /mixer_0/input_0/MicImpedance");
    EXPECT_EQ ((int) nextFrame()["data"], 1200);

    sendFrame ("set /mixer_0/input_0/MicImpedance/value?cmdID=3 600");
    const auto echo = nextFrame();
    EXPECT_EQ ((int) echo["parameters"]["cmdID"], 3);
    EXPECT_EQ ((int) echo["data"], 600);
    EXPECT_EQ (channel->GetIntValue (kPropImpedance), 600);

    sendFrame (R"(post / {"command": "mark", "text": "page"})");
    EXPECT_EQ ((int) nextFrame()["data"]["result"], 0);
    EXPECT_EQ (marks, juce::StringArray ("page"));
}

TEST_F (CMxNtwk_ServerTest, WhileAPromptIsOpenAPostWaitsHoldingBackOnlyItsOwnPeersSets)
{
    auto client = connect();
    auto other = connect();
    ASSERT_EQ ((double) client.get ("/mixer_0/input_0/Gain/value"), 0.5);

    // While the prompt waits for the user, a set is carried out and answered. A post, which may replace the session
    // or ask the user itself, waits, and the set its peer sent after it waits behind it, so the two keep their
    // order; another peer's set is answered meanwhile, and its get too.
    juce::var answer, otherAnswer;
    float gainWhileOpen = 0.0f;
    int marksWhileOpen = -1;
    int impedanceWhileOpen = 0;
    bool closed = false;

    const auto notice =
        PromptService::get().showProgress ("Connecting to Tolvane...", {}, [&] (bool) { closed = true; });
    client.send ("set /mixer_0/input_0/Gain/value 0.25");
    answer = client.next (5000);
    client.send (R"(post / {"command": "mark", "text": "queued"})");
    client.send ("set /mixer_0/input_0/Gain/value 0.75");
    ASSERT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 2; }));
    other.send ("set /mixer_0/input_0/MicImpedance/value 600");
    otherAnswer = other.next (5000);
    gainWhileOpen = channel->GetFloatValue (kPropGain);
    marksWhileOpen = marks.size();
    impedanceWhileOpen = channel->GetIntValue (kPropImpedance);
    EXPECT_EQ ((double) other.get ("/mixer_0/input_0/Gain/value"), 0.25);
    ASSERT_NE (notice.lock(), nullptr);
    notice.lock()->finish();

    ASSERT_TRUE (pumpMessagesUntil ([&] { return closed; }));
    EXPECT_EQ (answer["path"].toString(), "/mixer_0/input_0/Gain/value") << juce::JSON::toString (answer);
    EXPECT_EQ ((double) answer["data"], 0.25);
    EXPECT_EQ (gainWhileOpen, 0.25f);
    EXPECT_EQ (marksWhileOpen, 0);
    EXPECT_EQ (otherAnswer["path"].toString(), "/mixer_0/input_0/MicImpedance/value")
        << juce::JSON::toString (otherAnswer);
    EXPECT_EQ ((int) otherAnswer["data"], 600);
    EXPECT_EQ (impedanceWhileOpen, 600);

    // Once the prompt has closed, the post and the set after it run in the order they came.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return marks.size() == 1 && channel->GetFloatValue (kPropGain) == 0.75f; }));
    EXPECT_EQ (marks, juce::StringArray ({ "queued" }));
}

namespace
{
/** A socket that, while the one before it is gone, is made at the very address that one had: a later peer's
    connection then looks like an earlier peer's to anything that kept its address. */
class RecycledSocket : public Ntwk_Socket
{
public:
    using Ntwk_Socket::Ntwk_Socket;

    static void* operator new (size_t size);
    static void operator delete (void* memory) noexcept;
};

alignas (RecycledSocket) unsigned char recycledSlot[sizeof (RecycledSocket)];
bool recycledSlotTaken = false;

void* RecycledSocket::operator new (size_t size)
{
    if (recycledSlotTaken || size != sizeof (recycledSlot))
        return ::operator new (size);

    recycledSlotTaken = true;
    return recycledSlot;
}

void RecycledSocket::operator delete (void* memory) noexcept
{
    if (memory == recycledSlot)
        recycledSlotTaken = false;
    else
        ::operator delete (memory);
}

struct RecyclingServer : CMxNtwk_Server
{
    using CMxNtwk_Server::CMxNtwk_Server;

    std::unique_ptr<Ntwk_Socket> createSocket (const Ntwk_ServerInfo*) override
    {
        return std::make_unique<RecycledSocket> (*this, nullptr);
    }
};
} // namespace

// A post waiting behind a prompt belongs to the connection it came on. A peer that ended its side, or whose
// connection failed, has gone: its post is dropped unrun. Either way a peer that connected meanwhile, even at the
// address the first one's connection had, never hears of it.
TEST_F (CMxNtwk_ServerTest, APostWaitingBehindAPromptIsAnsweredToItsOwnPeerOrToNobody)
{
    server = std::make_unique<RecyclingServer> (0);
    server->setListenAddress ("127.0.0.1");
    ASSERT_TRUE (server->start());

    for (const bool reset : { true, false })
    {
        SCOPED_TRACE (reset ? "the connection failed" : "the peer ended its side");
        marks.clear();
        const auto busy = PromptService::get().showProgress ("Busy", {}, {});

        auto first = TestPeer::connectTo (server->getPort());
        ASSERT_TRUE (first.send (R"(post / {"command": "mark", "text": "first"})"s + '\0'));
        ASSERT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 1; }));

        if (reset)
        {
            const linger abort { 1, 0 };
            ASSERT_EQ (::setsockopt (first.getHandle(), SOL_SOCKET, SO_LINGER, &abort, sizeof (abort)), 0);
            first.close();
            ASSERT_TRUE (pumpMessagesUntil ([&] { return server->getSockets().empty(); }));
        }
        else
        {
            ASSERT_EQ (::shutdown (first.getHandle(), SHUT_WR), 0);
        }

        auto later = connect();
        EXPECT_EQ ((double) later.get ("/mixer_0/input_0/Gain/value"), 0.5);

        ASSERT_NE (busy.lock(), nullptr);
        busy.lock()->finish();
        ASSERT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 0; }));
        EXPECT_EQ ((double) later.get ("/mixer_0/input_0/Gain/value"), 0.5) << "the first answer the later peer hears";

        EXPECT_TRUE (marks.isEmpty());

        if (! reset)
        {
            EXPECT_TRUE (first.waitForClose()) << "the connection ends once its work is let go";
        }
    }
}

// A peer holds a few actions while a prompt is open: a flood of large posts or snapshot recalls meanwhile holds no
// more than that (a further post is refused as the mixer being busy, a repeated recall replaces the one waiting),
// the input kept for them stays within those few, and the other peers are served as before.
TEST_F (CMxNtwk_ServerTest, CommandsFloodingWhileAPromptIsOpenHoldOnlyAFewActionsOfTheirPeer)
{
    auto& budget = Ntwk_MemoryBudget::input();
    const std::string large (64 << 10, 'x');

    struct Flood
    {
        const char* name;
        std::function<std::string (int)> command;
        int count, held;
        const char* refusal;
    };

    const Flood floods[] = {
        { "large posts",
          [&] (int i) { return R"(post / {"command": "mark", "text": ")" + std::to_string (i) + large + "\"}"; }, 16,
          HeldWork::kMostPerOwner, "the mixer is busy" },
        { "snapshot recalls", [] (int) { return std::string (R"(set /Snapshot/value "Show/Scene 1")"); }, 1000, 1,
          "the same request came again" },
    };

    for (const auto& flood : floods)
    {
        SCOPED_TRACE (flood.name);
        marks.clear();
        const auto heldBefore = testAccess (budget).getTotal();
        auto flooder = connect();
        auto other = connect();
        flooder.send ("set waiting \"tell\"");
        const auto busy = PromptService::get().showProgress ("Busy", {}, {});

        for (int i = 0; i < flood.count; ++i)
            flooder.send (flood.command (i));

        // A get is answered at once, after the commands before it were taken: each that does not wait is answered
        // as not carried out, each that waits is said to.
        flooder.send ("get /mixer_0/input_0/Gain/value");
        int refusals = 0, waitingNotices = 0;

        for (auto message = flooder.next(); message["path"] != "/mixer_0/input_0/Gain/value"; message = flooder.next())
        {
            ASSERT_FALSE (message.isVoid()) << "the get was not answered";
            refusals += message["path"] == "log" && message["data"].toString().contains (flood.refusal) ? 1 : 0;
            waitingNotices += message["path"] == CMxNtwk_Server::kWaitingPath ? 1 : 0;
        }

        EXPECT_EQ (MixerServer::GetNumQueuedWork(), flood.held);
        EXPECT_EQ (refusals, flood.count - flood.held);
        EXPECT_GE (waitingNotices, flood.held);
        EXPECT_LE (testAccess (budget).getTotal(), heldBefore + (size_t) flood.held * (large.size() + 4096));

        other.send ("set /mixer_0/input_0/MicImpedance/value 600");
        EXPECT_EQ ((int) other.nextData ("/mixer_0/input_0/MicImpedance/value"), 600);
        other.send (R"(post / {"command": "mark", "text": "other"})");
        EXPECT_TRUE (pumpMessagesUntil ([&] { return MixerServer::GetNumQueuedWork() == flood.held + 1; }));

        ASSERT_NE (busy.lock(), nullptr);
        busy.lock()->finish();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return MixerServer::GetNumQueuedWork() == 0; }));
        EXPECT_EQ ((int) other.nextData ("/")["result"], 0);
        EXPECT_TRUE (marks.contains ("other"));
        EXPECT_EQ (marks.size(), flood.command (0).find ("mark") != std::string::npos ? flood.held + 1 : 1);
    }
}

TEST_F (CMxNtwk_ServerTest, ADeeplyNestedPostIsRefusedAndTheServerGoesOn)
{
    auto client = connect();

    std::string nested = "post / ";

    for (int i = 0; i < 100000; ++i)
        nested += "{\"a\":";

    client.send (nested);
    EXPECT_TRUE (client.nextLog().startsWith ("ERROR: Unable to parse data for post command /"));
    EXPECT_TRUE (marks.isEmpty());

    client.send (R"(post / {"command": "mark", "text": "after"})");
    EXPECT_EQ ((int) client.nextData ("/")["result"], 0);
    EXPECT_EQ (marks, juce::StringArray ("after"));
}
