/*
 * Answers a desk's binary requests: each message is copied, turned to host byte order and handed
 * by its id to a handler that checks its size. An upload writes the session into a buffer on
 * request and sends that same buffer when the desk asks for the data. A download gathers blocks up
 * to the announced size, checks them and starts a session load that may finish much later. Answers
 * that must not overtake such a load wait in a queue. The room set aside and the input counted as
 * held pass from the download to the load, and a timer ends a download that stalls.
 */
#include "HrmS_Server_Connection.h"

#include "remote/servers/HrmS_Server.h"
#include "remote/servers/Ntwk_CRC32.h"
#include "remote/network/Ntwk_Log.h"
#include "remote/network/Ntwk_LogView.h"
#include "platform/text/StringFromUTF8.h"
#include "remote/network/Ntwk_Timing.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// Reads four bytes as a native integer, so the value means something only while the message is in
// host order. Bytes past the end of the block read as zero, which is why handlers check the size
// before they trust a field.
juce::uint32 readField (const juce::MemoryBlock& message, size_t offset)
{
    juce::uint32 value = 0;
    message.copyTo (&value, (int) offset, sizeof (value));
    return value;
}

// The number of 32-bit fields after the id that a message of this id has in its fixed part.
int numFields (juce::uint32 id)
{
    switch (id)
    {
        case kHrmSDownloadRequest: return 3;

        // A status response has text after these two fields; it is not counted, since text must
        // keep its byte order.
        case kHrmSHelloRequest:
        case kHrmSStatusResponse:
        case kHrmSUploadResponse:
        case kHrmSUploadEnd:
        case kHrmSDownloadEndResponse: return 2;

        case kHrmSHelloResponse:
        case kHrmSUploadRequest:
        case kHrmSUploadData:
        case kHrmSUploadEndResponse:
        case kHrmSAbort:
        case kHrmSServerAbort:
        case kHrmSDownloadEnd: return 1;

        // Messages that are only an id end here, and so do the data blocks: what follows their id
        // is session text, which swapping would scramble. An unknown id also has nothing but the
        // id itself turned.
        default: return 0;
    }
}

// Describes a message for the trace only; the byte swapping goes by numFields, so a message that
// gains a field needs a change in both places.
struct MessageLayout
{
    const char* name;
    std::initializer_list<const char*> fields;
};

// The trace names of the messages and of their fields, by id; null names an id that has no message.
const MessageLayout* layoutOf (juce::uint32 id)
{
    // A row's position is its message id, so rows cannot be moved or dropped. The null row holds
    // the place of id 17 and thereby keeps DownloadEnd at 18.
    static const MessageLayout layouts[] = {
        { "HelloRequest", { "mVersion", "mDeskType" } },
        { "HelloResponse", { "mVersion" } },
        { "StatusRequest", {} },
        { "StatusResponse", { "mStatus", "mSize", "mUTF8" } },
        { "UploadRequest", { "mSelector" } },
        { "UploadResponse", { "mSize", "mChecksum" } },
        { "UploadData", { "mSelector" } },
        { "DataBlock", {} },
        { "UploadEnd", { "mSelector", "mStatus" } },
        { "UploadEndResponse", { "mSelector" } },
        { "Goodbye", {} },
        { "GoodbyeResponse", {} },
        { "Abort", { "mStatus" } },
        { "ServerAbort", { "mStatus" } },
        { "DownloadRequest", { "mSelector", "mSize", "mChecksum" } },
        { "DownloadResponse", {} },
        { "DataBlock", {} },
        { nullptr, {} },
        { "DownloadEnd", { "mSelector" } },
        { "DownloadEndResponse", { "mSelector", "mStatus" } },
    };

    // The bound is tested first, so an id of 20 or more does not read past the table.
    return id < std::size (layouts) && layouts[id].name != nullptr ? &layouts[id] : nullptr;
}

