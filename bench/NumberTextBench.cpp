#include "platform/text/NumberText.h"

#include <benchmark/benchmark.h>

// Every float of a session file and of a network update goes through this formatter.
static void formatFloats (benchmark::State& state)
{
    float value = -144.0f;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (NumberText::format (value));
        value += 0.37f;
    }
}

BENCHMARK (formatFloats);
