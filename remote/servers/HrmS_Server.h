#pragma once

#include "remote/servers/Ntwk_Server.h"

#include <functional>

/** The session server for mixing desks: a desk reads the current mixer session (upload) and sends a session
    back (download), which is applied at once as the snapshot "[ HORMER CUE ]".

    It listens on TCP port 4712, published as "QX Hormer Server" of the service type "_qxhormer._tcp.", with
    big-endian framed messages; each accepted connection is an HrmS_Server_Connection that answers the desk's
    binary requests. Connections that close are deleted. Start it after the mixer server has made the root,
    stop it before the root goes. Message thread only.
*/
class HrmS_Server : public Ntwk_Server
{
public:
    static constexpr int defaultPort = 4712; ///< the port desks look for

    /** The most the downloads in progress on all desk connections together may announce. */
    static constexpr size_t maxDownloadBytesInProgress = size_t (128) << 20;

    /** The text of the snapshot name a downloaded session is applied as. */
    static constexpr const char* cueSnapshotName = "[ HORMER CUE ]";

    /** A server that will listen on the port (0 picks a free one, for tests); nothing listens until start. */
    explicit HrmS_Server (int port = defaultPort);

    /** Stops the server. */
    ~HrmS_Server() override;

    /** Listens on the port and announces the service; true when listening. */
    bool start();

    /** Closes the listener and every desk connection. */
    void stop();

    /** Makes a desk connection for each accepted connection. */
    std::unique_ptr<Ntwk_Socket> createSocket (const Ntwk_ServerInfo* record) override;

    //==============================================================================
    /** The current session as a desk reads it: the "mixer_tree" element as one line of UTF-8 without an XML
        header, followed by one NUL byte. False (the block left empty) when there is no session to write. */
    static bool getSessionData (juce::MemoryBlock& data);

    /** Applies a session a desk sent: the bytes (up to a NUL) are read as UTF-8 XML and loaded into the running
        mixers; on success the root's snapshot becomes "[ HORMER CUE ]" and the session counts as not modified.
        False, with the snapshot and the modified mark left alone, when the text is no XML or the load fails or is
        declined. The answer goes to the completion once the load has run: it may wait for the user's answer. The
        session keeps only what a document may set; the warnings about the rest name the document. */
    static void setSessionData (const juce::MemoryBlock& data, const juce::String& documentName,
                                std::function<void (bool applied)> done);

    /** Sets aside room for a download of the size; false, setting nothing aside, when the downloads in progress
        would go over maxDownloadBytesInProgress. */
    bool reserveDownload (size_t size);
    /** Gives back room a download set aside. */
    void releaseDownload (size_t size);

private:
    const int port;
    size_t downloadBytesInProgress = 0;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The room the downloads in progress have set aside. */
    size_t getDownloadBytesInProgress() const noexcept { return downloadBytesInProgress; }
};