// Checks a message of a fixed size, tracing the failures with the texts the desk's log readers know.
bool hasSize (const juce::MemoryBlock& message, size_t expected, const char* handler, const char* structName)
{
    // The expected size includes the id: a message with two fields has 4 + 2 * 4 = 12 bytes. The
    // match must be exact, so longer messages are turned down like shorter ones. A null structName
    // selects the text without sizes.
    if (message.isEmpty())
    {
        Ntwk_Log ("HrmS_Server_Connection::%s() ERROR: NULL data\n", handler);
        return false;
    }

    if (message.getSize() == expected)
        return true;

    if (structName == nullptr)
        Ntwk_Log ("HrmS_Server_Connection::%s() ERROR: Size did not match\n", handler);
    else
        Ntwk_Log ("HrmS_Server_Connection::%s() ERROR: Size of %s did not match.  Expected = %d, Actual = %d\n",
                  handler, structName, (int) expected, (int) message.getSize());

    return false;
}
} // namespace

HrmS_Server_Connection::HrmS_Server_Connection (HrmS_Server& owner)
    : Ntwk_Socket (owner, nullptr)
    , server (owner)
{
    // Runs for the whole life of the connection; the ticks count only while a download is under
    // way.
    startTimer (requestTimerID, Ntwk_Timing::get().deskRequestTickMs);
}

HrmS_Server_Connection::~HrmS_Server_Connection()
{
    stopTimer (requestTimerID);
    endDownload();
    // Gives back the room of the loads that have not reported yet. Their completions find the
    // connection deleted and return before releasing anything, so nothing is given back twice.
    releaseLoading (loading);
}

//==============================================================================
void HrmS_Server_Connection::swapMessage (juce::MemoryBlock& message, bool received)
{
    if (message.getSize() < 4)
        return;

    auto* bytes = static_cast<char*> (message.getData());
    auto turn = [bytes] (size_t offset)
    {
        juce::uint32 value;
        std::memcpy (&value, bytes + offset, sizeof (value));
        value = juce::ByteOrder::swapIfLittleEndian (value);
        std::memcpy (bytes + offset, &value, sizeof (value));
    };

    // The number of fields depends on the id in host order, which a message being sent has before
    // the turn and a received one after it. Id 14 arrives as the bytes 0, 0, 0, 14, which a
    // little-endian machine reads as 0x0E000000 until they are turned.
    const auto idBefore = readField (message, 0);
    turn (0);
    const auto hostId = received ? readField (message, 0) : idBefore;

    // A field that is cut off by the end of the message stays as it is: of the three fields of a
    // download request only 10 bytes long, just the one at offset 4 is turned.
    for (int field = 1; field <= numFields (hostId); ++field)
        if ((size_t) (4 * field + 4) <= message.getSize())
            turn ((size_t) (4 * field));
}

// Needs the message in host order, so it is called after the swap on receiving and before it on
// sending. Fields the message is too short for are left out.
juce::String HrmS_Server_Connection::describeMessage (const juce::MemoryBlock& message)
{
    if (message.getSize() < 4)
        return "Unknown";

    const auto id = readField (message, 0);
    const auto* layout = layoutOf (id);

    if (layout == nullptr)
        return "Unknown";

    juce::StringArray fields;
    size_t offset = 4;

    for (const auto* field : layout->fields)
    {
        const juce::String name (field);

        // Text runs to its NUL or to the end of the message and has no fixed width, so it can only
        // be the last field.
        if (name == "mUTF8")
        {
            const auto* text = static_cast<const char*> (message.getData()) + offset;
            const auto available = message.getSize() > offset ? message.getSize() - offset : 0;
            const auto length = (size_t) (std::find (text, text + available, '\0') - text);
            fields.add (name + " = \"" + StringFromUTF8 (text, length) + "\"");
            break;
        }

        if (offset + 4 > message.getSize())
            break;

        const auto value = readField (message, offset);
        fields.add (name + " = "
                    + (name == "mChecksum" ? "0x" + juce::String::toHexString ((juce::int64) value).toUpperCase()
                                           : juce::String (value)));
        offset += 4;
    }

    if (fields.isEmpty())
        return layout->name;

    return juce::String (layout->name) + ": " + fields.joinIntoString (", ");
}

