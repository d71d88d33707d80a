#include "tests/remote/RemoteTestAccess.h"
#include "remote/pipes/PipeCallbackRegistration.h"
#include "remote/pipes/PipeServer.h"
#include "remote/pipes/PipeServerConnection.h"
#include "remote/pipes/PipeSessionLoader.h"

#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/PromptService.h"
#include "tests/model/StandaloneEngineServices.h"
#include "tests/model/TestMixerObjects.h"

#include "MessagePump.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A root that also keeps its session name, lists sample rates and runs the posted command "mark". */
class PipeTestRoot : public TestRoot
{
public:
    PipeTestRoot()
    {
        handled.insert (kPropSessionGetName);

        struct Mark : CMxPostCommand
        {
            explicit Mark (PipeTestRoot& owner)
                : CMxPostCommand ("mark")
                , root (owner)
            {
            }

            int execute (const juce::var& command) override
            {
                root.marks.add (command["text"].toString());
                return kMxSuccess;
            }

            PipeTestRoot& root;
        };

        std::unique_ptr<CMxPostCommand> mark = std::make_unique<Mark> (*this);
        AddCommand (mark);
    }

    juce::StringArray marks;

protected:
    int GetProperty (int propertyId, void* value) override
    {
        if (propertyId != kPropSampleRateListGetNames)
            return TestRoot::GetProperty (propertyId, value);

        auto rates = std::make_unique<juce::StringPairArray>();
        rates->set ("44.1 kHz", "44100");
        rates->set ("48 kHz", "48000");
        CMxValueBuffer::PutNameList (value, std::move (rates));
        return kMxSuccess;
    }
};

juce::MemoryBlock ints (std::initializer_list<juce::int32> values)
{
    juce::MemoryBlock block;

    for (const auto value : values)
        PipeBytes::appendInt (block, value);

    return block;
}

juce::MemoryBlock withValue (juce::MemoryBlock block, const CMxValueBuffer& value)
{
    block.append (value.data(), kMxValueBufferSize);
    return block;
}

juce::MemoryBlock text (const juce::String& string)
{
    return juce::MemoryBlock (string.toRawUTF8(), string.getNumBytesAsUTF8() + 1);
}

int fifosIn (const juce::File& folder)
{
    int count = 0;

    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString()))
        count += entry.is_fifo() ? 1 : 0;

    return count;
}

int threadsOfThisProcess()
{
    return (int) std::distance (std::filesystem::directory_iterator ("/proc/self/task"),
                                std::filesystem::directory_iterator());
}

/** A pipe client as another process would use it: commands wait for their responses on a thread of their own
    while the test's message loop runs; notifications are collected. */
class TestPipeClient : public PipeConnection
{
public:
    ~TestPipeClient() override { close(); }

    /** Sends a command and answers its response; a failed exchange answers an empty frame whose status is the
        pipe status (also kept in sendStatus). */
    PipeFrame command (juce::int32 code, const juce::MemoryBlock& first, const juce::MemoryBlock& second = {},
                       juce::int32 kind = kPipeCommand)
    {
        auto exchange = std::async (std::launch::async,
                                    [&]
                                    {
                                        juce::MemoryBlock payload (first);
                                        payload.append (second.getData(), second.getSize());
                                        PipeFrame response;
                                        sendStatus = send (kind, code, payload.getData(), (juce::int32) first.getSize(),
                                                           (juce::int32) second.getSize(), 0, 0, &response);

                                        if (sendStatus != kPipeOK)
                                            response.status = sendStatus;

                                        return response;
                                    });
        pumpMessagesUntil ([&] { return exchange.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
        return exchange.get();
    }

    /** Waits for the given number of notifications and takes them. */
    std::vector<PipeFrame> takeNotifications (size_t count, int timeoutMs = 3000)
    {
        pumpMessagesUntil ([&] { return received() >= count; }, timeoutMs);
        const std::lock_guard<std::mutex> lock (notesLock);
        return std::exchange (notes, {});
    }

    size_t received()
    {
        const std::lock_guard<std::mutex> lock (notesLock);
        return notes.size();
    }

    int sendStatus = 0;

protected:
    void handleMessage (const PipeFrame& frame) override
    {
        const std::lock_guard<std::mutex> lock (notesLock);
        notes.push_back (frame);
    }

private:
    std::mutex notesLock;
    std::vector<PipeFrame> notes;
};

class PipeServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto services = standaloneEngineServices();
        services.rootFactory = [] { return std::make_unique<PipeTestRoot>(); };
        engineServices.emplace (std::move (services));
        ASSERT_TRUE (MixerServer::CreateRoot());
        root = dynamic_cast<PipeTestRoot*> (MixerServer::GetRoot());

        mixer = new TestObject (kMixer, {}, "Mixer");
        root->AddChild (mixer);

        for (int i = 0; i < 2; ++i)
        {
            inputs[i] = new TestObject (kInput, { kPropFaderLevel, kPropMute, kPropEffect1 }, "Input");
            mixer->AddChild (inputs[i]);
            EXPECT_EQ (inputs[i]->SetFloatValue (kPropFaderLevel, -10.0f, 0), kMxSuccess);
        }

        pipes = std::make_unique<PipeServer>();
        pipes->start();
        ASSERT_TRUE (testAccess (*pipes).isStarted());
    }

