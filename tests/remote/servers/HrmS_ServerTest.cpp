/*
 * Runs a started HrmS_Server against test desks on loopback connections and checks both the bytes
 * it answers and what a download does to the mixer tree. A Desk frames messages and takes answers
 * one at a time in arrival order, so a test has to read each answer it causes before it looks for
 * the next. The fixture builds one unit with one mixer, starts the server before any desk connects
 * and stops it before the mixer goes. Where the server changes state without answering, the tests
 * pump the message loop until the state shows. The one test outside the fixture checks byte order
 * and descriptions without a connection.
 */
#include "tests/remote/RemoteTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"

#include "remote/servers/HrmS_Server.h"
#include "remote/servers/HrmS_Server_Connection.h"
#include "remote/servers/Ntwk_CRC32.h"

#include "model/GlobalSettings.h"
#include "model/MixerSessionXml.h"
#include "tests/mixer/MixerTestFixture.h"

namespace
{
// Writes each field from its high byte down (shifts 24, 16, 8, 0), so 0x01020304 gives the bytes
// 01 02 03 04 whatever the host's byte order. Fields follow each other without padding.
std::string bigEndian (std::initializer_list<juce::uint32> fields)
{
    std::string bytes;

    for (const auto field : fields)
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back ((char) (field >> shift));

    return bytes;
}

// Reads a field back the way bigEndian() writes it. Bytes past the end are left out rather than
// counted as zero: "\1\2" at offset 0 gives 0x0102, and an offset beyond the end gives 0.
juce::uint32 fieldAt (const std::string& message, size_t offset)
{
    juce::uint32 value = 0;

    // The cast to unsigned char matters where char is signed: a byte such as 0xB4 would otherwise
    // widen to 0xFFFFFFB4 and overwrite the bytes already gathered.
    for (size_t i = 0; i < 4 && offset + i < message.size(); ++i)
        value = (value << 8) | (unsigned char) message[offset + i];

    return value;
}

/** A desk: sends messages in frames with the big-endian header, reads the server's answers. */
class Desk
{
public:
    explicit Desk (int port)
        : peer (TestPeer::connectTo (port))
    {
    }

    void send (const std::string& message)
    {
        // The size field counts the message without its 8-byte header, so a hello of three fields
        // announces 12 and travels as 20 bytes.
        peer.send (bigEndian ({ 0xF2B49E2C, (juce::uint32) message.size() }) + message);
    }

    void send (std::initializer_list<juce::uint32> fields) { send (bigEndian (fields)); }

    /** The next answer's message bytes; empty when none arrives in time. */
    std::string next (int timeoutMs = 3000)
    {
        // The header is read alone because its second field tells how many message bytes follow.
        // Fewer than 8 bytes count as no answer.
        const auto header = peer.receive (8, timeoutMs);

        if (header.size() < 8)
            return {};

        // EXPECT and not ASSERT, since gtest's fatal checks need a function that returns void.
        // After a wrong first field the size is still used.
        EXPECT_EQ (fieldAt (header, 0), 0xF2B49E2Cu);
        return peer.receive (fieldAt (header, 4), timeoutMs);
    }

    /** True when the server answered nothing since the last answer taken: a hello sent now is answered first. */
    bool answeredNothing()
    {
        // This works because answers keep their order: a late answer to an earlier message would
        // be read here in place of the hello's. A false result leaves the hello's own answer
        // unread, which shifts every later next().
        send ({ kHrmSHelloRequest, 2, 1 });
        return next() == bigEndian ({ kHrmSHelloResponse, 0 });
    }

