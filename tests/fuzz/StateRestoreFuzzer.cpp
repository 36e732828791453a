#include "FuzzChecks.h"
#include "FuzzerMain.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    plinket::fuzz::startFuzzingProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    plinket::fuzz::abortOnProblem (plinket::fuzz::checkStateRestore (data, size));
    return 0;
}
