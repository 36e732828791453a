#include "FuzzChecks.h"
#include "FuzzerMain.h"

#include "processor/PlinketAudioProcessor.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    plinket::fuzz::startFuzzingProcess();
    return 0;
}

// Every blob lands in the same instance, as a host restores states into a
// plug-in it already holds.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto& instance = *new PlinketAudioProcessor();
    static auto& copy = *new PlinketAudioProcessor();
    plinket::fuzz::abortOnProblem (plinket::fuzz::checkStateRestore (instance, copy, data, size));
    plinket::fuzz::finishInput();
    return 0;
}