    TestPeer peer;
};

// Fixture with unit 32768 and one mixer on it. Tests rely on its fresh state, such as a root tempo
// of 120, to show that a refused download applied nothing.
class HrmS_ServerTest : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        setUnits ({ { 32768, 3, 2 } });
        addMixer (32768, 0);
        server.setListenAddress ("127.0.0.1");
        // A fatal failure here makes gtest skip the test body but still run TearDown(), so stop()
        // can also meet a server that did not start.
        ASSERT_TRUE (server.start());
    }

    void TearDown() override
    {
        // The reverse of SetUp(): the server stops while the mixer tree it works on still exists.
        server.stop();
        MixerTest::TearDown();
    }

    Desk connect() { return Desk (server.getPort()); }

    /** The desk connection the server made, once it exists. */
    HrmS_Server_Connection* connection()
    {
        // A desk can be connected before the server lists its socket, hence the pumping. Only the
        // first socket is returned, so this suits tests with one desk; the result is null when
        // none appears in time or it has another type.
        pumpMessagesUntil ([this] { return ! server.getSockets().empty(); });
        return server.getSockets().empty() ? nullptr
                                           : dynamic_cast<HrmS_Server_Connection*> (server.getSockets().front());
    }

    /** The current session as a desk would send it back, with the root's tempo changed. */
    static std::string sessionWithTempo (const juce::String& tempo)
    {
        // Starts from a real save, so everything but the tempo matches the running session. Only
        // properties directly under the root object are looked at, which leaves those of nested
        // objects alone.
        auto tree = MixerServer::SaveToSessionXml();
        auto* rootObject = tree->getChildByName ("mixer_object");

        for (auto* property : rootObject->getChildWithTagNameIterator ("property"))
        {
            if (property->getStringAttribute ("id") == "kPropTempo")
            {
                // addTextElement() appends, so without this the old number would stay in front of
                // the new one.
                property->deleteAllTextElements();
                property->addTextElement (tempo);
            }
        }

        // The closing NUL is part of the data: the announced size and the checksum both cover it.
        return tree->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString() + '\0';
    }

    /** Announces a download and sends the data in blocks of the given sizes. */
    static void download (Desk& desk, const std::string& data, std::vector<size_t> blocks, juce::uint32 checksum)
    {
        // Announces the size of all the data even when the blocks cover less, which lets a test
        // leave a download unfinished. It takes the DownloadResponse itself, so it does not suit a
        // request that is to be refused.
        desk.send ({ kHrmSDownloadRequest, 0, (juce::uint32) data.size(), checksum });
        EXPECT_EQ (desk.next(), bigEndian ({ kHrmSDownloadResponse }));
        size_t offset = 0;

        for (const auto size : blocks)
        {
            // Each block carries its own id in front, which does not count towards the announced
            // size. An empty list of sizes sends no data at all, and substr() cuts a size that
            // reaches past the end.
            desk.send (bigEndian ({ kHrmSDownloadDataBlock }) + data.substr (offset, size));
            offset += size;
        }
    }

    static juce::uint32 crcOf (const std::string& data) { return Ntwk_CRC32 (data.data(), data.size()); }

    HrmS_Server server { 0 };
};
} // namespace

// Turns each message from wire order to the order describeMessage() reads, then back. The round
// trip shows that both directions pick the same fields by the id.
TEST (HrmS_MessageTest, MessagesTurnAndDescribeByTheirId)
{
    struct Case
    {
        std::string wire;
        const char* description;
    };

    // The status text's size of 6 is the five letters of "Ready" and a NUL, which the description
    // leaves out. In the last case the id and selector take 8 bytes, and the 2 that remain are too
    // few for mSize.
    const Case cases[] = {
        { bigEndian ({ 0, 2, 1 }), "HelloRequest: mVersion = 2, mDeskType = 1" },
        { bigEndian ({ 5, 1234, 0x1A2B3C4D }), "UploadResponse: mSize = 1234, mChecksum = 0x1A2B3C4D" },
        { bigEndian ({ 14, 0, 1000, 0xDEADBEEF }),
          "DownloadRequest: mSelector = 0, mSize = 1000, mChecksum = 0xDEADBEEF" },
        { bigEndian ({ 3, 0, 6 }) + "Ready"s + '\0', "StatusResponse: mStatus = 0, mSize = 6, mUTF8 = \"Ready\"" },
        { bigEndian ({ 16 }) + "<xml/>", "DataBlock" },
        { bigEndian ({ 15 }), "DownloadResponse" },
        { bigEndian ({ 17 }), "Unknown" },
        { bigEndian ({ 20, 1 }), "Unknown" },
        // A short message shows, and turns, only the fields it holds.
        { bigEndian ({ 14, 7 }) + "ab", "DownloadRequest: mSelector = 7" },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock message (c.wire.data(), c.wire.size());
        HrmS_Server_Connection::swapMessage (message, true);
        EXPECT_EQ (HrmS_Server_Connection::describeMessage (message), c.description);

        // Turning back restores the wire bytes exactly, text and stray bytes untouched.
        HrmS_Server_Connection::swapMessage (message, false);
        EXPECT_EQ (std::string (static_cast<const char*> (message.getData()), message.getSize()), c.wire);
    }

    // The data of a data block is not turned.
    const auto block = bigEndian ({ 16, 0x01020304 });
    // The bytes after the id would come out as 04 03 02 01 on a little-endian host if they were
    // treated as a field.
    juce::MemoryBlock message (block.data(), block.size());
    HrmS_Server_Connection::swapMessage (message, true);
    EXPECT_EQ (std::string (static_cast<const char*> (message.getData()) + 4, 4), "\x01\x02\x03\x04"s);
}

