#include "model/CMxBase.h"
#include "model/CMxObjectFactory.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"
#include "model/MixerSessionXml.h"
#include "model/MixerTypeM64.h"
#include "model/MixerTypePellorin.h"
#include "model/MixerTypeT16.h"
#include "model/MixerTypeTalvern.h"
#include "model/SessionLimits.h"
#include "platform/memory/HeapRetention.h"
#include "platform/text/BoundedDocument.h"
#include "tests/model/StandaloneEngineServices.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <chrono>
#include <cstring>
#include <map>

namespace
{
// An object that keeps every value property it is given and writes them all back, as the channel classes
// keep and write their settings.
class StoringObject : public CMxBase
{
public:
    StoringObject (int type, int version)
        : CMxBase (type, "bench", version)
    {
    }

protected:
    static bool Keeps (int propertyId)
    {
        return propertyId != kPropName && propertyId != kPropIsolate && propertyId > kPropParentID
               && CMxPropertyTable::AcceptsValueFromOutside (propertyId);
    }

    int GetProperty (int propertyId, void* value) override
    {
        const auto found = Keeps (propertyId) ? values.find (propertyId) : values.end();

        if (found == values.end())
            return CMxBase::GetProperty (propertyId, value);

        std::memcpy (value, found->second.data(), kMxValueBufferSize);
        return kMxSuccess;
    }

    int SetProperty (int propertyId, const void* value, uint32_t flags) override
    {
        if (! Keeps (propertyId))
            return CMxBase::SetProperty (propertyId, value, flags);

        std::memcpy (values[propertyId].data(), value, kMxValueBufferSize);
        return kMxSuccess;
    }

    int WriteXmlProperties (juce::XmlElement& element) override
    {
        CMxBase::WriteXmlProperties (element);

        for (const auto& entry : values)
            AddXmlPropertyValue (element, entry.first);

        return kMxSuccess;
    }

private:
    std::map<int, CMxValueBuffer> values;
};

// The class versions of the real object classes, so no newer-version question is asked.
int classVersion (int type)
{
    return type == kInput ? 3 : type == kAuxBus ? 2 : 1;
}

class StoringFactory : public CMxObjectFactory
{
public:
    std::unique_ptr<CMxBase> CreateObject (int type) override
    {
        return std::make_unique<StoringObject> (type, classVersion (type));
    }

    int GetClassVersion (int type) override { return classVersion (type); }
};

// The largest of the built-in default sessions, with a root and factory of storing objects.
struct SessionBench
{
    SessionBench()
    {
        // As the program does at start, so that loads and saves cost here what they cost there.
        HeapRetention::keepFreedMemory();

        MixerTypeTalvern talvern;
        MixerTypeT16 t16;
        MixerTypePellorin pellorin;
        MixerTypeM64 m64;

        for (MixerTypeBase* type : std::initializer_list<MixerTypeBase*> { &talvern, &t16, &pellorin, &m64 })
            if (type->GetDefaultSession().length() > text.length())
                text = type->GetDefaultSession();

        MixerServer::CreateRoot();
    }

    ~SessionBench() { MixerServer::DestroyRoot(); }

    static int load (const juce::String& sessionText)
    {
        MixerServer::GetRoot()->RemoveAllChildren();
        int result = kMxPending;
        MixerServer::LoadSessionText (sessionText, 0, true, [&result] (int loaded) { result = loaded; });
        return result;
    }

    static juce::String save()
    {
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;
        return MixerServer::CreateSessionDocument (MixerServer::GetRoot())->toString (format);
    }

    const juce::ScopedJuceInitialiser_GUI juce; // the model runs on the message thread
    juce::String text;
    static EngineServices storingServices()
    {
        auto services = standaloneEngineServices();
        services.objectFactory = std::make_shared<StoringFactory>();
        services.rootFactory = [] { return std::make_unique<StoringObject> (kRoot, 1); };
        return services;
    }

    ScopedEngineServices services { storingServices() };
};

using Clock = std::chrono::steady_clock;

double secondsSince (Clock::time_point start)
{
    return std::chrono::duration<double> (Clock::now() - start).count();
}
} // namespace

// Plain parsing of the largest default session text, the floor under every load.
static void parseLargestDefaultSession (benchmark::State& state)
{
    const SessionBench bench;

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::XmlDocument (bench.text).getDocumentElement());

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bench.text.getNumBytesAsUTF8());
}

BENCHMARK (parseLargestDefaultSession)->Unit (benchmark::kMicrosecond);

// The two checks a load makes on the text before parsing it: the object count and the nesting depth.
static void guardsOfLargestDefaultSession (benchmark::State& state)
{
    const SessionBench bench;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (SessionLimits::FindExcessInText (bench.text));
        benchmark::DoNotOptimize (BoundedDocument::xmlNesting (bench.text));
    }

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) bench.text.getNumBytesAsUTF8());
}

BENCHMARK (guardsOfLargestDefaultSession)->Unit (benchmark::kMicrosecond);

// A whole session load: parse, then build every object and set every property.
static void loadLargestDefaultSession (benchmark::State& state)
{
    const SessionBench bench;

    for (auto _ : state)
        if (SessionBench::load (bench.text) != kMxSuccess)
            state.SkipWithError ("the default session did not load");
}

BENCHMARK (loadLargestDefaultSession)->Unit (benchmark::kMicrosecond);

// A whole session save: every object writes its element, then the document becomes text.
static void saveLargestDefaultSession (benchmark::State& state)
{
    const SessionBench bench;
    SessionBench::load (bench.text);

    for (auto _ : state)
        benchmark::DoNotOptimize (SessionBench::save());
}

BENCHMARK (saveLargestDefaultSession)->Unit (benchmark::kMicrosecond);

// Parse, load and save of the same text timed side by side; the counters give load and save time as multiples
// of plain parsing.
static void sessionCostOverParsing (benchmark::State& state)
{
    const SessionBench bench;
    double parseSeconds = 0, loadSeconds = 0, saveSeconds = 0;

    for (auto _ : state)
    {
        auto start = Clock::now();
        benchmark::DoNotOptimize (juce::XmlDocument (bench.text).getDocumentElement());
        parseSeconds += secondsSince (start);

        start = Clock::now();
        benchmark::DoNotOptimize (SessionBench::load (bench.text));
        loadSeconds += secondsSince (start);

        start = Clock::now();
        benchmark::DoNotOptimize (SessionBench::save());
        saveSeconds += secondsSince (start);
    }

    if (parseSeconds > 0)
    {
        state.counters["load_per_parse"] = loadSeconds / parseSeconds;
        state.counters["save_per_parse"] = saveSeconds / parseSeconds;
    }

    state.counters["text_bytes"] = (double) bench.text.getNumBytesAsUTF8();
}

BENCHMARK (sessionCostOverParsing)->Unit (benchmark::kMicrosecond);