    void TearDown() override
    {
        pipes.reset();
        MixerServer::DestroyRoot();
        engineServices.reset();
    }

    /** Asks the control pipe for a private pipe of the name. */
    static bool requestPipe (const juce::String& name)
    {
        TestPipeClient control;

        if (control.connectToPipe (PipeServer::controlPipeName, 2000) != kPipeOK)
            return false;

        const auto reply = control.command (kPipeRequestCommunicationPipe, text (name));
        return control.sendStatus == kPipeOK && reply.code == kPipeRequestCommunicationPipe && reply.status == kPipeOK;
    }

    /** Asks the control pipe for a private pipe of the name and connects the client to it. */
    static bool connect (TestPipeClient& client, const juce::String& name)
    {
        return requestPipe (name) && client.connectToPipe (name, 2000) == kPipeOK;
    }

    TempHome home;
    PipeTestRoot* root = nullptr;
    TestObject* mixer = nullptr;
    TestObject* inputs[2] = {};
    std::unique_ptr<PipeServer> pipes;
    std::optional<ScopedEngineServices> engineServices;
};
} // namespace

TEST_F (PipeServerTest, ControlPipeHandsOutPrivatePipesWithPlainNamesOnly)
{
    const auto runtime = Paths::getRuntimeFolder();
    EXPECT_TRUE (runtime.getChildFile ("QXPipeServerControlConnection_in").exists());

    TestPipeClient client;
    ASSERT_TRUE (connect (client, "korvala-client"));
    EXPECT_EQ (testAccess (*pipes).getNumClientConnections(), 1);

    struct stat info
    {
    };
    ASSERT_EQ (::stat (runtime.getChildFile ("korvala-client_in").getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    EXPECT_EQ (info.st_mode & 0777, 0600u);

    // Names that would leave the folder, name nothing or take the control pipe's place create nothing.
    TestPipeClient control;
    ASSERT_EQ (control.connectToPipe (PipeServer::controlPipeName, 2000), kPipeOK);

    for (const auto* name : { "../escape", "a/b", "", "..", "back\\slash", "QXPipeServerControlConnection" })
    {
        SCOPED_TRACE (name);
        const auto reply = control.command (kPipeRequestCommunicationPipe, text (name));
        EXPECT_EQ (reply.status, kPipeFailedToCreatePipe);
        EXPECT_EQ (testAccess (*pipes).getNumClientConnections(), 1);
    }

    EXPECT_FALSE (runtime.getSiblingFile ("escape_in").exists());

    // The name of a pipe whose client holds it is taken by nobody else; the client keeps its pipe.
    EXPECT_EQ (control.command (kPipeRequestCommunicationPipe, text ("korvala-client")).status,
               kPipeFailedToCreatePipe);
    const auto inputId = (juce::int32) inputs[0]->GetObjectId();
    EXPECT_EQ (client.command (kPipeGetProperty, ints ({ inputId, kPropFaderLevel })).status, kMxSuccess);
    EXPECT_EQ (client.sendStatus, kPipeOK);

    // Frames other than a request command go unanswered.
    control.command (kPipeRequestCommunicationPipe, text ("by-note"), {}, kPipeNotification);
    EXPECT_EQ (control.takeNotifications (1, 300).size(), 0u);
    EXPECT_EQ (testAccess (*pipes).getNumClientConnections(), 1);
}

// Clients that come and go leave nothing behind, so any number of them are served over time; at most
// maxClientConnections hold a pipe at once.
TEST_F (PipeServerTest, ClientsComeAndGoWithoutLeavingPipesOrThreads)
{
    const auto runtime = Paths::getRuntimeFolder();
    const int threadsBefore = threadsOfThisProcess();

    for (int i = 0; i < 100; ++i)
    {
        TestPipeClient client;
        ASSERT_TRUE (connect (client, "passing-" + juce::String (i))) << "client " << i;
        EXPECT_EQ (PipeBytes::readInt (client.command (kPipeNumChildrenOfType, ints ({ kMixer, 0 })).first, 0), 1);
    }

    EXPECT_TRUE (pumpMessagesUntil ([&] { return testAccess (*pipes).getNumClientConnections() == 0; }));
    EXPECT_EQ (fifosIn (runtime), 2) << "the control pipe's only";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return threadsOfThisProcess() <= threadsBefore; }))
        << threadsOfThisProcess() << " threads, " << threadsBefore << " before";

    std::vector<std::unique_ptr<TestPipeClient>> held;

    for (int i = 0; i < PipeServer::maxClientConnections; ++i)
    {
        held.push_back (std::make_unique<TestPipeClient>());
        ASSERT_TRUE (connect (*held.back(), "held-" + juce::String (i))) << "client " << i;
    }

    TestPipeClient late;
    EXPECT_FALSE (connect (late, "late"));
    held.pop_back();
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return testAccess (*pipes).getNumClientConnections() < PipeServer::maxClientConnections; }));
    EXPECT_TRUE (connect (late, "late"));
}

