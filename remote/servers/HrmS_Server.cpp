/*
 * Turns the mixer session into XML text for a desk, and a desk's bytes back into a running
 * session. Text that does not parse is reported at once, while a load reports through a
 * completion, and only one that succeeded goes on to the cue snapshot and the cleared modified
 * mark. The server also keeps a total of the bytes its connections have set aside, raised before a
 * download is accepted and lowered when its data is done with.
 */
#include "HrmS_Server.h"

#include "remote/servers/HrmS_Server_Connection.h"
#include "platform/text/StringFromUTF8.h"

#include "mixer/objects/CMxRoot.h"
#include "engine/MixerServer.h"
#include "model/MixerSessionXml.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace
{
// Loads a "mixer_tree" into the running mixers as a session document does, replacing the session, through the
// tree loader the mixer server installs; the completion hears the result once the load has run.
void loadMixerTree (std::unique_ptr<juce::XmlElement> tree, std::function<void (int)> loaded)
{
    // The bare tree is wrapped in a document element, which takes ownership of it; hence the
    // release().
    juce::XmlElement document ("vexa_mixer_session");
    document.addChildElement (tree.release());
    MixerServer::LoadSessionDocument (&document, 0, false, std::move (loaded));
}
} // namespace

HrmS_Server::HrmS_Server (int portNumber)
    : Ntwk_Server ("Tolvane", false, true, false)
    , port (portNumber)
{
}

HrmS_Server::~HrmS_Server()
{
    stop();
}

bool HrmS_Server::start()
{
    return Ntwk_Server::start ("_qxhormer._tcp.", "QX Hormer Server", port, "This is a Brenmoor to Hormer server.",
                               false);
}

void HrmS_Server::stop()
{
    Ntwk_Server::stop();
}

std::unique_ptr<Ntwk_Socket> HrmS_Server::createSocket (const Ntwk_ServerInfo* record)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::ignoreUnused (record);
    return std::make_unique<HrmS_Server_Connection> (*this);
}

bool HrmS_Server::reserveDownload (size_t size)
{
    // Subtracting from the limit avoids a sum that could overflow, and cannot wrap because the
    // total stays within the limit. With 100 MiB set aside of the 128, a request for 40 is
    // refused, as only 28 are left.
    if (size > maxDownloadBytesInProgress - downloadBytesInProgress)
        return false;

    downloadBytesInProgress += size;
    return true;
}

void HrmS_Server::releaseDownload (size_t size)
{
    jassert (size <= downloadBytesInProgress);
    downloadBytesInProgress -= std::min (size, downloadBytesInProgress);
}

//==============================================================================
bool HrmS_Server::getSessionData (juce::MemoryBlock& data)
{
    data.reset();
    const auto tree = MixerServer::SaveToSessionXml();

    if (tree == nullptr)
        return false;

    const auto text = tree->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    // The byte count leaves out the terminator, so one more byte takes the NUL along.
    data.append (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return true;
}

void HrmS_Server::setSessionData (const juce::MemoryBlock& data, const juce::String& documentName,
                                  std::function<void (bool applied)> done)
{
    const auto* bytes = static_cast<const char*> (data.getData());
    const auto length = (size_t) (std::find (bytes, bytes + data.getSize(), '\0') - bytes);
    auto tree = MixerServer::ParseSessionText (StringFromUTF8 (bytes, length), documentName);

    if (tree == nullptr)
        return done (false);

    loadMixerTree (std::move (tree),
                   [done = std::move (done)] (int result)
                   {
                       if (result != kMxSuccess)
                           return done (false);

                       auto* root = MixerServer::GetRoot();

                       if (auto* mixerRoot = dynamic_cast<CMxRoot*> (root))
                           mixerRoot->SetSnapshot (cueSnapshotName, true);

                       // Cleared after the snapshot is applied, so that a mark left by the load or
                       // the snapshot does not remain.
                       if (root != nullptr)
                           (void) root->SetBoolValue (kPropDirty, false, 0);

                       done (true);
                   });
}