TEST_F (HrmS_ServerTest, RequestsAreAnsweredOnlyWhenWellFormed)
{
    auto desk = connect();

    desk.send ({ kHrmSHelloRequest, 2, 1 });
    // Spelled out as bytes, so the layout is checked once without the help of bigEndian(). The s
    // suffix keeps the zeros, which would otherwise end the string at its first byte.
    EXPECT_EQ (desk.next(), "\0\0\0\1\0\0\0\0"s);

    desk.send ({ kHrmSStatusRequest });
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSStatusResponse, 0, 6 }) + "Ready"s + '\0');

    // Answered although this desk has not started an upload, unlike upload data, which gets no
    // answer below.
    desk.send ({ kHrmSUploadEnd, 0, 0 });
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSUploadEndResponse, 0 }));

    desk.send ({ kHrmSGoodbye });
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSGoodbyeResponse }));

    // Wrong sizes, the desk's abort, upload data before any upload request and ids the server does not handle
    // are answered with nothing.
    const std::string silent[] = { bigEndian ({ kHrmSHelloRequest, 2 }),
                                   bigEndian ({ kHrmSStatusRequest, 0 }),
                                   bigEndian ({ kHrmSUploadRequest }),
                                   bigEndian ({ kHrmSGoodbye, 1 }),
                                   bigEndian ({ kHrmSAbort, 5 }),
                                   bigEndian ({ kHrmSUploadData, 0 }),
                                   bigEndian ({ kHrmSDownloadEnd }),
                                   bigEndian ({ 3, 0, 0 }),
                                   bigEndian ({ 17 }),
                                   bigEndian ({ 20, 0 }),
                                   "\1\2"s };

    for (const auto& message : silent)
    {
        // Each message goes out in a correct frame, so it is the message that is turned down and
        // not the framing. "\1\2" is even too short to hold an id. Checking after each one ties a
        // failure to its message.
        desk.send (message);
        EXPECT_TRUE (desk.answeredNothing())
            << HrmS_Server_Connection::describeMessage (juce::MemoryBlock (message.data(), message.size()));
    }

    // The connection stays open after Goodbye; when the desk closes it, the server lets it go.
    ASSERT_EQ (server.getSockets().size(), 1u);
    // The server learns of the close only while messages are pumped, so its list is waited for and
    // not read at once.
    desk.peer.close();
    EXPECT_TRUE (pumpMessagesUntil ([this] { return server.getSockets().empty(); }));
}

// Builds the expected bytes from a save of its own, in the same single-line form without header,
// so the session must not change before the request.
TEST_F (HrmS_ServerTest, UploadHandsTheDeskTheSessionWithItsChecksum)
{
    auto desk = connect();
    const auto text =
        MixerServer::SaveToSessionXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto bytes = text.toStdString() + '\0';
    ASSERT_FALSE (text.containsChar ('\n'));

    desk.send ({ kHrmSUploadRequest, 0 });
    // Announces size and checksum first; the data follows only on UploadData. Its block is 4 bytes
    // longer than the announced size because of the id.
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSUploadResponse, (juce::uint32) bytes.size(), crcOf (bytes) }));

    desk.send ({ kHrmSUploadData, 0 });
    const auto block = desk.next();
    EXPECT_EQ (block.size(), bytes.size() + 4);
    EXPECT_EQ (block, bigEndian ({ kHrmSUploadDataBlock }) + bytes);

    desk.send ({ kHrmSUploadEnd, 0, 0 });
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSUploadEndResponse, 0 }));
}

