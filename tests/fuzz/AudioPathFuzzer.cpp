#include "FuzzChecks.h"
#include "FuzzerMain.h"

#include "processor/PlinketAudioProcessor.h"

#include <map>
#include <memory>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    plinket::fuzz::startFuzzingProcess();
    return 0;
}

// One instance per sample rate, as preparing at a new rate builds a new ring:
// each ring then ends where its allocation ends, so AddressSanitizer sees any
// read past it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto& instances = *new std::map<double, std::unique_ptr<PlinketAudioProcessor>>();
    auto& instance = instances[plinket::fuzz::audioPathSampleRate (data, size)];
    if (instance == nullptr)
        instance = std::make_unique<PlinketAudioProcessor>();
    plinket::fuzz::abortOnProblem (plinket::fuzz::playAudioPath (*instance, data, size).problem);
    plinket::fuzz::finishInput();
    return 0;
}
