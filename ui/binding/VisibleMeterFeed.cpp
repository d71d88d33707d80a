#include "ui/binding/VisibleMeterFeed.h"

#include "engine/MixerServer.h"
#include "mixer/objects/CMxMeter.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/widgets/VexaAudioMeterCompBase.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<VisibleMeterFeed::Registration*>& registrations()
{
    static std::vector<VisibleMeterFeed::Registration*> list;
    return list;
}
} // namespace

VisibleMeterFeed::Registration::Registration (juce::Component& owner, std::function<void()> refreshMeters)
    : component (owner)
    , refresh (std::move (refreshMeters))
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& list = registrations();

    if (list.empty())
        MixerServer::SetAfterFastTick (&VisibleMeterFeed::afterTick);

    list.push_back (this);
}

VisibleMeterFeed::Registration::~Registration()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& list = registrations();
    list.erase (std::find (list.begin(), list.end(), this));

    if (list.empty())
        MixerServer::SetAfterFastTick (nullptr);
}

void VisibleMeterFeed::afterTick()
{
    // The server ticks 50 times a second; the meters move at every second tick, 25 times a second.
    static bool tickSkipped = false;
    tickSkipped = ! tickSkipped;

    if (! tickSkipped)
        refreshShowingBlocks();
}

void VisibleMeterFeed::refreshShowingBlocks()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // While no meter changes there is nothing new to show, except to a block scrolled or opened into view after
    // its values last changed: every tenth round of such a quiet spell still walks the blocks.
    static uint32_t changesShown = 0;
    static int quietRounds = 0;

    if (const auto changes = CMxMeter::GetValueChanges(); changes != changesShown || ++quietRounds >= 10)
    {
        changesShown = changes;
        quietRounds = 0;
    }
    else
    {
        return;
    }

    auto& list = registrations();

    // A refresh only reads the model and sets widgets; should one still remove a registration, the walk goes on
    // from the same place.
    for (size_t i = 0; i < list.size(); ++i)
        if (auto* registration = list[i]; isOnScreen (registration->component))
            registration->refresh();
}

bool VisibleMeterFeed::isOnScreen (const juce::Component& component)
{
    if (! component.isVisible())
        return false;

    // The component's area in each parent's coordinates in turn, cut to what that parent shows.
    auto area = component.getBoundsInParent();
    auto* top = &component;

    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        area = area.getIntersection (parent->getLocalBounds());

        if (! parent->isVisible() || area.isEmpty())
            return false;

        area += parent->getPosition();

        if (parent->isTransformed())
            area = area.transformedBy (parent->getTransform());

        top = parent;
    }

    auto* peer = top->getPeer();
    return peer != nullptr && ! isMinimised (*peer);
}

// The window system answers whether a window is minimised with a round trip to the display, which every block of
// every round would wait for: the answer is kept for a second per window.
bool VisibleMeterFeed::isMinimised (juce::ComponentPeer& peer)
{
    struct Answer
    {
        const juce::ComponentPeer* peer;
        bool minimised;
        juce::uint32 askedAt;
    };

    static std::vector<Answer> answers;
    const auto now = juce::Time::getMillisecondCounter();
    auto found = std::find_if (answers.begin(), answers.end(), [&] (const Answer& a) { return a.peer == &peer; });

    if (found == answers.end())
    {
        answers.erase (std::remove_if (answers.begin(), answers.end(),
                                       [] (const Answer& a) { return ! juce::ComponentPeer::isValidPeer (a.peer); }),
                       answers.end());
        answers.push_back ({ &peer, peer.isMinimised(), now });
        return answers.back().minimised;
    }

    if (now - found->askedAt >= 1000)
    {
        found->minimised = peer.isMinimised();
        found->askedAt = now;
    }

    return found->minimised;
}

void VisibleMeterFeed::feed (VexaAudioMeterCompBase& meter, MixerBlockComponent& block, int levelId, int peakId,
                             int clipId)
{
    if (! meter.isVisible())
        return;

    meter.setLevel (block.getFloatProperty (levelId));
    meter.setPeak (block.getFloatProperty (peakId));
    meter.setClip (block.getBoolProperty (clipId));
}