// A folder for the pipes that another user could reach (or owns) is not used, and the program says so.
TEST (PipeServerFolderTest, AFolderThatCannotBeUsedIsSaid)
{
    TempHome home;
    const auto folder = Paths::getRuntimeFolderLocation();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);

    PipeServer pipes;
    testing::internal::CaptureStderr();
    EXPECT_EQ (pipes.start(), 0);
    const auto said = testing::internal::GetCapturedStderr();
    EXPECT_NE (said.find ("ERROR: The pipe folder " + folder.getFullPathName().toStdString() + " cannot be used"),
               std::string::npos)
        << said;
}

TEST_F (PipeServerTest, ObjectsArePropertiesAreReadAndWrittenById)
{
    TestPipeClient client;
    ASSERT_TRUE (connect (client, "reader"));

    // FindChild and NumChildrenOfType walk the tree by object ids.
    auto reply = client.command (kPipeFindChild, ints ({ (juce::int32) root->GetObjectId(), 0, kMixer }));
    ASSERT_EQ (reply.status, kMxSuccess);
    EXPECT_EQ ((juce::uint32) PipeBytes::readInt (reply.first, 0), mixer->GetObjectId());
    EXPECT_EQ (reply.code, kPipeFindChild);

    reply = client.command (kPipeNumChildrenOfType, ints ({ kInput, (juce::int32) mixer->GetObjectId() }));
    EXPECT_EQ (PipeBytes::readInt (reply.first, 0), 2);

    // GetProperty: the id and the 1024-byte value.
    const auto inputId = (juce::int32) inputs[1]->GetObjectId();
    reply = client.command (kPipeGetProperty, ints ({ inputId, kPropFaderLevel }));
    ASSERT_EQ (reply.first.getSize(), 1028u);
    EXPECT_EQ (PipeBytes::readInt (reply.first, 0), kPropFaderLevel);
    EXPECT_FLOAT_EQ (CMxValueBuffer::GetFloat (static_cast<const char*> (reply.first.getData()) + 4), -10.0f);

    // SetProperty repeats its payload and answers the write's result.
    CMxValueBuffer value;
    CMxValueBuffer::PutFloat (value.data(), -3.5f);
    const auto request = withValue (ints ({ inputId, kPropFaderLevel }), value);
    reply = client.command (kPipeSetProperty, request);
    EXPECT_EQ (reply.status, kMxSuccess);
    EXPECT_TRUE (reply.first == request);
    EXPECT_FLOAT_EQ (inputs[1]->GetFloatValue (kPropFaderLevel), -3.5f);

    // A string without its NUL reaches the model cut and terminated; invalid bytes become U+FFFD.
    CMxValueBuffer name;
    std::memset (name.data(), 'n', kMxValueBufferSize);
    static_cast<char*> (name.data())[0] = (char) 0xff;
    EXPECT_EQ (client.command (kPipeSetProperty, withValue (ints ({ inputId, kPropName }), name)).status, kMxSuccess);
    EXPECT_EQ (inputs[1]->GetName(),
               juce::String (juce::CharPointer_UTF8 ("\xef\xbf\xbd")) + juce::String::repeatedString ("n", 1020));

    // A name list travels as the list block; its in-process address does not leave.
    reply = client.command (kPipeGetProperty, ints ({ 0, kPropSampleRateListGetNames }));
    ASSERT_EQ (reply.first.getSize(), 1028u);
    juce::MemoryBlock zeros;
    zeros.setSize (kMxValueBufferSize, true);
    EXPECT_EQ (juce::MemoryBlock (static_cast<const char*> (reply.first.getData()) + 4, kMxValueBufferSize), zeros);
    const std::string list ("\x20\0\0\0"
                            "44.1 kHz\0"
                            "44100\0"
                            "48 kHz\0"
                            "48000\0",
                            32);
    EXPECT_EQ (std::string (static_cast<const char*> (reply.second.getData()), reply.second.getSize()), list);

    // The description: 1028 zero bytes, then the text with its NUL.
    reply = client.command (kPipeGetPropertyDescription, ints ({ inputId, kPropMute }));
    EXPECT_EQ (reply.status, kMxSuccess);
    EXPECT_EQ (reply.first.getSize(), 1028u);
    const juce::String description (static_cast<const char*> (reply.second.getData()));
    EXPECT_EQ ((size_t) description.length() + 1, reply.second.getSize());
    EXPECT_EQ (juce::JSON::parse (description)["type"].toString(), "bool");
}