//==============================================================================
void HrmS_Server_Connection::sendDeskMessage (juce::MemoryBlock message)
{
    const bool tracing = Ntwk_LogView::anyViewExists();

    if (tracing)
        Ntwk_Log ("TX - %s", describeMessage (message).toRawUTF8());

    // Works in place on this method's own copy. The readable trace therefore has to come before
    // it, while the byte trace below shows the order that goes out on the wire, up to 100 bytes.
    swapMessage (message, false);

    if (tracing)
    {
        juce::String bytes;
        const auto* data = static_cast<const juce::uint8*> (message.getData());

        for (size_t i = 0; i < std::min<size_t> (message.getSize(), 100); ++i)
            bytes << " " << (int) data[i];

        const auto host = getHostName();

        if (host.isEmpty())
            Ntwk_Log ("TX:%s", bytes.toRawUTF8());
        else
            Ntwk_Log ("TX(%s):%s", host.toRawUTF8(), bytes.toRawUTF8());
    }

    sendMessage (message);
}

// Takes host-order values, the id first. The number of values after it must agree with numFields
// for that id, or the surplus would go out without being turned.
void HrmS_Server_Connection::sendFields (std::initializer_list<juce::uint32> fields)
{
    juce::MemoryBlock message;

    for (const auto field : fields)
        message.append (&field, sizeof (field));

    sendDeskMessage (std::move (message));
}

void HrmS_Server_Connection::sendServerAbort()
{
    sendFields ({ kHrmSServerAbort, 0 });
}

//==============================================================================
void HrmS_Server_Connection::messageReceived (const juce::MemoryBlock& received)
{
    if (received.isEmpty())
        return;

    // The swap changes the bytes in place and the received block is const, hence the copy.
    juce::MemoryBlock message (received);
    swapMessage (message, true);

    if (Ntwk_LogView::anyViewExists())
        Ntwk_Log ("RX - %s", describeMessage (message).toRawUTF8());

    // A message too short to hold an id gets a value that no case matches, and ends in the default
    // branch.
    const auto id = message.getSize() >= 4 ? readField (message, 0) : ~0u;

    switch (id)
    {
        case kHrmSHelloRequest: receive_HelloRequest (message); break;
        case kHrmSStatusRequest: receive_StatusRequest (message); break;
        case kHrmSUploadRequest: receive_UploadRequest (message); break;
        case kHrmSUploadData: receive_UploadData (message); break;
        case kHrmSUploadEnd: receive_UploadEnd (message); break;
        case kHrmSGoodbye: receive_Goodbye (message); break;
        case kHrmSAbort: receive_Abort (message); break;
        case kHrmSDownloadRequest: receive_DownloadRequest (message); break;
        case kHrmSDownloadDataBlock: receive_DataBlock (message); break;
        case kHrmSDownloadEnd: receive_DownloadEnd (message); break;

        default:
            Ntwk_Log ("HrmS_Server_Connection::messageReceived() ERROR: Unhandled Message ID = %d\n", (int) id);
            break;
    }
}

void HrmS_Server_Connection::receive_HelloRequest (const juce::MemoryBlock& message)
{
    if (hasSize (message, 12, "receive_HelloRequest", "SHelloRequest"))
        sendFields ({ kHrmSHelloResponse, 0 });
}

void HrmS_Server_Connection::receive_StatusRequest (const juce::MemoryBlock& message)
{
    if (! hasSize (message, 4, "receive_StatusRequest", "SStatusRequest"))
        return;

    static const char ready[] = "Ready";
    juce::MemoryBlock answer;

    // The length counts the NUL: "Ready" takes 6 bytes, so the answer is 12 + 6 = 18 bytes long.
    for (const juce::uint32 field : { (juce::uint32) kHrmSStatusResponse, 0u, (juce::uint32) sizeof (ready) })
        answer.append (&field, sizeof (field));

    answer.append (ready, sizeof (ready));
    sendDeskMessage (std::move (answer));
}