TEST_F (HrmS_ServerTest, DownloadInBlocksIsAppliedAsTheDesksCue)
{
    auto desk = connect();
    // A snapshot name and the dirty flag are set first, so that the checks below can see the
    // download replace the one and clear the other.
    root().SetSnapshot ("Verse", false);
    EXPECT_EQ (root().SetBoolValue (kPropDirty, true, 0), kMxSuccess);
    ASSERT_TRUE (root().GetBoolValue (kPropDirty));

    const auto session = sessionWithTempo ("99");
    // The last block takes what the division leaves: 1000 bytes go as 333, 333 and 334. The cuts
    // fall anywhere in the text, so it can only be read once joined.
    const auto third = session.size() / 3;
    download (desk, session, { third, third, session.size() - 2 * third }, crcOf (session));

    desk.send ({ kHrmSDownloadEnd, 0 });
    // A successful load has no answer of its own, so the answer to DownloadEnd is the first thing
    // the desk hears after its blocks.
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSDownloadEndResponse, 0, 0 }));
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 99.0f);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "[ HORMER CUE ]");
    EXPECT_FALSE (root().GetBoolValue (kPropDirty));
    EXPECT_EQ (testAccess (*connection()).getRequestState(), HrmS_Server_Connection::kIdle);
}

// A desk's download holds the mix: what in it would run an application command, switch the network server, load
// another file or set what the program keeps for itself is skipped, with one warning each naming the download, and
// the rest of the mix is applied.
TEST_F (HrmS_ServerTest, ADownloadCarriesTheMixAndNeverActsOnTheMachine)
{
    std::vector<juce::int64> appCommands;
    // The list arrives through the callback's context pointer, as the lambda captures nothing. It
    // is a local, so the callback is removed before the test ends.
    const auto record = [] (int, const void* value, void* list, DMixer::CMxObject*)
    {
        static_cast<std::vector<juce::int64>*> (list)->push_back (CMxValueBuffer::GetInt64 (value));
        return (int) kMxSuccess;
    };
    CMxCallbackHandle recording = nullptr;
    ASSERT_EQ (root().AddPropertyChangeCallback (kPropAppCommand, record, &appCommands, &recording), kMxSuccess);
    ASSERT_TRUE (GlobalSettings::getInstance()->GetNetworkingEnabled());
    const auto state = root().GetIntValue (kPropMixerState);

    // After the first object's tag, as a hostile desk would put them.
    auto session = juce::String (sessionWithTempo ("88"));
    // Finds the end of the first object's opening tag, which puts the added properties directly
    // under the root and ahead of its own. juce::String ends at the NUL, so this text goes out
    // without one; size and checksum are taken from the shortened text.
    const auto afterTag = session.indexOf (session.indexOf ("<mixer_object"), ">") + 1;
    // kPropAppCommand appears twice with different values, so the check for a single warning
    // covers repeats within one download.
    const juce::String machine = R"(<property id="kPropAppCommand" type="kPTInt64">562949953449984</property>)"
                                 R"(<property id="kPropNetworking" type="kPTBoolean">0</property>)"
                                 R"(<property id="kPropSessionFile" type="kPTString">/tmp/Elsewhere.vexamix</property>)"
                                 R"(<property id="kPropMixerState" type="kPTInt">3</property>)"
                                 R"(<property id="kPropAppCommand" type="kPTInt64">562949953425409</property>)";
    const auto hostile = (session.substring (0, afterTag) + machine + session.substring (afterTag)).toStdString();

    auto desk = connect();
    testing::internal::CaptureStderr();
    download (desk, hostile, { hostile.size() }, crcOf (hostile));
    desk.send ({ kHrmSDownloadEnd, 0 });
    // Skipped properties do not make the download fail: no abort comes first. The load has run by
    // the time this answer arrives, so the capture can end after it.
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSDownloadEndResponse, 0, 0 }));
    const auto warnings = juce::String (testing::internal::GetCapturedStderr());

    EXPECT_EQ (root().GetFloatValue (kPropTempo), 88.0f);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "[ HORMER CUE ]");
    EXPECT_TRUE (appCommands.empty());
    EXPECT_TRUE (GlobalSettings::getInstance()->GetNetworkingEnabled());
    EXPECT_EQ (root().GetIntValue (kPropMixerState), state);
    EXPECT_EQ (root().RemovePropertyChangeCallback (kPropAppCommand, recording), kMxSuccess);

    // From here on the name hides the fixture's download() function in this test.
    const juce::String download = "WARNING: the desk download from 127.0.0.1: ";

    for (const auto& line : { download + "kPropAppCommand skipped: a document never acts on the machine\n",
                              download + "kPropNetworking skipped: a document never acts on the machine\n",
                              download + "kPropSessionFile skipped: a document never names another file to load\n",
                              download + "kPropMixerState skipped: the program keeps it for itself\n" })
    {
        EXPECT_GE (warnings.indexOf (line), 0) << line << warnings;
        // First and last position agree when the line occurs once, but also when it is missing
        // (both -1), which is why the check above comes first.
        EXPECT_EQ (warnings.indexOf (line), warnings.lastIndexOf (line)) << "one warning each:\n" << warnings;
    }
}