TEST_F (PipeServerTest, BadCommandsAreRefusedAndChangeNothing)
{
    TestPipeClient client;
    ASSERT_TRUE (connect (client, "refused"));
    const auto inputId = (juce::int32) inputs[0]->GetObjectId();
    CMxValueBuffer value;
    CMxValueBuffer::PutFloat (value.data(), 1.0f);
    auto shortRequest = withValue (ints ({ inputId, kPropFaderLevel }), value);
    shortRequest.setSize (1031);

    struct Case
    {
        const char* what;
        juce::int32 code;
        juce::MemoryBlock first;
        juce::int32 status;
    };

    const Case cases[] = {
        { "L1 1031", kPipeSetProperty, shortRequest, -5 },
        { "unknown object set", kPipeSetProperty, withValue (ints ({ 999999, kPropFaderLevel }), value),
          kMxErrNotFound },
        { "unknown object get", kPipeGetProperty, ints ({ 999999, kPropFaderLevel }), kMxErrNotFound },
        { "missing child", kPipeFindChild, ints ({ 0, 5, kMixer }), kMxErrNotFound },
        { "type out of range", kPipeFindChild, ints ({ 0, 0, 99 }), kMxErrNotFound },
        { "short find", kPipeFindChild, ints ({ 0, 0 }), -5 },
        { "pointer set", kPipeSetProperty, withValue (ints ({ inputId, kPropEffect1 }), value), kMxErrNotSupported },
        { "pointer get", kPipeGetProperty, ints ({ inputId, kPropEffect1 }), kMxErrNotSupported },
        { "pointer watch", kPipeAddPropertyChangeCallback, ints ({ inputId, kPropEffect1 }), kMxErrNotSupported },
        { "id out of range", kPipeGetProperty, ints ({ inputId, 216 }), kMxErrProperty },
        { "unknown code", 77, ints ({}), kMxErrNotSupported },
        { "notification code", kPipePropertyChangeNotification, ints ({ 1 }), kMxErrNotSupported },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto reply = client.command (c.code, c.first);
        EXPECT_EQ (reply.status, c.status);
        EXPECT_EQ (reply.code, c.code);
    }

    EXPECT_FLOAT_EQ (inputs[0]->GetFloatValue (kPropFaderLevel), -10.0f);
    EXPECT_TRUE (std::find (inputs[0]->applied.begin(), inputs[0]->applied.end(), kPropEffect1)
                 == inputs[0]->applied.end());

    // Frames of another kind are ignored: no answer comes.
    EXPECT_EQ (client.command (kPipeGetProperty, ints ({ inputId, kPropMute }), {}, kPipeNotification).status, kPipeOK);
    EXPECT_EQ (client.takeNotifications (1, 300).size(), 0u);
}

TEST_F (PipeServerTest, APostedCommandTravelsAsText)
{
    TestPipeClient client;
    ASSERT_TRUE (connect (client, "poster"));

    CMxValueBuffer command;
    CMxValueBuffer::PutString (command.data(), R"({"command": "mark", "text": "from the pipe"})");
    const auto reply = client.command (kPipeSetProperty, withValue (ints ({ 0, kPropCommands }), command));
    EXPECT_EQ (reply.status, kMxSuccess);
    EXPECT_EQ (root->marks, juce::StringArray ("from the pipe"));

    // Bytes that are no command text are refused by the command runner; nothing is read as an address.
    CMxValueBuffer::PutPointer (command.data(), root);
    EXPECT_EQ (client.command (kPipeSetProperty, withValue (ints ({ 0, kPropCommands }), command)).status,
               kMxErrCommand);
    EXPECT_EQ (root->marks.size(), 1);
}

// A pipe client is a peer like any other: it sets what the window or the rack offer, never what the program keeps
// for itself, and an application command is a value of its form. Each refusal is answered with its code, says why on
// the standard error and changes nothing.
TEST_F (PipeServerTest, APipeClientSetsOnlyWhatAPeerMay)
{
    TestPipeClient client;
    ASSERT_TRUE (connect (client, "gate"));

    CMxValueBuffer clearing, name, bareCommand, level;
    CMxValueBuffer::PutInt (clearing.data(), kMixerStateClearing);
    CMxValueBuffer::PutString (name.data(), "Elsewhere");
    CMxValueBuffer::PutInt64 (bareCommand.data(), 8452);
    CMxValueBuffer::PutFloat (level.data(), -6.0f);
    const auto inputId = (juce::int32) inputs[0]->GetObjectId();

    testing::internal::CaptureStderr();
    EXPECT_EQ (client.command (kPipeSetProperty, withValue (ints ({ 0, kPropMixerState }), clearing)).status,
               kMxErrNotSupported);
    EXPECT_EQ (client.command (kPipeSetProperty, withValue (ints ({ 0, kPropSessionGetName }), name)).status,
               kMxErrNotSupported);
    EXPECT_EQ (client.command (kPipeSetProperty, withValue (ints ({ 0, kPropAppCommand }), bareCommand)).status,
               kMxErrValueRejected);
    EXPECT_EQ (client.command (kPipeSetProperty, withValue (ints ({ inputId, kPropFaderLevel }), level)).status,
               kMxSuccess);
    const auto errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ (root->GetIntValue (kPropMixerState), kMixerStateRunning);
    EXPECT_EQ (root->GetStringValue (kPropSessionGetName), "");
    EXPECT_FLOAT_EQ (inputs[0]->GetFloatValue (kPropFaderLevel), -6.0f);

    for (const auto* line :
         { "ERROR: pipe gate: Unable to set kPropMixerState of object 0: MixerState cannot be set from outside: the "
           "program keeps it for itself\n",
           "ERROR: pipe gate: Unable to set kPropSessionGetName of object 0: SessionName cannot be set from outside: "
           "the program keeps it for itself\n",
           "ERROR: pipe gate: Unable to set kPropAppCommand of object 0: AppCommand 8452 names no command" })
        EXPECT_NE (errors.find (line), std::string::npos) << line << errors;
}

