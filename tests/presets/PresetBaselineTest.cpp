/*
 * Tests the preset baseline: the values that matchesBaseline compares the live parameters against
 * to tell whether the preset is modified. A fresh instance starts at defaults, and loading a
 * preset file or saving a user preset takes a new baseline. Bypass never counts as a change and
 * reads back its live value. After a project restore, the PresetBaselineRestore fixture runs the
 * posted message-thread call. That call rebuilds the baseline from the factory or user file the
 * project names, or from the restored values when no such file is found.
 */
#include "PresetTestSupport.h"
#include "presets/PresetFile.h"
#include "support/HostSimulation.h"
#include "support/PresetParameters.h"

namespace plinket::test
{
using PresetBaseline = PresetLibraryTest;

TEST_F (PresetBaseline, AFreshInstanceIsInitAsLoaded)
{
    EXPECT_TRUE (processor.getPresets().matchesBaseline());

    for (const auto key : plinket::test::presetParameterKeys())
        EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (key), defaultOf (key)) << key;

    // Bypass is not part of a preset, so switching it never shows the preset modified.
    setValue (ParameterKey::bypass, 1.0f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

// The comparison is in normalised units: any change of more than one
// ten-thousandth of a parameter's range counts, a smaller one does not.
TEST_F (PresetBaseline, AChangeOfMoreThanATenThousandthOfTheRangeShowsModified)
{
    for (const auto key : plinket::test::presetParameterKeys())
    {
        SCOPED_TRACE (key);
        const auto& range = processor.getParameterState().getParameter (parameterID (key))->getNormalisableRange();
        const auto span = range.end - range.start;
        // A continuous range has interval 0; the whole span then serves as the unit, so the step
        // is never zero.
        const auto interval = range.interval > 0.0f ? range.interval : span;
        // Gives the smallest whole number of intervals that exceeds the tolerance: a span of 1
        // with interval 0.01 gives floor(0.0001 + 1) = 1, so a step of 0.01; a span of 20000 with
        // interval 1 gives floor(2 + 1) = 3, so a step of 3.
        const auto step = interval * std::floor (1.0e-4f * span / interval + 1.0f);
        const auto baseline = valueOf (key);

        // Steps up unless that would pass range.end, otherwise steps down.
        setValue (key, baseline + step <= range.end ? baseline + step : baseline - step);
        EXPECT_FALSE (processor.getPresets().matchesBaseline());

        // Returning to the baseline must clear the modified state, so each key starts from a
        // matching state.
        setValue (key, baseline);
        EXPECT_TRUE (processor.getPresets().matchesBaseline());
    }
}

TEST_F (PresetBaseline, OneSeedStepCountsButHalfTheToleranceDoesNot)
{
    // Seed moves in whole steps, and a single step away from 42 counts; setting 42 back restores
    // the match.
    setValue (ParameterKey::seed, 43.0f);
    EXPECT_FALSE (processor.getPresets().matchesBaseline());
    setValue (ParameterKey::seed, 42.0f);

    setValue (ParameterKey::roll, 0.0001f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

TEST_F (PresetBaseline, BypassNeverCountsAsAChange)
{
    setValue (ParameterKey::bypass, 1.0f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());

    // Saving while bypassed and then un-bypassing still matches, because bypass is neither
    // compared nor made part of the new baseline.
    processor.getPresets().saveUserPreset ("Bypassed");
    setValue (ParameterKey::bypass, 0.0f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

TEST_F (PresetBaseline, LoadingAndSavingTakeANewBaseline)
{
    processor.getPresets().installFactoryPresets();

    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Broken Toy"), true));
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_NEAR (processor.getPresets().getBaselineValue (ParameterKey::pitch), 0.29167f, 1.0e-4f);
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::rate), 2.0f);

    // One continuous and one stepped edit break the match; saving them as a user preset makes them
    // the new baseline.
    setValue (ParameterKey::amount, 0.8f);
    setValue (ParameterKey::seed, 7.0f);
    EXPECT_FALSE (processor.getPresets().matchesBaseline());

    ASSERT_TRUE (processor.getPresets().saveUserPreset ("Tweaked Toy").existsAsFile());
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::amount), 0.8f);
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::seed), 7.0f);
}

// A parameter presets do not carry returns to where it stands.
TEST_F (PresetBaseline, BaselineValueFallsBackToTheLiveValue)
{
    setValue (ParameterKey::bypass, 1.0f);
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::bypass), 1.0f);
}

