#pragma once

#include "remote/network/Ntwk_Socket.h"

#include <list>

class HrmS_Server;

/** The ids of the desk messages (the first 32-bit field of each); even ids come from the desk, odd ones are
    the server's answers. */
enum HrmS_MessageID : juce::uint32
{
    kHrmSHelloRequest = 0,
    kHrmSHelloResponse = 1,
    kHrmSStatusRequest = 2,
    kHrmSStatusResponse = 3,
    kHrmSUploadRequest = 4,
    kHrmSUploadResponse = 5,
    kHrmSUploadData = 6,
    kHrmSUploadDataBlock = 7,
    kHrmSUploadEnd = 8,
    kHrmSUploadEndResponse = 9,
    kHrmSGoodbye = 10,
    kHrmSGoodbyeResponse = 11,
    kHrmSAbort = 12,
    kHrmSServerAbort = 13,
    kHrmSDownloadRequest = 14,
    kHrmSDownloadResponse = 15,
    kHrmSDownloadDataBlock = 16,
    kHrmSDownloadEnd = 18,
    kHrmSDownloadEndResponse = 19
};

/** One desk's connection to the desk session server.

    Every message is a frame of 32-bit big-endian fields, the first being the message id; the desk asks and the
    connection answers. An upload hands the desk the current session in one data block with its size and CRC-32;
    a download gathers the desk's data blocks up to the announced size and, when the CRC-32 matches, applies the
    session. A failed download (wrong checksum, a text that does not load, too little data, a time-out) is
    answered with the server's abort message, also at the end of the download, never with success. A load that
    waits (for the user's answer) holds back the answers to the desk's later messages that end a download, so the
    desk hears how its download went, once, before it hears the download ended; a desk that has more than
    maxOwedAnswers held back is disconnected. Data is taken
    only inside a download and never beyond its announced size (at most 64 MiB); a desk that sends more is
    disconnected. What a download holds counts on the network's shared budget of input (Ntwk_MemoryBudget). A download is refused with the abort message when the downloads in progress on every desk
    connection would together announce more than the server allows. A download waiting for data goes idle after four ticks of its request timer (every 4 s).
    Traces go to the network log. Message thread only.
*/
class HrmS_Server_Connection : public Ntwk_Socket
{
public:
    /** Where a download stands. */
    enum RequestState
    {
        kIdle = 0,              ///< no download under way
        kDownloadRequested = 1, ///< a download was announced, no data yet
        kReceivingDownload = 2  ///< data of a download arrived, more is expected
    };

    static constexpr int requestTimerID = 100;                ///< the timer that times out a waiting download
    static constexpr int requestTimeoutTicks = 4;             ///< ticks after which a waiting download is dropped
    static constexpr juce::uint32 maxDownloadSize = 64 << 20; ///< the largest download a desk may announce
    static constexpr size_t maxOwedAnswers = 64; ///< the answers a desk may have wait behind a session load

    /** A connection of the server, idle, with its request timer running. */
    explicit HrmS_Server_Connection (HrmS_Server& owner);
    ~HrmS_Server_Connection() override;

    /** Sends one message given in host order: traced, turned to big-endian, framed and sent. */
    void sendDeskMessage (juce::MemoryBlock message);

    //==============================================================================
    /** Turns the id and the 32-bit fields its message has between host and big-endian order, in place; the
        received flag says which order the block is in now (true: big-endian). Fields beyond the end of a short
        block are left alone. */
    static void swapMessage (juce::MemoryBlock& message, bool received);

    /** The trace text of a message in host order: its name, then ": " and its fields as "name = value" joined
        by ", " ("HelloRequest: mVersion = 2, mDeskType = 1"); the bare name for messages without fields,
        "Unknown" for other ids. Only the fields the block holds are shown. */
    static juce::String describeMessage (const juce::MemoryBlock& message);

protected:
    /** Handles one desk message. */
    void messageReceived (const juce::MemoryBlock& message) override;

    /** The request timer counts the ticks of a waiting download; other timers belong to the socket. */
    void timerCallback (int timerID) override;

private:
    void receive_HelloRequest (const juce::MemoryBlock& message);
    void receive_StatusRequest (const juce::MemoryBlock& message);
    void receive_UploadRequest (const juce::MemoryBlock& message);
    void receive_UploadData (const juce::MemoryBlock& message);
    void receive_UploadEnd (const juce::MemoryBlock& message);
    void receive_Goodbye (const juce::MemoryBlock& message);
    void receive_Abort (const juce::MemoryBlock& message);
    void receive_DownloadRequest (const juce::MemoryBlock& message);
    void receive_DataBlock (const juce::MemoryBlock& message);
    void receive_DownloadEnd (const juce::MemoryBlock& message);
    /** What a download whose load waits keeps: its room on the server and its bytes on the input budget. */
    struct Download
    {
        size_t reservedBytes = 0, held = 0;
    };

    /** The answers the desk is owed, in the order of its messages; a load not run yet holds back those after it. */
    enum class OwedAnswer
    {
        loading,     ///< a download's load that has not run yet
        none,        ///< a download whose load ran and was applied
        serverAbort, ///< ServerAbort, for a download that failed
        downloadEnd  ///< DownloadEndResponse
    };

    void sendServerAbort();
    void sendFields (std::initializer_list<juce::uint32> fields);
    /** True, with the desk disconnected, when it has as many answers waiting as it may have. */
    bool keepsTooManyAnswers();
    void sendOwedAnswers();
    void endDownload();
    void releaseLoading (Download download);

    RequestState requestState = kIdle;
    int ticks = 0;
    juce::MemoryBlock uploadBuffer;
    juce::uint32 expectedSize = 0, expectedChecksum = 0;
    juce::MemoryBlock downloadBuffer;
    HrmS_Server& server;
    size_t reservedBytes = 0; // what the current download set aside on the server
    size_t downloadHeld = 0;  // what its data holds, counted on the network's input budget
    Download loading;         // what the downloads whose loads have not run yet keep, together
    std::list<OwedAnswer> owedAnswers;

    JUCE_DECLARE_NON_COPYABLE (HrmS_Server_Connection)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Where the current download stands. */
    RequestState getRequestState() const noexcept { return requestState; }
};