TEST_F (PipeServerTest, RegistrationsNotifyUntilRemoved)
{
    TestPipeClient client;
    ASSERT_TRUE (connect (client, "watcher"));
    const auto inputId = (juce::int32) inputs[0]->GetObjectId();

    auto reply = client.command (kPipeAddPropertyChangeCallback, ints ({ inputId, kPropFaderLevel }));
    ASSERT_EQ (reply.status, kMxSuccess);
    const auto token = PipeBytes::readInt64 (reply.first, 0);
    reply = client.command (kPipeAddObjectChangeCallback, ints ({ (juce::int32) mixer->GetObjectId() }));
    const auto objectToken = PipeBytes::readInt64 (reply.first, 0);
    EXPECT_NE (token, objectToken);

    // A change by the model, and one by the pipe, each notify with the new value.
    EXPECT_EQ (inputs[0]->SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);
    CMxValueBuffer value;
    CMxValueBuffer::PutFloat (value.data(), -2.0f);
    client.command (kPipeSetProperty, withValue (ints ({ inputId, kPropFaderLevel }), value));

    auto notes = client.takeNotifications (2);
    ASSERT_EQ (notes.size(), 2u);
    float expected[] = { -6.0f, -2.0f };

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ (notes[i].kind, kPipeNotification);
        EXPECT_EQ (notes[i].code, kPipePropertyChangeNotification);
        ASSERT_EQ (notes[i].first.getSize(), 1032u);
        EXPECT_EQ (PipeBytes::readInt (notes[i].first, 0), inputId);
        EXPECT_EQ (PipeBytes::readInt (notes[i].first, 4), kPropFaderLevel);
        EXPECT_FLOAT_EQ (CMxValueBuffer::GetFloat (static_cast<const char*> (notes[i].first.getData()) + 8),
                         expected[i]);
    }

    EXPECT_GT (notes[1].sequence, notes[0].sequence);

    // Children changing notify the object's registration.
    mixer->AddChild (new TestObject (kInput, {}, "Extra"));
    notes = client.takeNotifications (1);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].code, kPipeObjectChangeNotification);
    EXPECT_TRUE (notes[0].first == ints ({ (juce::int32) mixer->GetObjectId(), kObjectChildrenChanged }));

    // A token is honoured only with its own object and property, and only for the client that holds it.
    TestPipeClient other;
    ASSERT_TRUE (connect (other, "other"));
    juce::MemoryBlock removal = ints ({ inputId, kPropFaderLevel });
    PipeBytes::appendInt64 (removal, token);
    EXPECT_EQ (other.command (kPipeRemovePropertyChangeCallback, removal).status, kMxErrNotFound);

    juce::MemoryBlock wrongProperty = ints ({ inputId, kPropMute });
    PipeBytes::appendInt64 (wrongProperty, token);
    EXPECT_EQ (client.command (kPipeRemovePropertyChangeCallback, wrongProperty).status, kMxErrNotFound);

    reply = client.command (kPipeRemovePropertyChangeCallback, removal);
    EXPECT_EQ (reply.status, kMxSuccess);
    EXPECT_EQ (reply.first.getSize(), 1u);
    EXPECT_EQ (client.command (kPipeRemovePropertyChangeCallback, removal).status, kMxErrNotFound);

    juce::MemoryBlock objectRemoval = ints ({ (juce::int32) mixer->GetObjectId() });
    PipeBytes::appendInt64 (objectRemoval, objectToken);
    EXPECT_EQ (client.command (kPipeRemoveObjectChangeCallback, objectRemoval).status, kMxSuccess);

    EXPECT_EQ (inputs[0]->SetFloatValue (kPropFaderLevel, -1.0f, 0), kMxSuccess);
    mixer->AddChild (new TestObject (kInput, {}, "Another"));
    EXPECT_EQ (client.takeNotifications (1, 300).size(), 0u);
}

