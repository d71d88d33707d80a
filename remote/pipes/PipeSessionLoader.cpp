/*
 * Hands session documents from the pipes' reading threads to the message thread. A reading thread
 * puts its text in the slot with offer and then has loadWaiting run; that takes the document
 * together with the outcomes gathered so far, loads it and fills them in. The slot's lock guards
 * the outcomes too, so resultOf may be called from any thread.
 */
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
    // A local static is built once, even if two reading threads arrive first together.
    static Slot instance;
    return instance;
}

// Loads a "mixer_tree" into the running mixers as a session document does, replacing the session, through the
// tree loader the mixer server installs; the completion hears the result once the load has run.
void loadTree (std::unique_ptr<juce::XmlElement> tree, std::function<void (int)> loaded)
{
    // The document takes ownership of the tree, hence the release below.
    juce::XmlElement document ("vexa_mixer_session");
    document.addChildElement (tree.release());
    MixerServer::LoadSessionDocument (&document, 0, false, std::move (loaded));
}
} // namespace

PipeSessionLoader::Outcome PipeSessionLoader::offer (std::unique_ptr<juce::XmlElement> document)
{
    jassert (document != nullptr);
    auto outcome = std::make_shared<std::optional<int>>();
    auto& waiting = slot();
    const std::lock_guard<std::mutex> lock (waiting.lock);
    // The older document is dropped but its outcome stays in the list: after texts A and B, only B
    // waits and two outcomes will get its result.
    waiting.waiting = std::move (document);
    waiting.outcomes.push_back (outcome);
    return outcome;
}

void PipeSessionLoader::loadWaiting (std::function<void()> done)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& waiting = slot();
    std::unique_ptr<juce::XmlElement> document;
    std::vector<Outcome> outcomes;

    {
        // The lock covers only the taking, so other clients can offer texts during a long load.
        const std::lock_guard<std::mutex> lock (waiting.lock);
        document = std::move (waiting.waiting);
        outcomes = std::exchange (waiting.outcomes, {});
    }

    // An earlier request has already taken the text this one was made for.
    if (document == nullptr)
        return done();

    loadTree (std::move (document),
              [outcomes, done = std::move (done)] (int result)
              {
                  if (result == kMxSuccess)
                  {
                      if (auto* root = MixerServer::GetRoot())
                      {
                          CMxValueBuffer name;
                          CMxValueBuffer::PutString (
                              name.data(),
                              Paths::getConfigFolder().getChildFile ("extAppSyncSession").getFullPathName());
                          (void) root->SetPropertyValue (kPropSessionGetName, name.data(), 0);
                      }

                      MixerServer::SetSessionDirty (false);
                  }

                  {
                      // The reading threads look at the outcomes under this same lock.
                      const std::lock_guard<std::mutex> lock (slot().lock);

                      for (const auto& outcome : outcomes)
                          *outcome = result;
                  }

                  // Called last and outside the lock, because the waiting thread then reads its
                  // outcome through resultOf.
                  done();
              });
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