void HrmS_Server_Connection::receive_UploadRequest (const juce::MemoryBlock& message)
{
    if (! hasSize (message, 8, "receive_UploadRequest", "SUploadRequest"))
        return;

    // Fills the buffer anew for each request. A failure leaves it empty, so data asked for
    // afterwards is not sent.
    if (! HrmS_Server::getSessionData (uploadBuffer))
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_UploadRequest() ERROR: Unable to get the session data\n");
        sendServerAbort();
        return;
    }

    // Size and checksum describe the buffer that receive_UploadData sends later, not the live
    // session, so they still match when the mix changes in between.
    sendFields ({ kHrmSUploadResponse, (juce::uint32) uploadBuffer.getSize(),
                  Ntwk_CRC32 (uploadBuffer.getData(), uploadBuffer.getSize()) });
}

void HrmS_Server_Connection::receive_UploadData (const juce::MemoryBlock& message)
{
    if (! hasSize (message, 8, "receive_UploadData", nullptr))
        return;

    Ntwk_Log ("HrmS_Server_Connection::receive_UploadData()\n");

    if (uploadBuffer.isEmpty())
        return;

    // The whole session goes out as a single block behind the id.
    const juce::uint32 id = kHrmSUploadDataBlock;
    juce::MemoryBlock block (&id, sizeof (id));
    block.append (uploadBuffer.getData(), uploadBuffer.getSize());
    sendDeskMessage (std::move (block));
}

void HrmS_Server_Connection::receive_UploadEnd (const juce::MemoryBlock& message)
{
    if (hasSize (message, 12, "receive_UploadEnd", "SUploadEnd"))
        sendFields ({ kHrmSUploadEndResponse, 0 });
}

void HrmS_Server_Connection::receive_Goodbye (const juce::MemoryBlock& message)
{
    // The connection stays open; the desk closes it.
    if (hasSize (message, 4, "receive_Goodbye", "SGoodbye"))
        sendFields ({ kHrmSGoodbyeResponse });
}

void HrmS_Server_Connection::receive_Abort (const juce::MemoryBlock& message)
{
    hasSize (message, 8, "receive_Abort", "SAbort");
}

//==============================================================================
void HrmS_Server_Connection::receive_DownloadRequest (const juce::MemoryBlock& message)
{
    if (! hasSize (message, 16, "receive_DownloadRequest", "SDownloadRequest"))
        return;

    // The size is the second field: the id is at 0, the selector at 4, the size at 8 and the
    // checksum at 12.
    const auto size = readField (message, 8);
    // A new request replaces a download under way, even if it is then refused. The old room goes
    // back first, so that it does not count against the new request. Loads already started keep
    // theirs.
    endDownload();

    if (size > maxDownloadSize)
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_DownloadRequest() ERROR: Size %u is over the limit of %u\n", size,
                  maxDownloadSize);
        sendServerAbort();
        return;
    }

    if (! server.reserveDownload (size))
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_DownloadRequest() ERROR: Size %u would take the downloads in "
                  "progress over %u bytes\n",
                  size, (unsigned) HrmS_Server::maxDownloadBytesInProgress);
        sendServerAbort();
        return;
    }

    // Recorded only once the server has granted the room, since endDownload gives back exactly
    // this figure.
    reservedBytes = size;

    expectedSize = size;
    expectedChecksum = readField (message, 12);
    requestState = kDownloadRequested;
    sendFields ({ kHrmSDownloadResponse });
}