// A client's pipe ends with it: its FIFOs, its reading thread and its registrations go once it closed its ends.
TEST_F (PipeServerTest, AClientThatIsGoneLosesItsPipeAndRegistrations)
{
    const auto runtime = Paths::getRuntimeFolder();
    auto client = std::make_unique<TestPipeClient>();
    ASSERT_TRUE (connect (*client, "leaving"));
    const auto inputId = (juce::int32) inputs[1]->GetObjectId();
    const auto reply = client->command (kPipeAddPropertyChangeCallback, ints ({ inputId, kPropMute }));
    ASSERT_EQ (reply.status, kMxSuccess);
    auto* connection = testAccess (*pipes).getClientConnection (0);
    ASSERT_NE (PipeCallbackRegistration::find (connection, PipeBytes::readInt64 (reply.first, 0)), nullptr);
    ASSERT_TRUE (inputs[1]->HasPropertyChangeCallbacks (kPropMute));

    client.reset();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*pipes).getNumClientConnections() == 0; }));
    EXPECT_EQ (PipeCallbackRegistration::count (connection), 0);
    EXPECT_FALSE (inputs[1]->HasPropertyChangeCallbacks (kPropMute));
    EXPECT_FALSE (runtime.getChildFile ("leaving_in").exists());
    EXPECT_FALSE (runtime.getChildFile ("leaving_out").exists());

    // The same name connects again to a fresh pipe; deleting the server removes what is left.
    TestPipeClient again;
    ASSERT_TRUE (connect (again, "leaving"));
    EXPECT_EQ (testAccess (*pipes).getNumClientConnections(), 1);
    ASSERT_EQ (again.command (kPipeAddPropertyChangeCallback, ints ({ inputId, kPropMute })).status, kMxSuccess);
    EXPECT_EQ (inputs[1]->SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (again.takeNotifications (1).size(), 1u);
}

TEST_F (PipeServerTest, SessionsAreSavedAndLoadedAsText)
{
    TestPipeClient client;
    ASSERT_TRUE (connect (client, "sessions"));
    root->SetDirty (true);

    auto reply = client.command (kPipeSaveToSessionXml, {});
    EXPECT_EQ (reply.first.getSize(), 0u);
    const auto saved =
        juce::String::fromUTF8 (static_cast<const char*> (reply.second.getData()), (int) reply.second.getSize());
    EXPECT_TRUE (saved.startsWith (R"(<?xml version="1.0" encoding="UTF-8"?>)")) << saved;
    EXPECT_FALSE (saved.containsChar ('\n'));
    EXPECT_TRUE (saved.contains ("<mixer_tree"));

    // The text comes back with the mixer renamed; the session then counts as the external application's.
    const auto edited = saved.replace (">Mixer<", ">Renamed<");
    ASSERT_NE (edited, saved);
    reply = client.command (kPipeLoadFromSessionXml, {}, text (edited));
    EXPECT_EQ (reply.status, 0);
    EXPECT_EQ (reply.code, kPipeLoadFromSessionXml);
    EXPECT_EQ (mixer->GetName(), "Renamed");
    EXPECT_EQ (root->GetStringValue (kPropSessionGetName),
               Paths::getConfigFolder().getChildFile ("extAppSyncSession").getFullPathName());
    EXPECT_FALSE (MixerServer::IsSessionDirty());

    // Text that is no session tree loads nothing and is answered with a failure.
    for (const auto& bad :
         { juce::String ("<mixer_tree"), juce::String ("<other version=\"2\"><mixer_object/></other>"),
           juce::String ("<mixer_tree version=\"3\"><mixer_object/></mixer_tree>"),
           juce::String ("<mixer_tree>") + juce::String::repeatedString ("<a>", 200000) })
    {
        SCOPED_TRACE (bad.substring (0, 20));
        reply = client.command (kPipeLoadFromSessionXml, {}, text (bad));
        EXPECT_EQ (reply.code, kPipeLoadFromSessionXml);
        EXPECT_EQ (reply.status, kMxErrSession);
        EXPECT_FALSE (PipeSessionLoader::TestAccess::isWaiting());
        EXPECT_EQ (mixer->GetName(), "Renamed");
    }

    // A tree that parses but that the load refuses is answered with the load's failure and leaves the session as
    // it was.
    ScopedEngineServices::change (
        [] (EngineServices& services)
        {
            services.sessionTreeLoader = [] (juce::XmlElement&, uint64_t, bool, std::function<void (int)> loaded)
            { loaded (kMxErrSession); };
        });
    root->SetDirty (true);
    reply = client.command (kPipeLoadFromSessionXml, {}, text (edited));
    EXPECT_EQ (reply.code, kPipeLoadFromSessionXml);
    EXPECT_EQ (reply.status, kMxErrSession);
    EXPECT_TRUE (MixerServer::IsSessionDirty());
}

