/*
 * Runs every test with JUCE started and the home folder moved to a temporary one, which is deleted
 * before returning the result.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    plinket::test::useTemporaryHome();
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();

    plinket::test::temporaryHome().deleteRecursively();
    return result;
}
