/*
 * Hands a parsed session document from the thread that received it to the message thread, through
 * a single locked slot. A caller of offer that gets true schedules loadWaiting, which empties the
 * slot, loads the document and, on success, names the session and marks it clean.
 */
#include "PipeSessionLoader.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"

#include <juce_events/juce_events.h>

#include <mutex>

namespace
{
struct Slot
{
    std::mutex lock;
    std::unique_ptr<juce::XmlElement> waiting;
};

Slot& slot()
{
    static Slot instance;
    return instance;
}

// Loads a "mixer_tree" into the running mixers as a session document does, replacing the session, through the
// tree loader the mixer server installs.
int loadTree (std::unique_ptr<juce::XmlElement> tree)
{
    juce::XmlElement document ("vexa_mixer_session");
    document.addChildElement (tree.release());
    return MixerServer::LoadSessionDocument (&document, 0, false);
}
} // namespace

bool PipeSessionLoader::offer (std::unique_ptr<juce::XmlElement> document)
{
    auto& waiting = slot();
    const std::lock_guard<std::mutex> lock (waiting.lock);
    const bool wasWaiting = waiting.waiting != nullptr;
    waiting.waiting = std::move (document);
    // A second document gives false because the load already due will take it instead of the
    // first. A null empties the slot, so the next document gives true again, and a load that then
    // finds nothing answers kMxErrNotFound.
    return waiting.waiting != nullptr && ! wasWaiting;
}

int PipeSessionLoader::loadWaiting()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& waiting = slot();
    // Held during the whole load, so an offer from another thread waits until it ends. The mutex
    // is not recursive: nothing the load runs on this thread may call offer or isWaiting.
    const std::lock_guard<std::mutex> lock (waiting.lock);

    if (waiting.waiting == nullptr)
        return kMxErrNotFound;

    // The move empties the slot whatever the result, so a document that fails to load is not tried
    // again.
    const int result = loadTree (std::move (waiting.waiting));

    if (result == kMxSuccess)
    {
        if (auto* root = MixerServer::GetRoot())
        {
            CMxValueBuffer name;
            CMxValueBuffer::PutString (name.data(),
                                       Paths::getConfigFolder().getChildFile ("extAppSyncSession").getFullPathName());
            root->SetPropertyValue (kPropSessionGetName, name.data(), 0);
        }

        MixerServer::SetSessionDirty (false);
    }

    return result;
}

bool PipeSessionLoader::isWaiting()
{
    auto& waiting = slot();
    const std::lock_guard<std::mutex> lock (waiting.lock);
    return waiting.waiting != nullptr;
}