TEST_F (PipeServerTest, OfTwoSessionTextsInQuickSuccessionOnlyTheLaterIsLoaded)
{
    // The load refuses the later text, which also stands for the earlier one it replaced.
    juce::StringArray loaded;
    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            services.sessionTreeLoader =
                [&] (const juce::XmlElement& tree, uint64_t, bool, std::function<void (int)> done)
            {
                loaded.add (tree.getStringAttribute ("which"));
                done (kMxErrSession);
            };
        });

    TestPipeClient first, second;
    ASSERT_TRUE (connect (first, "first"));
    ASSERT_TRUE (connect (second, "second"));

    const auto sendLoad = [] (TestPipeClient& client, const char* which)
    {
        return std::async (std::launch::async,
                           [&client, which]
                           {
                               const auto payload = text (juce::String ("<mixer_tree version=\"2\" which=\"") + which
                                                          + "\"><mixer_object/></mixer_tree>");
                               PipeFrame response;
                               const auto sent = client.send (kPipeCommand, kPipeLoadFromSessionXml, payload.getData(),
                                                              0, (juce::int32) payload.getSize(), 0, 0, &response);
                               return sent == kPipeOK ? response.status : sent;
                           });
    };

    // The first text waits for the message thread, which is busy here; the second replaces it meanwhile. An open
    // prompt then holds both loads back until both texts have asked for theirs.
    auto firstDone = sendLoad (first, "first");
    const auto until = juce::Time::getMillisecondCounter() + 5000;

    while (! PipeSessionLoader::TestAccess::isWaiting() && juce::Time::getMillisecondCounter() < until)
        juce::Thread::sleep (1);

    ASSERT_TRUE (PipeSessionLoader::TestAccess::isWaiting());
    auto secondDone = sendLoad (second, "second");
    const auto busy = PromptService::get().showProgress ("Busy", {}, {});
    ASSERT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 2; }));
    ASSERT_NE (busy.lock(), nullptr);
    busy.lock()->finish();

    const auto answered = [] (std::future<int>& done)
    { return done.wait_for (std::chrono::seconds (0)) == std::future_status::ready; };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return answered (firstDone) && answered (secondDone); }));
    EXPECT_EQ (loaded, juce::StringArray ("second"));
    EXPECT_EQ (firstDone.get(), kMxErrSession);
    EXPECT_EQ (secondDone.get(), kMxErrSession);
}

// A pipe whose reading thread cannot start (the process at its task limit) is refused; the program, the control
// pipe and the other pipes go on, and the same request succeeds once threads are to be had again.
TEST_F (PipeServerTest, APipeThatGetsNoThreadIsRefusedAndTheOthersGoOn)
{
    struct ThreadlessConnection : PipeServerConnection
    {
        std::thread startReaderThread (std::function<void()>) override
        {
            throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
        }
    };

    struct StarvedServer : PipeServer
    {
        std::unique_ptr<PipeServerConnection> makeClientConnection() override
        {
            return threadsRunOut ? std::make_unique<ThreadlessConnection>() : PipeServer::makeClientConnection();
        }

        bool threadsRunOut = false;
    };

    pipes.reset();
    auto server = std::make_unique<StarvedServer>();
    auto& starved = *server;
    pipes = std::move (server);
    pipes->start();

    TestPipeClient before;
    ASSERT_TRUE (connect (before, "before"));

    starved.threadsRunOut = true;
    {
        TestPipeClient control;
        ASSERT_EQ (control.connectToPipe (PipeServer::controlPipeName, 2000), kPipeOK);
        EXPECT_EQ (control.command (kPipeRequestCommunicationPipe, text ("starved")).status, kPipeFailedToCreatePipe);
    }

    EXPECT_EQ (testAccess (*pipes).getNumClientConnections(), 1);
    EXPECT_FALSE (Paths::getRuntimeFolder().getChildFile ("starved_in").exists());
    EXPECT_EQ (PipeBytes::readInt (before.command (kPipeNumChildrenOfType, ints ({ kMixer, 0 })).first, 0), 1);

    starved.threadsRunOut = false;
    TestPipeClient after;
    ASSERT_TRUE (connect (after, "starved"));
    EXPECT_EQ (PipeBytes::readInt (after.command (kPipeNumChildrenOfType, ints ({ kMixer, 0 })).first, 0), 1);
}

TEST_F (PipeServerTest, APeerBreakingTheFramingIsDisconnected)
{
    TestPipeClient client;
    ASSERT_TRUE (connect (client, "rude"));

    // A message whose header is not the protocol's: the pipe ends, and the client asks for a new one.
    const auto inFile = Paths::getRuntimeFolder().getChildFile ("rude_in");
    const int writer = ::open (inFile.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE (writer, 0);
    const auto garbage = ints ({ 0x12345678, 4, 0 });
    ASSERT_EQ (::write (writer, garbage.getData(), garbage.getSize()), (ssize_t) garbage.getSize());
    ::close (writer);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*pipes).getNumClientConnections() == 0; }));
    EXPECT_FALSE (inFile.exists());
    client.command (kPipeNumChildrenOfType, ints ({ kMixer, 0 }));
    EXPECT_NE (client.sendStatus, kPipeOK);

    TestPipeClient fresh;
    ASSERT_TRUE (connect (fresh, "rude"));
    EXPECT_EQ (PipeBytes::readInt (fresh.command (kPipeNumChildrenOfType, ints ({ kMixer, 0 })).first, 0), 1);
}