TEST_F (HrmS_ServerTest, ADownloadForAUnitThatIsNotHereChangesNoMixer)
{
    auto& mixer = *root().GetMixer (0);
    // The session's mixer has no channels, so this input would be lost if its contents were
    // applied here.
    addChannel (mixer, kInput);
    const auto session = "<mixer_tree version=\"2\"><mixer_object type=\"kRoot\" relative_index=\"0\" version=\"1\">"
                         "<mixer_object type=\"kMixer\" relative_index=\"0\" version=\"1\">"
                         "<property id=\"kPropDeviceHwID\" type=\"kPTInt64\">999</property>"
                         "<property id=\"kPropMixerTypeId\" type=\"kPTInt\">0</property>"
                         "</mixer_object></mixer_object></mixer_tree>"s
                         + '\0';

    auto desk = connect();
    download (desk, session, { session.size() }, crcOf (session));
    desk.send ({ kHrmSDownloadEnd, 0 });
    // Naming an absent unit is no failure for the desk: it gets the usual answer without an abort.
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSDownloadEndResponse, 0, 0 }));

    ASSERT_EQ (root().GetMixerCount(), 1);
    // Comparing addresses shows that the mixer was neither removed nor built anew.
    EXPECT_EQ (root().GetMixer (0), &mixer);
    EXPECT_EQ (mixer.GetInt64Value (kPropDeviceHwID), 32768) << "the mixer stays on the unit it drives";
    EXPECT_TRUE (mixer.GetBoolValue (kPropDeviceOnline));
    EXPECT_EQ (mixer.NumChildrenOfType (kInput), 1);
}

TEST_F (HrmS_ServerTest, AFailedDownloadIsReportedOnceAndItsEndIsStillAnswered)
{
    auto desk = connect();
    const auto abort = bigEndian ({ kHrmSServerAbort, 0 });
    const auto endResponse = bigEndian ({ kHrmSDownloadEndResponse, 0, 0 });
    const auto session = sessionWithTempo ("77");
    root().SetSnapshot ("Verse", false);
    EXPECT_EQ (root().SetBoolValue (kPropDirty, true, 0), kMxSuccess);

    // A wrong checksum and a text that is no session: the last block is answered with the abort message, and
    // DownloadEnd with its usual answer, which the desk waits for.
    const std::string garbage = "this is no session";
    // The first case flips one bit of a correct checksum under a valid session; the second has a
    // correct checksum, so it gets past that check and fails on its content.
    const struct
    {
        std::string bytes;
        std::vector<size_t> blocks;
        juce::uint32 checksum;
    } failing[] = { { session, { 100, session.size() - 100 }, crcOf (session) ^ 1 },
                    { garbage, { garbage.size() }, crcOf (garbage) } };

    for (const auto& failed : failing)
    {
        download (desk, failed.bytes, failed.blocks, failed.checksum);
        // Arrives before DownloadEnd is sent, since the last block completes the announced size
        // and so triggers the check.
        EXPECT_EQ (desk.next(), abort);
        desk.send ({ kHrmSDownloadEnd, 0 });
        EXPECT_EQ (desk.next(), endResponse);
        EXPECT_TRUE (desk.answeredNothing());
    }

    // A download that ends before its data is complete (some of it, or none) is a failure too.
    for (const size_t sent : { (size_t) 10, (size_t) 0 })
    {
        download (desk, session, sent > 0 ? std::vector<size_t> { sent } : std::vector<size_t>(), crcOf (session));
        const auto underWay =
            sent > 0 ? HrmS_Server_Connection::kReceivingDownload : HrmS_Server_Connection::kDownloadRequested;
        // A partial download causes no answer to wait for, so the state is watched instead. Ten
        // bytes lead to kReceivingDownload, none leave it at kDownloadRequested.
        pumpMessagesUntil ([&] { return testAccess (*connection()).getRequestState() == underWay; });
        EXPECT_EQ (testAccess (*connection()).getRequestState(), underWay);
        desk.send ({ kHrmSDownloadEnd, 0 });
        // Here the failure shows only at DownloadEnd, so that one message brings two answers, the
        // abort first.
        EXPECT_EQ (desk.next(), abort) << sent << " bytes sent";
        EXPECT_EQ (desk.next(), endResponse);
        EXPECT_EQ (testAccess (*connection()).getRequestState(), HrmS_Server_Connection::kIdle);
    }

    // One byte above 64 MiB (67108865) is refused at the request, before any data, with the abort
    // in place of the DownloadResponse.
    desk.send ({ kHrmSDownloadRequest, 0, (64u << 20) + 1, 0 });
    EXPECT_EQ (desk.next(), abort);

    // Nothing was applied, and data outside a download is taken nowhere.
    desk.send (bigEndian ({ kHrmSDownloadDataBlock }) + session);
    EXPECT_TRUE (desk.answeredNothing());
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 120.0f);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "Verse");
    EXPECT_TRUE (root().GetBoolValue (kPropDirty));
}

