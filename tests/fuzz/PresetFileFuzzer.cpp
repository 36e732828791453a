#include "FuzzChecks.h"
#include "FuzzerMain.h"

#include "processor/PlinketAudioProcessor.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    plinket::fuzz::startFuzzingProcess();
    return 0;
}

// Every file is loaded into the same instance, as a user steps through presets.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto& instance = *new PlinketAudioProcessor();
    plinket::fuzz::abortOnProblem (plinket::fuzz::checkPresetFileLoad (instance, data, size));
    plinket::fuzz::finishInput();
    return 0;
}