void HrmS_Server_Connection::receive_DataBlock (const juce::MemoryBlock& message)
{
    if (message.isEmpty())
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_DataBlock() ERROR: NULL data\n");
        return;
    }

    if (message.getSize() < 4)
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_DataBlock() ERROR: Size too small\n");
        endDownload();
        return;
    }

    const auto dataSize = message.getSize() - 4;
    Ntwk_Log ("HrmS_Server_Connection::receive_DataBlock(): mSize=%d mAddress=%d\n", (int) dataSize,
              (int) downloadBuffer.getSize());

    // Blocks that still arrive after a download has failed or timed out end here, dropped without
    // an answer.
    if (requestState == kIdle)
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_DataBlock() ERROR: No download was requested\n");
        return;
    }

    // Data past the announced size is over the desk's own limit.
    if (dataSize > expectedSize - downloadBuffer.getSize())
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_DataBlock() ERROR: More data than the %u bytes announced\n",
                  expectedSize);
        // Connections that close are deleted, so nothing of this object is used after
        // connectionLost.
        endDownload();
        disconnect();
        connectionLost();
        return;
    }

    downloadBuffer.append (static_cast<const char*> (message.getData()) + 4, dataSize);
    // Counted twice on purpose: once with the socket's held input, and once in downloadHeld, so
    // that the same amount can be taken off later.
    changeInputHeld ((std::ptrdiff_t) dataSize);
    downloadHeld += dataSize;
    // Restarting the count makes the timeout measure the silence since the last block, not the
    // length of the whole download.
    ticks = 0;

    if (downloadBuffer.getSize() < expectedSize)
    {
        requestState = kReceivingDownload;
        return;
    }

    Ntwk_Log ("HrmS_Server_Connection::receive_DataBlock(): Recieved entire data block.\n");
    // Set before the check and the load, so the timer leaves a waiting load alone and a
    // DownloadEnd arriving meanwhile does not take the download for one cut short.
    requestState = kIdle;
    const auto actual = Ntwk_CRC32 (downloadBuffer.getData(), downloadBuffer.getSize());

    if (actual != expectedChecksum)
    {
        Ntwk_Log ("  ERROR: CheckSum Exp = 0x%08X Act = 0x%08X did not match\n", expectedChecksum, actual);
        endDownload();
        sendServerAbort();
        return;
    }

    Ntwk_Log ("  CheckSum Exp=0x%08X Act=0x%08X matched\n", expectedChecksum, actual);
    const auto received = std::move (downloadBuffer);
    downloadBuffer.reset();

    // The load may wait for the user's answer, during which the server may close this connection, and the desk may
    // end the download or start another: the download keeps its room until the load has run, and its answer takes
    // its place among the answers owed.
    if (keepsTooManyAnswers())
        return;

    // Exchanging with zero moves the amounts to the load, so a later endDownload gives back
    // nothing of it. The amounts are added to the totals because several loads may be waiting at
    // once.
    const Download download { std::exchange (reservedBytes, 0), std::exchange (downloadHeld, 0) };
    loading.reservedBytes += download.reservedBytes;
    loading.held += download.held;
    // Reserves this load's place in the queue. The iterator is used when the load reports, so the
    // container must keep it valid while entries are added behind it and taken off ahead of it.
    // The entry itself stays, as sendOwedAnswers stops at a loading one.
    const auto answer = owedAnswers.insert (owedAnswers.end(), OwedAnswer::loading);
    const DeletionGuard guard (*this);
    // The completion may run before this call returns, as it does when the text cannot be parsed.
    // The totals, the queue entry and the guard therefore have to be in place beforehand.
    HrmS_Server::setSessionData (received, "the desk download from " + getConnectedHostName(),
                                 [this, guard, download, answer] (bool applied)
                                 {
                                     // Comes before any use of the members: the load may outlast
                                     // the connection, whose destructor has then given back the
                                     // room.
                                     if (guard.connectionWasDeleted())
                                         return;

                                     releaseLoading (download);

                                     if (! applied)
                                         Ntwk_Log ("HrmS_Server_Connection::receive_DataBlock() ERROR: Unable to "
                                                   "set the session data\n");

                                     *answer = applied ? OwedAnswer::none : OwedAnswer::serverAbort;
                                     // A load that succeeded sends nothing of its own; it only
                                     // stops holding up the answers behind it.
                                     sendOwedAnswers();
                                 });
}

