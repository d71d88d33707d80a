#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
// A plain object holding one fader level, as the channel classes store their levels.
class FaderObject : public CMxBase
{
public:
    FaderObject()
        : CMxBase (kInput, "bench", 1)
    {
    }

protected:
    int GetProperty (int propertyId, void* value) override
    {
        if (propertyId != kPropFaderLevel)
            return CMxBase::GetProperty (propertyId, value);

        CMxValueBuffer::PutFloat (value, level);
        return kMxSuccess;
    }

    int SetProperty (int propertyId, const void* value, uint32_t flags) override
    {
        if (propertyId != kPropFaderLevel)
            return CMxBase::SetProperty (propertyId, value, flags);

        level = CMxValueBuffer::GetFloat (value);
        return kMxSuccess;
    }

private:
    float level = -144.0f;
};

int countingListener (int, const void* value, void* userData, DMixer::CMxObject*)
{
    *static_cast<float*> (userData) += CMxValueBuffer::GetFloat (value);
    return kMxSuccess;
}
} // namespace

// The hot path of a fader move: clamp, unchanged test, store, three listeners told, then one read back.
static void setAndGetFloatWithThreeListeners (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce; // the model runs on the message thread
    FaderObject object;
    float sums[3] = {};

    for (auto& sum : sums)
        object.AddPropertyChangeCallback (kPropFaderLevel, &countingListener, &sum, nullptr);

    float value = -60.0f;

    for (auto _ : state)
    {
        value = value > 0.0f ? -60.0f : value + 0.25f; // every set is a change within the range
        benchmark::DoNotOptimize (object.SetFloatValue (kPropFaderLevel, value, 0));
        benchmark::DoNotOptimize (object.GetFloatValue (kPropFaderLevel));
    }

    benchmark::DoNotOptimize (sums);
}

BENCHMARK (setAndGetFloatWithThreeListeners);

// The same set when the value does not change: it ends at the unchanged test.
static void setUnchangedFloat (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    FaderObject object;
    float sum = 0.0f;
    object.AddPropertyChangeCallback (kPropFaderLevel, &countingListener, &sum, nullptr);

    if (object.SetFloatValue (kPropFaderLevel, -6.0f, 0) != kMxSuccess)
        return state.SkipWithError ("the fader refused its first level");

    for (auto _ : state)
        benchmark::DoNotOptimize (object.SetFloatValue (kPropFaderLevel, -6.0f, 0));
}

BENCHMARK (setUnchangedFloat);
