/*
 * Keeps two maps in step, object to number and number to object, so a number coming back is looked
 * up and never treated as an address.
 */
#include "CMxPointerHandles.h"

#include <unordered_map>

namespace
{
struct Handles
{
    std::unordered_map<const void*, juce::int64> byObject;
    std::unordered_map<juce::int64, const void*> byHandle;
    juce::int64 last = 0;
};

Handles& handles()
{
    static Handles state;
    return state;
}
} // namespace

juce::int64 CMxPointerHandles::handleOf (const void* object)
{
    if (object == nullptr)
        return 0;

    auto& state = handles();
    // An object already known keeps its entry and last stays as it is; the very first object gets
    // 0 + 1 = 1.
    const auto inserted = state.byObject.emplace (object, state.last + 1);

    if (inserted.second)
        state.byHandle.emplace (++state.last, object);

    return inserted.first->second;
}

const void* CMxPointerHandles::objectOf (juce::int64 handle)
{
    const auto& byHandle = handles().byHandle;
    const auto found = byHandle.find (handle);
    return found != byHandle.end() ? found->second : nullptr;
}

void CMxPointerHandles::forget (const void* object)
{
    auto& state = handles();
    const auto found = state.byObject.find (object);

    if (found == state.byObject.end())
        return;

    // Goes first because it reads the number through found, which the next erase invalidates.
    state.byHandle.erase (found->second);
    state.byObject.erase (found);
}