// The first 20 bytes and then the whole session make 20 more than announced. Unlike a wrong
// checksum, this costs the desk its connection.
TEST_F (HrmS_ServerTest, DataBeyondTheAnnouncedSizeDisconnectsTheDesk)
{
    auto desk = connect();
    const auto session = sessionWithTempo ("88");
    download (desk, session, { 20 }, crcOf (session));
    desk.send (bigEndian ({ kHrmSDownloadDataBlock }) + session);

    EXPECT_TRUE (desk.peer.waitForClose());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return server.getSockets().empty(); }));
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 120.0f);
}

// Room is taken by the announced size at the request, not by data received, so the desks can fill
// it without sending a block.
TEST_F (HrmS_ServerTest, DownloadsInProgressOnAllDesksTogetherAreLimited)
{
    const auto largest = HrmS_Server_Connection::maxDownloadSize;
    const auto room = HrmS_Server::maxDownloadBytesInProgress / largest;
    ASSERT_GE (room, 1u);
    const auto response = bigEndian ({ kHrmSDownloadResponse });
    const auto endResponse = bigEndian ({ kHrmSDownloadEndResponse, 0, 0 });

    std::vector<Desk> desks;

    // Runs once more than there is room: with room for 4, desks 0 to 3 are accepted and desk 4
    // gets the abort.
    for (size_t i = 0; i <= room; ++i)
    {
        desks.push_back (connect());
        desks.back().send ({ kHrmSDownloadRequest, 0, largest, 0 });
        EXPECT_EQ (desks.back().next(), i < room ? response : bigEndian ({ kHrmSServerAbort, 0 })) << "desk " << i;
    }

    // Room comes back when a download ends (short, so failed) and when its desk goes.
    desks.front().send ({ kHrmSDownloadEnd, 0 });
    EXPECT_EQ (desks.front().next(), bigEndian ({ kHrmSServerAbort, 0 }));
    EXPECT_EQ (desks.front().next(), endResponse);
    // The desk refused above asks again on the same connection, so a refusal does not end it. Its
    // request fills the room once more.
    desks.back().send ({ kHrmSDownloadRequest, 0, largest, 0 });
    EXPECT_EQ (desks.back().next(), response);

    desks.back().peer.close();
    // The room returns only when the server has noticed the close, so a new request sent earlier
    // could still be refused.
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return testAccess (server).getDownloadBytesInProgress() == (room - 1) * largest; }));
    auto another = connect();
    another.send ({ kHrmSDownloadRequest, 0, largest, 0 });
    EXPECT_EQ (another.next(), response);

    // A download that is applied gives its room back too.
    another.send ({ kHrmSDownloadEnd, 0 });
    EXPECT_EQ (another.next(), bigEndian ({ kHrmSServerAbort, 0 }));
    EXPECT_EQ (another.next(), endResponse);
    const auto session = sessionWithTempo ("99");
    download (another, session, { session.size() }, crcOf (session));
    another.send ({ kHrmSDownloadEnd, 0 });
    EXPECT_EQ (another.next(), endResponse);
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 99.0f);
    // Equal to the count before this desk connected, so neither its failed nor its applied
    // download still holds room.
    EXPECT_EQ (testAccess (server).getDownloadBytesInProgress(), (room - 1) * largest);
}

