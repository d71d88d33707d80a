#include "remote/pipes/PipeFrameReader.h"

#include <benchmark/benchmark.h>

// A property-change notification (object id, property id, 1024-byte value) is encoded for every change a pipe
// client follows, and read back by the client; meters change every 20 ms on every channel.
static void encodeAndReadNotification (benchmark::State& state)
{
    PipeFrame notification;
    notification.kind = kPipeNotification;
    notification.code = kPipePropertyChangeNotification;
    notification.first.setSize (1032, true);

    PipeFrameReader reader;
    PipeFrame received;

    for (auto _ : state)
    {
        ++notification.sequence;
        const auto bytes = notification.encode();
        benchmark::DoNotOptimize (reader.read (bytes.getData(), bytes.getSize(), received));
    }
}

BENCHMARK (encodeAndReadNotification);