// After a project restore the baseline is rebuilt on the message thread from
// the preset file the project names.
class PresetBaselineRestore : public PresetLibraryTest
{
protected:
    // A project saved by another instance with the given preset identity and changes.
    juce::MemoryBlock projectNaming (const juce::String& name, bool isFactory,
                                     const std::map<ParameterKey, float>& changes = {})
    {
        // A separate processor writes the project, so only the given preset identity and changes
        // differ from a default instance.
        PlinketAudioProcessor source;
        for (const auto& [key, value] : changes)
            plinket::test::setParameter (source, key, value);
        // Records the name and factory flag that the saved state will carry.
        source.getPresets().setPresetIdentity (name, isFactory);
        return saveState (source);
    }

    void restoreAndDeliver (const juce::MemoryBlock& state)
    {
        restoreState (processor, state);
        // Restoring posts the baseline rebuild to the message thread; runPostedCalls runs it, and
        // the test stops unless it returns true.
        ASSERT_TRUE (runPostedCalls());
    }
};

TEST_F (PresetBaselineRestore, ProjectMatchingItsNamedPresetShowsAsLoaded)
{
    processor.getPresets().installFactoryPresets();
    // Crunchy Toast's file sets crush to 1, so a project with crush at 1 matches it.
    restoreAndDeliver (projectNaming ("Crunchy Toast", true, { { ParameterKey::crush, 1.0f } }));
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

TEST_F (PresetBaselineRestore, ProjectDifferingFromItsNamedPresetShowsModified)
{
    processor.getPresets().installFactoryPresets();
    restoreAndDeliver (projectNaming ("Crunchy Toast", true, { { ParameterKey::crush, 0.5f } }));

    EXPECT_FALSE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::crush), 1.0f);
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::crush), 0.5f);
}

TEST_F (PresetBaselineRestore, ProjectNamingAMissingPresetShowsAsLoaded)
{
    processor.getPresets().installFactoryPresets();
    // No file of that name exists, so the restored values themselves, amount 0.9 included, become
    // the baseline.
    restoreAndDeliver (projectNaming ("Deleted Long Ago", false, { { ParameterKey::amount, 0.9f } }));

    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::amount), 0.9f);
}

TEST_F (PresetBaselineRestore, TheFactoryFolderIsSearchedFirst)
{
    processor.getPresets().installFactoryPresets();
    // A user file also named Init sets amount to 0.9, yet the baseline reads 0.5 from the factory
    // Init even though the project marks the preset as a user one.
    writePreset (userFile ("Init"), param (ParameterKey::amount, "0.9"), "presetName=\"Init\"");

    restoreAndDeliver (projectNaming ("Init", false));

    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::amount), 0.5f);
}

TEST_F (PresetBaselineRestore, AUserPresetIsFoundByItsLegalFileName)
{
    // Each pair maps a preset name to the file it lives in: "#" is dropped from the name, while a
    // leading "~" is kept.
    const std::pair<const char*, const char*> cases[] = { { "Kick #1", "Kick 1.xml" }, { "~Tilde", "~Tilde.xml" } };

    for (const auto& [name, fileName] : cases)
    {
        SCOPED_TRACE (name);
        // Builds the path from the literal file name, so the file sits exactly where the lookup
        // must find it.
        const juce::File file (userPresetFolder().getFullPathName() + "/" + fileName);
        writePreset (file, param (ParameterKey::tape, "0.4"), "presetName=\"" + juce::String (name) + "\"");

        // The project holds tape at 0.3 against the file's 0.4; a baseline taken from the file
        // therefore shows the preset modified.
        restoreAndDeliver (projectNaming (name, false, { { ParameterKey::tape, 0.3f } }));

        EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::tape), 0.4f);
        EXPECT_FALSE (processor.getPresets().matchesBaseline());
    }
}

// The file does not mention pk_snip, so the preset means its default 0,
// while the project holds another value.
TEST_F (PresetBaselineRestore, ANamedFileWithoutSnipShowsAProjectWithSnipAsModified)
{
    writePreset (userFile ("Old Preset"), param (ParameterKey::amount, "0.5"), "presetName=\"Old Preset\"");

    restoreAndDeliver (projectNaming ("Old Preset", false, { { ParameterKey::snip, 0.4f } }));

    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::snip), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::snip), 0.4f);
    EXPECT_FALSE (processor.getPresets().matchesBaseline());
}
} // namespace plinket::test
