#include "PipeSessionLoader.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"

#include <juce_events/juce_events.h>

#include <mutex>
#include <utility>
#include <vector>

namespace
{
struct Slot
{
    std::mutex lock;
    std::unique_ptr<juce::XmlElement> waiting;
    std::vector<PipeSessionLoader::Outcome> outcomes; // of the waiting text and the texts it replaced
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

PipeSessionLoader::Outcome PipeSessionLoader::offer (std::unique_ptr<juce::XmlElement> document)
{
    jassert (document != nullptr);
    auto outcome = std::make_shared<std::optional<int>>();
    auto& waiting = slot();
    const std::lock_guard<std::mutex> lock (waiting.lock);
    waiting.waiting = std::move (document);
    waiting.outcomes.push_back (outcome);
    return outcome;
}

int PipeSessionLoader::loadWaiting()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& waiting = slot();
    const std::lock_guard<std::mutex> lock (waiting.lock);

    if (waiting.waiting == nullptr)
        return kMxErrNotFound;

    const int result = loadTree (std::move (waiting.waiting));

    for (const auto& outcome : std::exchange (waiting.outcomes, {}))
        *outcome = result;

    if (result == kMxSuccess)
    {
        if (auto* root = MixerServer::GetRoot())
        {
            CMxValueBuffer name;
            CMxValueBuffer::PutString (name.data(),
                                       Paths::getConfigFolder().getChildFile ("extAppSyncSession").getFullPathName());
            (void) root->SetPropertyValue (kPropSessionGetName, name.data(), 0);
        }

        MixerServer::SetSessionDirty (false);
    }

    return result;
}

std::optional<int> PipeSessionLoader::resultOf (const Outcome& outcome)
{
    const std::lock_guard<std::mutex> lock (slot().lock);
    return *outcome;
}

bool PipeSessionLoader::isWaiting()
{
    auto& waiting = slot();
    const std::lock_guard<std::mutex> lock (waiting.lock);
    return waiting.waiting != nullptr;
}
