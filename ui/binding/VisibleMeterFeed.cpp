#include "ui/binding/VisibleMeterFeed.h"

#include "engine/MixerServer.h"
#include "mixer/objects/CMxMeter.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/widgets/VexaAudioMeterCompBase.h"

#include <algorithm>
#include <vector>

namespace
{
// The blocks fed and the pace of the feed; the pace starts afresh with the first block registered.
struct FeedState
{
    std::vector<VisibleMeterFeed::Registration*> registrations;
    bool tickSkipped = false;
    uint32_t changesShown = 0;
    int quietRounds = 0;
};

FeedState& meterFeed()
{
    static FeedState state;
    return state;
}

std::vector<VisibleMeterFeed::Registration*>& registrations()
{
    return meterFeed().registrations;
}
} // namespace

VisibleMeterFeed::Registration::Registration (juce::Component& owner, std::function<void()> refreshMeters)
    : component (owner)
    , refresh (std::move (refreshMeters))
{
    auto& list = registrations();

    if (list.empty())
    {
        meterFeed() = {};
        MixerServer::SetAfterFastTick (&VisibleMeterFeed::afterTick);
    }

    list.push_back (this);
    listenToChain();
}

VisibleMeterFeed::Registration::~Registration()
{
    stopListening();
    auto& list = registrations();
    list.erase (std::find (list.begin(), list.end(), this));

    if (list.empty())
        MixerServer::SetAfterFastTick (nullptr);
}

void VisibleMeterFeed::Registration::listenToChain()
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener (this);
        chain.add (c);
    }

    placeKnown = false;
}

void VisibleMeterFeed::Registration::stopListening()
{
    for (auto* c : chain)
        c->removeComponentListener (this);

    chain.clear();
    placeKnown = false;
}

void VisibleMeterFeed::Registration::componentParentHierarchyChanged (juce::Component&)
{
    stopListening();
    listenToChain();
}

void VisibleMeterFeed::Registration::componentBeingDeleted (juce::Component& gone)
{
    gone.removeComponentListener (this);
    chain.removeFirstMatchingValue (&gone);
    placeKnown = false;
}

bool VisibleMeterFeed::Registration::showsOnScreen (WindowAnswer& last)
{
    if (! placeKnown)
    {
        insideParents = liesInsideParents (component, top);
        placeKnown = true;
    }

    if (! insideParents)
        return false;

    // The blocks of one window follow each other: its answer is asked once for them all.
    if (last.top != top)
        last = { top, windowShows (*top) };

    return last.shows;
}

void VisibleMeterFeed::afterTick()
{
    // The server ticks 50 times a second; the meters move at every second tick, 25 times a second.
    auto& state = meterFeed();
    state.tickSkipped = ! state.tickSkipped;

    if (! state.tickSkipped)
        refreshShowingBlocks();
}

void VisibleMeterFeed::refreshShowingBlocks()
{
    // While no meter changes there is nothing new to show, except to a block scrolled or opened into view after
    // its values last changed: every tenth round of such a quiet spell still walks the blocks.
    auto& state = meterFeed();

    if (const auto changes = CMxMeter::GetValueChanges(); changes != state.changesShown || ++state.quietRounds >= 10)
    {
        state.changesShown = changes;
        state.quietRounds = 0;
    }
    else
    {
        return;
    }

    auto& list = registrations();

    // A refresh only reads the model and sets widgets; should one still remove a registration, the walk goes on
    // from the same place.
    WindowAnswer window;

    for (size_t i = 0; i < list.size(); ++i)
        if (auto* registration = list[i]; registration->showsOnScreen (window))
            registration->refresh();
}

bool VisibleMeterFeed::isOnScreen (const juce::Component& component)
{
    const juce::Component* top = nullptr;
    return liesInsideParents (component, top) && windowShows (*top);
}

bool VisibleMeterFeed::windowShows (const juce::Component& top)
{
    auto* peer = top.getPeer();
    return peer != nullptr && ! isMinimised (*peer);
}

bool VisibleMeterFeed::liesInsideParents (const juce::Component& component, const juce::Component*& top)
{
    top = &component;

    if (! component.isVisible())
        return false;

    // The component's area in each parent's coordinates in turn, cut to what that parent shows.
    auto area = component.getBoundsInParent();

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

    return true;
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
