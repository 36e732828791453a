#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace plinket::bench;

namespace
{
constexpr int blockSize = 64;
constexpr int runsPerScenario = 5;

const char* describeKind (EventKind kind)
{
    switch (kind)
    {
        case EventKind::repeat:
            return "forward repeat start";
        case EventKind::reversedRepeat:
            return "reversed repeat start";
        case EventKind::pitchedRepeat:
            return "pitched repeat start";
        case EventKind::glideRepeat:
            return "glide repeat start";
        case EventKind::tape:
            return "tape stop/start";
        case EventKind::none:
        default:
            return "step effect";
    }
}

// Times every block of one run. The same input and settings make every run do the
// same work block for block.
void timeOneRun (const Scenario& scenario, double bpm, double rate, std::vector<double>& fastest,
                 std::vector<const char*>& events)
{
    PlinketAudioProcessor processor;
    scenario.apply (processor);
    BlockFeeder feeder (processor, blockSize, rate);
    feeder.transport.bpm = bpm;
    float flash = 0.0f;

    for (size_t block = 0; block < fastest.size(); ++block)
    {
        if (scenario.automate)
            scenario.automate (processor, (double) block * blockSize / rate);

        const auto start = std::chrono::steady_clock::now();
        feeder.processNextBlock();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        fastest[block] = std::min (fastest[block], elapsed.count());

        const float flashBefore = flash;
        flash = processor.getTriggerFlash();
        events[block] = triggeredInBlock (flashBefore, flash, blockSize, rate)
                            ? describeKind (processor.getTriggerKind())
                            : "no trigger in block";
    }
}

// Minutes of audio in 64-sample blocks; the longest single block is what decides
// whether a host at small buffers drops out. Each block counts with its fastest
// time over several identical runs, so a block that merely lost the processor to
// another program on a busy machine does not pass for an expensive one.
void worstBlock (benchmark::State& state, const Scenario& scenario, double bpm, double rate)
{
    const auto seconds = (double) state.range (0);
    const auto blocks = (size_t) (seconds * rate) / blockSize;
    std::vector<double> fastest (blocks, 1.0e9);
    std::vector<const char*> events (blocks, "");

    for (auto _ : state)
        for (int run = 0; run < runsPerScenario; ++run)
            timeOneRun (scenario, bpm, rate, fastest, events);

    // The first blocks after prepareToPlay run on cold caches; the worst block after
    // the first second shows what the music itself costs.
    const auto warm = (size_t) (rate / blockSize);
    const auto worst = (size_t) (std::max_element (fastest.begin(), fastest.end()) - fastest.begin());
    const auto worstWarm = (size_t) (std::max_element (fastest.begin() + (long) warm, fastest.end()) - fastest.begin());

    state.counters["worst_block_us"] = fastest[worst] * 1.0e6;
    state.counters["budget_fraction"] = fastest[worst] / (blockSize / rate);
    state.counters["at_second"] = (double) worst * blockSize / rate;
    state.counters["warm_worst_us"] = fastest[worstWarm] * 1.0e6;
    state.counters["warm_at_second"] = (double) worstWarm * blockSize / rate;
    state.SetLabel (std::string (events[worst]) + "; after the first second: " + events[worstWarm]);
}

// At 192 kHz a block of 64 samples lasts a quarter as long, while a repeat of the
// same length spans four times the samples: there the scan's start weighs most.
// Fewer seconds there keep the run's length in bounds; the settings repeat within them.
struct Rate
{
    double hertz;
    const char* suffix;
    int seconds, secondsAt40Bpm;
};
constexpr Rate rates[]{ { sampleRate, "", 120, 180 }, { 192000.0, " at 192 kHz", 30, 60 } };

const int registered = []
{
    for (const auto& rate : rates)
    {
        for (const auto& scenario : scenarios())
            benchmark::RegisterBenchmark (("worst block/" + scenario.name + rate.suffix).toStdString().c_str(),
                                          [scenario, rate] (benchmark::State& state)
                                          { worstBlock (state, scenario, 120.0, rate.hertz); })
                ->Arg (rate.seconds)
                ->Iterations (1)
                ->Unit (benchmark::kMillisecond);

        // Slow tempo makes the longest repeats, and so the longest click scans.
        for (const auto& scenario : scenarios())
            if (scenario.name.startsWith ("long declicked"))
                benchmark::RegisterBenchmark (
                    ("worst block/" + scenario.name + " at 40 BPM" + rate.suffix).toStdString().c_str(),
                    [scenario, rate] (benchmark::State& state) { worstBlock (state, scenario, 40.0, rate.hertz); })
                    ->Arg (rate.secondsAt40Bpm)
                    ->Iterations (1)
                    ->Unit (benchmark::kMillisecond);
    }
    return 0;
}();
} // namespace
