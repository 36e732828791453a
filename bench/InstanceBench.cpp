/*
 * Measures what a prepared instance costs in heap at four sample rates, set against its capture
 * ring, and what idle processing costs per frame right after the transport jumps. The idle
 * benchmark can optionally cut off a long declicked repeat half way through. Heap use is read from
 * glibc's allocator statistics. Setup is run with timing paused and the timed second is clocked
 * directly. All benchmarks are registered during static initialisation by the lambda at the end.
 */
#include "BenchSupport.h"
#include "engine/EngineTiming.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>

using namespace plinket::bench;

namespace
{
constexpr double rates[]{ 44100.0, 48000.0, 96000.0, 192000.0 };

// The heap in use, mapped blocks included: what a host's process grows by.
double heapBytesInUse()
{
    // uordblks counts bytes in allocated arena chunks and hblkhd bytes in mmapped blocks. A large
    // buffer such as the ring can be served by mmap and would be missed without the second term.
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd);
}

// What one instance holds once prepared, against the ten-second ring it records into.
void memoryPerInstance (benchmark::State& state, double rate)
{
    // Growth is averaged over four instances, so allocations made only once weigh a quarter.
    constexpr int instances = 4;
    constexpr double megabyte = 1024.0 * 1024.0;
    double perInstance = 0.0;

    for (auto _ : state)
    {
        const double before = heapBytesInUse();
        std::array<std::unique_ptr<PlinketAudioProcessor>, instances> processors;
        for (auto& processor : processors)
        {
            processor = std::make_unique<PlinketAudioProcessor>();
            processor->prepareToPlay (rate, 512);
        }
        // Read while the array still holds all four instances; they are freed when it leaves scope
        // at the end of the iteration.
        perInstance = (heapBytesInUse() - before) / instances;
    }

    // Two channels of captureLength(rate) floats; beyond_ring_MB is what an instance holds besides
    // them.
    const double ringBytes = 2.0 * engineTiming::captureLength (rate) * sizeof (float);
    state.counters["instance_MB"] = perInstance / megabyte;
    state.counters["ring_MB"] = ringBytes / megabyte;
    state.counters["beyond_ring_MB"] = (perInstance - ringBytes) / megabyte;
}

// Idle (amount 0, the transport playing) after the transport jumps; with
// `releaseMidRepeat`, the jump lets go of a long declicked repeat half way through
// it. Each iteration times one second of audio in 64-sample blocks.
void idleAfterJump (benchmark::State& state, double rate, bool releaseMidRepeat)
{
    constexpr int blockSize = 64;
    PlinketAudioProcessor processor;
    // Amount starts at 0. The other three settings match the long declicked repeats scenario, so a
    // release mid-repeat cuts off such a repeat.
    setParameter (processor, ParameterKey::amount, 0.0f);
    setParameter (processor, ParameterKey::declickPunch, 0.0f);
    setParameter (processor, ParameterKey::rate, 5.0f);
    setParameter (processor, ParameterKey::length, 5.0f);
    BlockFeeder feeder (processor, blockSize, rate);
    // Truncated: 48000 / 64 gives 750 blocks, and 192000 / 64 gives 3000.
    const auto blocksPerSecond = (int) (rate / blockSize);
    double timed = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        if (releaseMidRepeat)
        {
            // The voice's start and then its first repeat light the flash; half a
            // second into that repeat, the transport jumps.
            setParameter (processor, ParameterKey::amount, 1.0f);
            float flash = processor.getTriggerFlash();
            // Feeds blocks until two triggers have been seen, the voice's start and its first
            // repeat.
            for (int starts = 0; starts < 2;)
            {
                feeder.processNextBlock();
                const float before = flash;
                flash = processor.getTriggerFlash();
                starts += triggeredInBlock (before, flash, blockSize, rate) ? 1 : 0;
            }
            // Half a second of blocks, 375 at 48 kHz.
            for (int block = 0; block < blocksPerSecond / 2; ++block)
                feeder.processNextBlock();
            setParameter (processor, ParameterKey::amount, 0.0f);
        }
        // One beat forward on the play head is the jump. The block that first sees it is played
        // before timing resumes, so the timed second covers what follows.
        feeder.transport.ppq += 1.0;
        feeder.processNextBlock();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        for (int block = 0; block < blocksPerSecond; ++block)
            feeder.processNextBlock();
        timed += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    // Divides by every frame timed; 20 iterations at 48 kHz make 20 × 750 × 64 = 960000 frames.
    state.counters["ns_per_frame"] = timed / ((double) state.iterations() * blocksPerSecond * blockSize) * 1.0e9;
}

const int registered = []
{
    for (const double rate : rates)
    {
        std::string name ("memory per instance/");
        name += std::to_string ((int) rate);
        // One iteration: memory growth needs a single measurement.
        benchmark::RegisterBenchmark (name.c_str(),
                                      [rate] (benchmark::State& state) { memoryPerInstance (state, rate); })
            ->Iterations (1)
            ->Unit (benchmark::kMillisecond);
    }

    // The idle benchmarks run only at 48 kHz and 192 kHz, with 20 iterations of one timed second
    // each.
    for (const double rate : { 48000.0, 192000.0 })
    {
        std::string hertz ("/");
        hertz += std::to_string ((int) rate);
        benchmark::RegisterBenchmark (("idle after a transport jump" + hertz).c_str(),
                                      [rate] (benchmark::State& state) { idleAfterJump (state, rate, false); })
            ->Iterations (20)
            ->Unit (benchmark::kMillisecond);
        benchmark::RegisterBenchmark (("idle after a release mid-repeat, declick on" + hertz).c_str(),
                                      [rate] (benchmark::State& state) { idleAfterJump (state, rate, true); })
            ->Iterations (20)
            ->Unit (benchmark::kMillisecond);
    }
    return 0;
}();
} // namespace
