/*
 * Keeps a flag for each watcher that tells whether anything was repainted over its area. start
 * enters the watcher in the component's list and clears the flag; invalidate sets it when a
 * repaint overlaps. While repaintOwn runs, a shared static names the watcher that asks, which lets
 * invalidate pass over it. Watch and watcher point at each other without ownership, so whichever
 * is destroyed first unlinks the other.
 */
#include "ui/widgets/BackdropWatch.h"

#include <algorithm>
#include <utility>

BackdropWatch::Watcher::~Watcher()
{
    stop();
}

bool BackdropWatch::Watcher::start (juce::Component& opaque, juce::Rectangle<int> newArea,
                                    std::vector<const Watcher*> newLeftOut)
{
    // A watcher already on this component keeps its list entry and only renews its area and
    // exceptions, so it is never listed twice.
    if (watch == nullptr || &watch->owner != &opaque)
    {
        stop();
        watch = BackdropWatch::of (opaque);

        if (watch == nullptr)
            return false;

        watch->watchers.push_back (this);
    }

    area = newArea;
    leftOut = std::move (newLeftOut);
    changed = false;
    return true;
}

bool BackdropWatch::Watcher::isUnchanged (const juce::Component& opaque, juce::Rectangle<int> ofArea,
                                          const std::vector<const Watcher*>& ofLeftOut) const noexcept
{
    return watch != nullptr && &watch->owner == &opaque && area == ofArea && leftOut == ofLeftOut && ! changed;
}

void BackdropWatch::Watcher::repaintOwn (juce::Component& component, juce::Rectangle<int> part)
{
    // The previous value is put back afterwards, so a nested call does not end the outer one's
    // exemption.
    const auto* outer = std::exchange (repainting, this);
    component.repaint (part);
    repainting = outer;
}

void BackdropWatch::Watcher::stop()
{
    if (watch != nullptr)
    {
        auto& list = watch->watchers;
        list.erase (std::remove (list.begin(), list.end(), this), list.end());
        watch = nullptr;
    }

    changed = true;
}

BackdropWatch::BackdropWatch (juce::Component& watched)
    : owner (watched)
{
}

BackdropWatch::~BackdropWatch()
{
    for (auto* watcher : watchers)
    {
        watcher->watch = nullptr;
        watcher->changed = true;
    }
}

BackdropWatch* BackdropWatch::of (juce::Component& opaque)
{
    auto* existing = opaque.getCachedComponentImage();

    if (existing == nullptr)
    {
        // The component takes the watch, and repaints once as it does.
        auto* watch = new BackdropWatch (opaque);
        opaque.setCachedComponentImage (watch);
        return watch;
    }

    return dynamic_cast<BackdropWatch*> (existing);
}

void BackdropWatch::paint (juce::Graphics& g)
{
    owner.paintEntireComponent (g, false);
}

bool BackdropWatch::invalidateAll()
{
    return invalidate (owner.getLocalBounds());
}

bool BackdropWatch::invalidate (const juce::Rectangle<int>& repainted)
{
    // For an ordinary repaint, repainting is null and matches no watcher, so overlap alone
    // decides.
    for (auto* watcher : watchers)
        if (watcher != repainting && watcher->area.intersects (repainted)
            && std::find (watcher->leftOut.begin(), watcher->leftOut.end(), repainting) == watcher->leftOut.end())
            watcher->changed = true;

    // Returning true lets the repaint carry on up to the parents; false would stop it here.
    return true;
}
