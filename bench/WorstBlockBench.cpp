#include "BenchSupport.h"
#include "engine/CaptureRing.h"
#include "engine/ClickScan.h"
#include "engine/EngineTiming.h"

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

// The click scan alone over material that makes its peak search give up: every
// block of the ring holds a loud sample at an odd position, which a repeat one or two
// octaves up over an even slice never reads, pass after pass, and a few blocks a
// quieter one it does read. Level steps around the click threshold make the bounds
// the search leaves disagree. Each block of 64 samples records and plays them, the
// repeat's start in its first; every repeat starts over with a slice of its own.
// Every run plays the same repeats, so each block counts with its fastest time.
void timeScanRun (double rate, std::vector<double>& fastest)
{
    const auto ringLength = engineTiming::captureLength (rate);
    const int window = (int) std::lround (0.008 * rate);
    juce::Random random (23);
    std::vector<float> left ((size_t) ringLength), right ((size_t) ringLength);
    float level = 0.0f;
    for (size_t i = 0; i < left.size(); ++i)
    {
        if (random.nextInt (300) == 0)
            level += (level > 0.0f ? -1.0f : 1.0f) * (0.05f + 0.04f * random.nextFloat());
        left[i] = level + 0.004f * (random.nextFloat() - 0.5f);
        right[i] = 0.9f * level + 0.004f * (random.nextFloat() - 0.5f);
    }
    for (size_t first = 0; first + CaptureRing::blockSize <= left.size(); first += CaptureRing::blockSize)
    {
        left[first + 2 * (size_t) random.nextInt (32) + 1] = 0.7f + 0.2f * random.nextFloat();
        if (random.nextInt (8) == 0)
            right[first + 2 * (size_t) random.nextInt (32)] = 0.3f + 0.4f * random.nextFloat();
    }

    CaptureRing ring;
    ClickScan scan;
    ring.prepare (ringLength);
    scan.prepare (ring, rate);
    size_t next = 0;
    const auto record = [&]
    {
        scan.holdBeforeOverwriting (ring, ring.writePosition());
        ring.record (left[next], right[next]);
        next = next + 1 < left.size() ? next + 1 : 0;
    };
    for (int i = 0; i < ringLength; ++i)
        record();

    size_t block = 0;
    float gains = 0.0f;
    while (block < fastest.size())
    {
        const int slice = 2 * (int) (rate * (0.02 + 0.03 * random.nextDouble()));
        const int start = (ring.writePosition() - slice - 2 - random.nextInt (4000) + ringLength) % ringLength;
        const int repeatLength = slice * (4 + random.nextInt (16));
        const ClickScan::Repeat repeat{
            .reader = { .slice = { .start = start - start % 2, .length = slice, .reversed = false },
                        .rate = random.nextBool() ? 2.0 : 4.0 },
            .length = repeatLength
        };
        for (int k = 0; k < repeat.length && block < fastest.size(); k += blockSize, ++block)
        {
            const auto begin = std::chrono::steady_clock::now();
            if (k == 0)
                scan.start (ring, repeat, window);
            for (int i = k; i < std::min (repeat.length, k + blockSize); ++i)
            {
                record();
                gains += scan.gainAt (ring, i);
            }
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
            fastest[block] = std::min (fastest[block], elapsed.count());
        }
    }
    benchmark::DoNotOptimize (gains);
}

void peakSearchGivingUp (benchmark::State& state, double rate)
{
    std::vector<double> fastest ((size_t) ((double) state.range (0) * rate / blockSize), 1.0e9);
    for (auto _ : state)
        for (int run = 0; run < runsPerScenario; ++run)
            timeScanRun (rate, fastest);

    const double worst = *std::max_element (fastest.begin(), fastest.end());
    state.counters["worst_block_us"] = worst * 1.0e6;
    state.counters["budget_fraction"] = worst / (blockSize / rate);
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
        benchmark::RegisterBenchmark (
            (std::string ("worst block/click scan alone, peak search giving up") + rate.suffix).c_str(),
            [rate] (benchmark::State& state) { peakSearchGivingUp (state, rate.hertz); })
            ->Arg (rate.seconds / 4)
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);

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
