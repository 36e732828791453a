/*
 * A freshly constructed processor exposes exactly 21 host parameters.
 */
#include "processor/PlinketAudioProcessor.h"

#include <gtest/gtest.h>

TEST (ParameterTable, FreshInstanceUsesDefaults)
{
    PlinketAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 21);
}
