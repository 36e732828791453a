#pragma once

#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The entry points libFuzzer calls, each defined by one fuzzer.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace plinket::fuzz
{
// Starts the framework once per fuzzing process, with the preset library in a
// temporary home folder that is removed when the process ends normally. The
// framework is never shut down: libFuzzer ends the process with exit(), by
// which time the framework's own statics are already gone. For the same reason
// the instances a fuzzer keeps across inputs are never destroyed.
inline void startFuzzingProcess()
{
    plinket::test::useTemporaryHome();
    [[maybe_unused]] static const auto* juceInitialiser = new juce::ScopedJuceInitialiser_GUI();
    std::atexit ([] { plinket::test::temporaryHome().deleteRecursively(); });
}

// libFuzzer keeps the input of any crash, so a broken promise becomes one.
inline void abortOnProblem (const std::string& problem)
{
    if (problem.empty())
        return;
    std::fprintf (stderr, "broken promise: %s\n", problem.c_str());
    std::abort();
}
} // namespace plinket::fuzz
