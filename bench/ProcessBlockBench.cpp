#include "BenchSupport.h"
#include "engine/SweepFilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <utility>

using namespace plinket::bench;

namespace
{
// The floor every instance pays: a processor that copies its input to its output,
// through a buffer of its own, as a plug-in that keeps its input does.
class PassThroughProcessor : public juce::AudioProcessor
{
public:
    PassThroughProcessor() :
        juce::AudioProcessor (BusesProperties()
                                  .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                  .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "PassThrough"; }
    void prepareToPlay (double, int maximumBlockSize) override { input.setSize (2, maximumBlockSize); }
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const int numSamples = buffer.getNumSamples();
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            auto* samples = buffer.getWritePointer (channel);
            auto* kept = input.getWritePointer (channel);
            std::copy_n (samples, numSamples, kept);
            benchmark::ClobberMemory();
            std::copy_n (kept, numSamples, samples);
        }
    }
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::AudioBuffer<float> input;
};

// Feeds blocks for as long as the benchmark runs, reports the cost per frame, the
// real-time factor and the share of one core, and returns the seconds one frame took.
double measureBlocks (benchmark::State& state, BlockFeeder& feeder, int blockSize)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        feeder.processNextBlock();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const auto frames = (double) state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t) frames);
    state.counters["ns_per_frame"] =
        benchmark::Counter (frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (frames / feeder.rate, benchmark::Counter::kIsRate);
    state.counters["core_percent"] =
        benchmark::Counter (frames / feeder.rate / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    return elapsed.count() / frames;
}

// The pass-through's seconds per frame at each block size and rate, from this run; it
// runs first, so every scenario after it can report how many times its cost it is.
std::map<std::pair<int, int>, double> passThroughSecondsPerFrame;

void passThrough (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    const auto rate = (int) state.range (1);
    PassThroughProcessor processor;
    BlockFeeder feeder (processor, blockSize, rate);
    passThroughSecondsPerFrame[{ blockSize, rate }] = measureBlocks (state, feeder, blockSize);
}

// Plays `seconds` of the loop.
void play (BlockFeeder& feeder, int blockSize, double seconds)
{
    for (int i = 0; i < (int) (feeder.rate * seconds) / blockSize; ++i)
        feeder.processNextBlock();
}

void plinketScenario (benchmark::State& state, const Scenario& scenario,
                      const std::function<void (PlinketAudioProcessor&)>& afterWarmUp = {})
{
    const auto blockSize = (int) state.range (0);
    const auto rate = (int) state.range (1);
    PlinketAudioProcessor processor;
    scenario.apply (processor);
    BlockFeeder feeder (processor, blockSize, rate);

    // Fill the ring and get the clock going before measuring.
    play (feeder, blockSize, 2.0);
    if (afterWarmUp)
    {
        afterWarmUp (processor);
        play (feeder, blockSize, 2.0);
    }

    const auto secondsPerFrame = measureBlocks (state, feeder, blockSize);
    if (const auto floor = passThroughSecondsPerFrame.find ({ blockSize, rate });
        floor != passThroughSecondsPerFrame.end())
        state.counters["times_pass_through"] = secondsPerFrame / floor->second;
}

// Repeats through a low-pass, then the filter turned to a high-pass and the amount
// to nothing while the low-pass still rings: the last voice plays out through the
// high-pass, and the filter rings out to silence after it.
const Scenario afterFilterSignFlip{ "idle after a filter sign flip", [] (PlinketAudioProcessor& p)
                                    {
                                        setParameter (p, ParameterKey::amount, 1.0f);
                                        setParameter (p, ParameterKey::filter, -0.8f);
                                    } };

void flipFilterAndStop (PlinketAudioProcessor& p)
{
    setParameter (p, ParameterKey::filter, 0.8f);
    setParameter (p, ParameterKey::amount, 0.0f);
}

// The repeat filter alone, sweeping a low-pass over a voice's progress of a quarter
// second, sample by sample: the dearest part of a playing voice with a filter.
void sweepFilterAlone (benchmark::State& state)
{
    SweepFilter filter;
    filter.prepare (sampleRate);
    filter.reset();
    const int voiceSamples = (int) (sampleRate / 4.0);
    int n = 0;
    for (auto _ : state)
    {
        filter.follow ((double) (n % voiceSamples) / voiceSamples);
        float left = n % 40 < 20 ? 0.5f : -0.5f, right = -left;
        filter.apply (left, right, -0.8f);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        ++n;
    }
    state.counters["ns_per_frame"] =
        benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void atBothRates (benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgsProduct ({ { 64, 512 }, { 48000, 192000 } });
}

const int registered = []
{
    benchmark::RegisterBenchmark ("pass-through", passThrough)->Apply (atBothRates);
    // Automated scenarios exist for the worst-block search; here setting parameters
    // every block would be timed along with the processing.
    for (const auto& scenario : scenarios())
    {
        if (scenario.automate)
            continue;
        benchmark::RegisterBenchmark (scenario.name.toStdString().c_str(),
                                      [scenario] (benchmark::State& state) { plinketScenario (state, scenario); })
            ->Apply (atBothRates);
    }
    benchmark::RegisterBenchmark (afterFilterSignFlip.name.toStdString().c_str(), [] (benchmark::State& state)
                                  { plinketScenario (state, afterFilterSignFlip, flipFilterAndStop); })
        ->Apply (atBothRates);
    benchmark::RegisterBenchmark ("sweep filter alone", sweepFilterAlone);
    return 0;
}();
} // namespace