TEST_F (HrmS_ServerTest, AWaitingDownloadTimesOut)
{
    Ntwk_Timing timing;
    // Shortens the tick that the waiting request's time-out depends on, so that the test need not
    // sit through the normal wait.
    timing.deskRequestTickMs = 25;
    const ScopedTiming fast (timing);

    auto desk = connect();
    const auto session = sessionWithTempo ("66");
    // No blocks: the request is accepted and then left waiting for its first data.
    download (desk, session, {}, crcOf (session));
    auto* waiting = connection();
    ASSERT_NE (waiting, nullptr);
    EXPECT_EQ (testAccess (*waiting).getRequestState(), HrmS_Server_Connection::kDownloadRequested);

    EXPECT_TRUE (
        pumpMessagesUntil ([&] { return testAccess (*waiting).getRequestState() == HrmS_Server_Connection::kIdle; }));

    // Data after the time-out belongs to no download: nothing is applied.
    desk.send (bigEndian ({ kHrmSDownloadDataBlock }) + session);
    // Covers the time-out as well as the late block: an abort sent on expiry would be read here
    // before the hello's answer.
    EXPECT_TRUE (desk.answeredNothing());
    desk.send ({ kHrmSDownloadEnd, 0 });
    // With the request already back at kIdle there is nothing left to fail, so no abort comes
    // before this answer.
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSDownloadEndResponse, 0, 0 }));
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 120.0f);
}

TEST_F (HrmS_ServerTest, ADeeplyNestedDownloadIsRefusedAndNothingChanges)
{
    auto desk = connect();
    root().SetSnapshot ("Verse", false);

    std::string nested = "<mixer_tree version=\"2\">";

    // 200000 tags of 8 bytes make about 1.6 MB, far below the 64 MiB tried elsewhere, and the
    // checksum is correct, so the refusal comes from the content.
    for (int i = 0; i < 200000; ++i)
        nested += "<object>";

    nested += '\0';
    download (desk, nested, { nested.size() }, crcOf (nested));
    EXPECT_EQ (desk.next(), bigEndian ({ kHrmSServerAbort, 0 }));

    EXPECT_EQ (root().GetFloatValue (kPropTempo), 120.0f);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "Verse");
    EXPECT_TRUE (desk.answeredNothing());
}

// A download whose load waits (for the user's answer) is answered once the load has run: the desk hears its refusal,
// or nothing for a success, and only then the answer to its DownloadEnd.
TEST_F (HrmS_ServerTest, ADownloadWhoseLoadWaitsIsAnsweredOnceItHasRun)
{
    std::function<void (int)> waiting;
    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            // Keeps the completion callback instead of loading, so the test decides when the load
            // ends and with which result.
            services.sessionTreeLoader = [&] (juce::XmlElement&, uint64_t, bool, std::function<void (int)> loaded)
            { waiting = std::move (loaded); };
        });

    auto desk = connect();
    const auto session = sessionWithTempo ("99");

    for (const auto result : { (int) kMxErrSession, (int) kMxSuccess })
    {
        SCOPED_TRACE (result);
        download (desk, session, { session.size() }, crcOf (session));
        desk.send ({ kHrmSDownloadEnd, 0 });
        ASSERT_TRUE (pumpMessagesUntil ([&] { return waiting != nullptr; }));
        // The hello is answered while the load waits, so only the answer to DownloadEnd is held
        // back, not the whole connection.
        EXPECT_TRUE (desk.answeredNothing()) << "no answer before the load has run";

        // Emptied before the call, so that the next round's wait sees a new load and not this
        // one's callback.
        std::exchange (waiting, nullptr) (result);

        if (result != kMxSuccess)
        {
            EXPECT_EQ (desk.next(), bigEndian ({ kHrmSServerAbort, 0 }));
        }

        EXPECT_EQ (desk.next(), bigEndian ({ kHrmSDownloadEndResponse, 0, 0 }));
        EXPECT_TRUE (desk.answeredNothing());
    }

    // The replaced loader applies nothing, so the cue's name is set outside it.
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "[ HORMER CUE ]");
    EXPECT_EQ (testAccess (server).getDownloadBytesInProgress(), 0u);

    // A desk that has more answers wait behind a load than it may is disconnected.
    download (desk, session, { session.size() }, crcOf (session));

    // This load is never completed, so each DownloadEnd adds an answer that has to wait, until the
    // limit closes the connection with the load still pending.
    for (size_t i = 0; i < HrmS_Server_Connection::maxOwedAnswers; ++i)
        desk.send ({ kHrmSDownloadEnd, 0 });

    EXPECT_TRUE (desk.peer.waitForClose());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return server.getSockets().empty(); }));
}
