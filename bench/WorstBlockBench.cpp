#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace plinket::bench;

namespace
{
constexpr int blockSize = 64;
constexpr double blockBudgetSeconds = blockSize / sampleRate;

const char* describeEvent (juce::uint32 kind, bool repeatStarted)
{
    if (! repeatStarted)
        return "no repeat start";

    switch (kind)
    {
        case 1:
            return "forward repeat start";
        case 2:
            return "reversed repeat start";
        case 3:
            return "pitched repeat start";
        case 4:
            return "glide repeat start";
        case 5:
            return "tape stop/start";
        default:
            return "repeat start";
    }
}

// Minutes of audio in 64-sample blocks; the longest single block is what
// decides whether a host at small buffers drops out.
void worstBlock (benchmark::State& state, const Scenario& scenario, double bpm)
{
    const auto seconds = (double) state.range (0);
    double worst = 0.0;
    const char* worstEvent = "";

    for (auto _ : state)
    {
        PlinketAudioProcessor processor;
        scenario.apply (processor);
        BlockFeeder feeder (processor, blockSize);
        feeder.transport.bpm = bpm;
        float previousFlash = 0.0f;

        for (int block = 0; block < (int) (seconds * sampleRate) / blockSize; ++block)
        {
            const auto start = std::chrono::steady_clock::now();
            feeder.processNextBlock();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

            const float flash = processor.triggerFlash.load();
            if (elapsed.count() > worst)
            {
                worst = elapsed.count();
                worstEvent = describeEvent (processor.triggerKind.load(), flash > previousFlash + 0.25f);
            }
            previousFlash = flash;
        }
    }

    state.counters["worst_block_us"] = worst * 1.0e6;
    state.counters["budget_fraction"] = worst / blockBudgetSeconds;
    state.SetLabel (worstEvent);
}

const int registered = []
{
    for (const auto& scenario : scenarios())
        benchmark::RegisterBenchmark (("worst block/" + scenario.name).toStdString().c_str(),
                                      [scenario] (benchmark::State& state) { worstBlock (state, scenario, 120.0); })
            ->Arg (120)
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);

    // Slow tempo makes the longest repeats, and so the longest click scans.
    for (const auto& scenario : scenarios())
        if (scenario.name == "long declicked repeats")
            benchmark::RegisterBenchmark ("worst block/long declicked repeats at 40 BPM",
                                          [scenario] (benchmark::State& state) { worstBlock (state, scenario, 40.0); })
                ->Arg (180)
                ->Iterations (1)
                ->Unit (benchmark::kMillisecond);
    return 0;
}();
} // namespace