TEST_F (PipeServerTest, DeletingTheServerReleasesAClientWaitingForTheMessageThread)
{
    TestPipeClient client, other;
    ASSERT_TRUE (connect (client, "waiting"));
    ASSERT_TRUE (connect (other, "other"));
    const auto runtime = Paths::getRuntimeFolder();

    // The command's reading thread hands its work to the message thread and waits for it. An open prompt holds a
    // posted command back in the model's queue; another client's commands are answered meanwhile. Once the post is
    // queued, the server is deleted instead of running it.
    auto exchange =
        std::async (std::launch::async,
                    [&client]
                    {
                        CMxValueBuffer command;
                        CMxValueBuffer::PutString (command.data(), R"({"command": "mark", "text": "held"})");
                        const auto request = withValue (ints ({ 0, kPropCommands }), command);
                        return client.send (kPipeCommand, kPipeSetProperty, request.getData(),
                                            (juce::int32) request.getSize(), 0, 0, 0);
                    });
    const auto busy = PromptService::get().showProgress ("Busy", {}, {});
    ASSERT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 1; }));
    EXPECT_NE (exchange.wait_for (std::chrono::seconds (0)), std::future_status::ready);

    const auto inputId = (juce::int32) inputs[0]->GetObjectId();
    CMxValueBuffer level;
    CMxValueBuffer::PutFloat (level.data(), -3.0f);
    EXPECT_EQ (other.command (kPipeSetProperty, withValue (ints ({ inputId, kPropFaderLevel }), level)).status,
               kMxSuccess);
    EXPECT_EQ (inputs[0]->GetFloatValue (kPropFaderLevel), -3.0f);
    EXPECT_EQ (PipeBytes::readInt (other.command (kPipeNumChildrenOfType, ints ({ kMixer, 0 })).first, 0), 1);
    EXPECT_TRUE (root->marks.isEmpty());
    pipes.reset();

    EXPECT_EQ (exchange.wait_for (std::chrono::seconds (5)), std::future_status::ready);
    EXPECT_EQ (exchange.get(), kPipeNotOpen);
    EXPECT_FALSE (runtime.getChildFile ("waiting_in").exists());
    EXPECT_FALSE (runtime.getChildFile ("QXPipeServerControlConnection_in").exists());

    // The held-back work is let go with its pipe and never runs.
    EXPECT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 0; }));
    ASSERT_NE (busy.lock(), nullptr);
    busy.lock()->finish();
    pumpPendingMessages();
    EXPECT_TRUE (root->marks.isEmpty());
}

TEST_F (PipeServerTest, AClientThatStopsReadingNeitherBlocksNorKeepsItsNotifications)
{
    // A peer that registers and then never reads its pipe.
    ASSERT_TRUE (requestPipe ("stalled"));
    const auto runtime = Paths::getRuntimeFolder();
    const int reading =
        ::open (runtime.getChildFile ("stalled_out").getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    const int writing =
        ::open (runtime.getChildFile ("stalled_in").getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE (reading, 0);
    ASSERT_GE (writing, 0);

    PipeFrame registration;
    registration.kind = kPipeCommand;
    registration.code = kPipeAddPropertyChangeCallback;
    registration.first = ints ({ (juce::int32) inputs[0]->GetObjectId(), kPropFaderLevel });
    const auto frame = registration.encode();
    auto message = ints ({ (juce::int32) PipeConnection::magicNumber, (juce::int32) frame.getSize() });
    message.append (frame.getData(), frame.getSize());
    ASSERT_EQ (::write (writing, message.getData(), message.getSize()), (ssize_t) message.getSize());

    auto* connection = testAccess (*pipes).getClientConnection (0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return PipeCallbackRegistration::count (connection) == 1; }));

    // Far more notifications than the pipe and the queue hold: no change waits for the peer (a write that waited
    // would wait for ever, and the test with it), and the peer is dropped once the queue is full: its pipe ends and
    // its registration goes.
    for (int i = 0; i < 20000; ++i)
        EXPECT_EQ (inputs[0]->SetFloatValue (kPropFaderLevel, (i % 2 == 0) ? -20.0f : -30.0f, 0), kMxSuccess);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return testAccess (*pipes).getNumClientConnections() == 0; }));
    EXPECT_EQ (PipeCallbackRegistration::count (connection), 0);
    EXPECT_FALSE (inputs[0]->HasPropertyChangeCallbacks (kPropFaderLevel));

    // The response with the token is still the first thing in the old pipe.
    char response[8 + 26 + 8];
    ASSERT_EQ (::read (reading, response, sizeof (response)), (ssize_t) sizeof (response));
    EXPECT_EQ (PipeBytes::readInt (juce::MemoryBlock (response + 8 + 9, 4), 0), kPipeAddPropertyChangeCallback);
    ::close (reading);
    ::close (writing);
}
