#include "model/HeldWork.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr int kPollMs = 50; // how often held actions are looked at while something holds them back

// The pause between two slices. JUCE's Linux loop runs every message posted while it empties its queue before it
// looks at its descriptors again (the quit signal's among them): a timer leaves the queue empty for a moment, a
// message posted at once would not.
constexpr int kBetweenSlicesMs = 1;
} // namespace

HeldWork::HeldWork (Model m)
    : model (std::move (m))
{
}

HeldWork::~HeldWork()
{
    stopTimer();
    dropAll ("the mixer stopped before it could be carried out");
}

bool HeldWork::submit (Action action)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (action.run == nullptr)
        return false;

    Piece piece { std::move (action), model.sessionCount(), model.mixEditCount() };

    if (hasGone (piece.action.owner))
    {
        drop (piece, "its peer has gone");
        return false;
    }

    auto* queue = find (piece.action.owner);
    const auto holds = model.whatHolds (piece.action.waitsForPrompts);

    if (queue == nullptr && holds.isEmpty())
    {
        piece.action.run();
        return true;
    }

    if (queue == nullptr)
    {
        queues.push_back ({ piece.action.owner, {} });
        queue = &queues.back();
    }

    auto& pieces = queue->pieces;
    const auto waitsFor = holds.isNotEmpty() ? holds : "an earlier action of the same peer waits";

    if (! pieces.empty() && piece.action.key.isNotEmpty() && pieces.back().action.key == piece.action.key)
    {
        // The same request again: the later one takes the earlier one's place, so it counts once.
        auto earlier = std::exchange (pieces.back(), std::move (piece));
        drop (earlier, "the same request came again and takes its place");
    }
    else if ((int) pieces.size() >= kMostPerOwner && ! sameOwner (piece.action.owner, {}))
    {
        drop (piece, "the mixer is busy (" + waitsFor + ") and " + juce::String (kMostPerOwner)
                         + " actions of this peer already wait: try again once it is free");
        return false;
    }
    else
    {
        pieces.push_back (std::move (piece));
    }

    if (const auto& held = pieces.back().action.held)
        held (waitsFor);

    startTimer (kPollMs);
    return false;
}

void HeldWork::dropActionsOf (const Owner& owner, const juce::String& why)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (auto* queue = find (owner))
    {
        auto pieces = std::exchange (queue->pieces, {});
        forgetEmptyQueues();

        for (auto& piece : pieces)
            drop (piece, why);
    }
}

void HeldWork::dropAll (const juce::String& why)
{
    auto all = std::exchange (queues, {});
    nextQueue = 0;

    for (auto& queue : all)
        for (auto& piece : queue.pieces)
            drop (piece, why);
}

int HeldWork::size() const
{
    size_t count = 0;

    for (const auto& queue : queues)
        count += queue.pieces.size();

    return (int) count;
}

void HeldWork::timerCallback()
{
    release();
}

// One slice: the owners take turns, each running its first action when nothing holds it back, until nothing can run
// or the slice's time is up; the rest follows in the next slice, after the messages and signals that came meanwhile.
void HeldWork::release()
{
    const std::weak_ptr<bool> alive = aliveToken;
    const auto start = model.clock();
    dropGoneOwners();

    for (bool ranAny = true; ranAny && ! queues.empty();)
    {
        ranAny = false;
        const auto first = nextQueue;

        for (size_t turn = 0; turn < queues.size(); ++turn)
        {
            const auto index = (first + turn) % queues.size();

            if (! runOneOf (index, alive))
                continue;

            if (alive.expired())
                return;

            // The next slice begins with the owner after this one; owners that could not run keep their places.
            ranAny = true;
            nextQueue = index + 1;

            if (model.clock() - start >= kSliceMs)
            {
                forgetEmptyQueues();

                if (! queues.empty())
                    startTimer (kBetweenSlicesMs);

                return;
            }
        }

        forgetEmptyQueues();
    }

    if (queues.empty())
        stopTimer();
    else
        startTimer (kPollMs);
}

// Runs (or drops, when stale) the first action of one owner; false when nothing happened.
bool HeldWork::runOneOf (size_t queueIndex, const std::weak_ptr<bool>& alive)
{
    auto& pieces = queues[queueIndex].pieces;

    if (pieces.empty())
        return false;

    if (const auto why = whyStale (pieces.front()); why.isNotEmpty())
    {
        auto stale = std::move (pieces.front());
        pieces.pop_front();
        drop (stale, why);
        return true;
    }

    if (model.whatHolds (pieces.front().action.waitsForPrompts).isNotEmpty())
        return false;

    auto piece = std::move (pieces.front());
    pieces.pop_front();
    const auto owner = piece.action.owner;
    const auto sessionsBefore = model.sessionCount();
    const auto editsBefore = model.mixEditCount();
    piece.action.run();

    // What the owner asked after this action aims at what this one made of the session: the changes it made do not
    // make the later ones stale, anyone else's still do.
    if (alive.expired())
        return true;

    if (auto* queue = find (owner))
    {
        for (auto& later : queue->pieces)
        {
            later.sessionAsked += model.sessionCount() - sessionsBefore;
            later.mixAsked += model.mixEditCount() - editsBefore;
        }
    }

    return true;
}

juce::String HeldWork::whyStale (const Piece& piece) const
{
    // The program's own work (a later launch's command line, a question after a reload) follows whatever happened.
    if (sameOwner (piece.action.owner, {}))
        return {};

    if (model.sessionCount() != piece.sessionAsked)
        return "the session was replaced or reloaded after it was asked";

    if (piece.action.recordsMix && model.mixEditCount() != piece.mixAsked)
        return "the mix changed after it was asked";

    return {};
}

HeldWork::OwnerQueue* HeldWork::find (const Owner& owner)
{
    const auto found = std::find_if (queues.begin(), queues.end(),
                                     [&] (const OwnerQueue& queue) { return sameOwner (queue.owner, owner); });
    return found != queues.end() ? &*found : nullptr;
}

void HeldWork::dropGoneOwners()
{
    std::vector<OwnerQueue> gone;

    for (auto& queue : queues)
        if (hasGone (queue.owner))
            gone.push_back ({ {}, std::exchange (queue.pieces, {}) });

    forgetEmptyQueues();

    for (auto& queue : gone)
        for (auto& piece : queue.pieces)
            drop (piece, "its peer has gone");
}

void HeldWork::forgetEmptyQueues()
{
    queues.erase (std::remove_if (queues.begin(), queues.end(), [] (const OwnerQueue& q) { return q.pieces.empty(); }),
                  queues.end());
}

bool HeldWork::sameOwner (const Owner& a, const Owner& b)
{
    return ! a.owner_before (b) && ! b.owner_before (a);
}

bool HeldWork::hasGone (const Owner& owner)
{
    return ! sameOwner (owner, {}) && owner.expired();
}

void HeldWork::drop (Piece& piece, const juce::String& why)
{
    if (auto dropped = std::move (piece.action.dropped))
        dropped (why);
}