void HrmS_Server_Connection::receive_DownloadEnd (const juce::MemoryBlock& message)
{
    if (! hasSize (message, 8, "receive_DownloadEnd", "SDownloadEnd") || keepsTooManyAnswers())
        return;

    // A download still under way ends short of its announced size: a failure, reported as the others are. A failed
    // download was answered with ServerAbort (this one here, the others at their last block or their request);
    // the desk waits for this answer whatever became of the data. A download whose load still waits is answered
    // once it has run, so the desk hears how it went before this answer.
    if (requestState != kIdle)
    {
        Ntwk_Log ("HrmS_Server_Connection::receive_DownloadEnd() ERROR: The download ended after %u of the %u bytes "
                  "announced\n",
                  (unsigned) downloadBuffer.getSize(), expectedSize);
        owedAnswers.push_back (OwedAnswer::serverAbort);
    }

    endDownload();
    owedAnswers.push_back (OwedAnswer::downloadEnd);
    sendOwedAnswers();
}

// Asked before an answer is queued. On true the desk has been disconnected and the caller must
// return at once. The queue grows only behind a load that has not reported, since otherwise
// sendOwedAnswers empties it.
bool HrmS_Server_Connection::keepsTooManyAnswers()
{
    if (owedAnswers.size() < maxOwedAnswers)
        return false;

    Ntwk_Log ("HrmS_Server_Connection ERROR: %d answers wait for a session load; the desk is disconnected\n",
              (int) owedAnswers.size());
    endDownload();
    disconnect();
    connectionLost();
    return true;
}

// Sends from the front up to the first load still waiting, which keeps the answers in the order of
// the requests. With loading and downloadEnd queued nothing goes out; if the load then fails, the
// desk gets ServerAbort followed by DownloadEndResponse.
void HrmS_Server_Connection::sendOwedAnswers()
{
    while (! owedAnswers.empty() && owedAnswers.front() != OwedAnswer::loading)
    {
        const auto answer = owedAnswers.front();
        // Taken off before its message is sent, so a call arriving during the send would not send
        // it again.
        owedAnswers.pop_front();

        if (answer == OwedAnswer::serverAbort)
            sendServerAbort();
        else if (answer == OwedAnswer::downloadEnd)
            sendFields ({ kHrmSDownloadEndResponse, 0, 0 });
    }
}

// Returns to idle and gives back what the current download holds, leaving the upload buffer and
// the waiting loads alone. The amounts are zeroed as they are read, so a second call gives back
// nothing more.
void HrmS_Server_Connection::endDownload()
{
    requestState = kIdle;
    ticks = 0;
    downloadBuffer.reset();
    server.releaseDownload (std::exchange (reservedBytes, 0));
    // The cast comes before the minus, because negating an unsigned size would wrap to a huge
    // positive number.
    changeInputHeld (-(std::ptrdiff_t) std::exchange (downloadHeld, 0));
}

// Takes its argument by value, so the destructor can pass the totals themselves: the copy keeps
// its amounts while the totals drop to zero.
void HrmS_Server_Connection::releaseLoading (Download download)
{
    loading.reservedBytes -= download.reservedBytes;
    loading.held -= download.held;
    server.releaseDownload (download.reservedBytes);
    changeInputHeld (-(std::ptrdiff_t) download.held);
}

//==============================================================================
void HrmS_Server_Connection::timerCallback (int timerID)
{
    // Other timer ids belong to the base class and must reach it.
    if (timerID != requestTimerID)
    {
        Ntwk_Socket::timerCallback (timerID);
        return;
    }

    if (requestState == kIdle)
        return;

    // The timer is not restarted with a download, so the first tick may come at once: with a limit
    // of 5 ticks, the timeout would fall between 4 and 5 intervals after the last block or the
    // request.
    if (++ticks >= requestTimeoutTicks)
    {
        Ntwk_Log ("HrmS_Server_Connection::timerCallback() ERROR: Request timed out\n");
        endDownload();
    }
}
