#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>

using namespace plinket::bench;

namespace
{
// The floor every instance pays: a processor that copies its input through.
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
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        benchmark::DoNotOptimize (buffer.getWritePointer (0));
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
};

// Feeds blocks for as long as the benchmark runs, reports the cost per frame and
// the real-time factor, and returns the seconds one frame took.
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
    state.counters["realtime_factor"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    return elapsed.count() / frames;
}

// The pass-through's seconds per frame at each block size, from this run; it runs
// first, so every scenario after it can report how many times its cost it is.
std::map<int, double> passThroughSecondsPerFrame;

void passThrough (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    PassThroughProcessor processor;
    BlockFeeder feeder (processor, blockSize);
    passThroughSecondsPerFrame[blockSize] = measureBlocks (state, feeder, blockSize);
}

void plinketScenario (benchmark::State& state, const Scenario& scenario)
{
    const auto blockSize = (int) state.range (0);
    PlinketAudioProcessor processor;
    scenario.apply (processor);
    BlockFeeder feeder (processor, blockSize);

    // Fill the ring and get the clock going before measuring.
    for (int i = 0; i < (int) (sampleRate * 2.0) / blockSize; ++i)
        feeder.processNextBlock();

    const auto secondsPerFrame = measureBlocks (state, feeder, blockSize);
    if (const auto floor = passThroughSecondsPerFrame.find (blockSize); floor != passThroughSecondsPerFrame.end())
        state.counters["times_pass_through"] = secondsPerFrame / floor->second;
}

const int registered = []
{
    benchmark::RegisterBenchmark ("pass-through", passThrough)->Arg (64)->Arg (512);
    // Automated scenarios exist for the worst-block search; here setting parameters
    // every block would be timed along with the processing.
    for (const auto& scenario : scenarios())
        if (! scenario.automate)
            benchmark::RegisterBenchmark (scenario.name.toStdString().c_str(),
                                          [scenario] (benchmark::State& state) { plinketScenario (state, scenario); })
                ->Arg (64)
                ->Arg (512);
    return 0;
}();
} // namespace
