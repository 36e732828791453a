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

    for (const auto& id : plinket::test::presetParameterIDs())
        EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (plinket::test::keyOf (id)), defaultOf (id)) << id;

    // Bypass is not part of a preset, so switching it never shows the preset modified.
    setValue ("bypass", 1.0f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

// The comparison is in normalised units: any change of more than one
// ten-thousandth of a parameter's range counts, a smaller one does not.
TEST_F (PresetBaseline, AChangeOfMoreThanATenThousandthOfTheRangeShowsModified)
{
    for (const auto& id : plinket::test::presetParameterIDs())
    {
        SCOPED_TRACE (id);
        const auto& range = processor.getParameterState().getParameter (id)->getNormalisableRange();
        const auto span = range.end - range.start;
        const auto interval = range.interval > 0.0f ? range.interval : span;
        const auto step = interval * std::floor (1.0e-4f * span / interval + 1.0f);
        const auto baseline = valueOf (id);

        setValue (id, baseline + step <= range.end ? baseline + step : baseline - step);
        EXPECT_FALSE (processor.getPresets().matchesBaseline());

        setValue (id, baseline);
        EXPECT_TRUE (processor.getPresets().matchesBaseline());
    }
}

TEST_F (PresetBaseline, OneSeedStepCountsButHalfTheToleranceDoesNot)
{
    setValue ("pk_seed", 43.0f);
    EXPECT_FALSE (processor.getPresets().matchesBaseline());
    setValue ("pk_seed", 42.0f);

    setValue ("pk_roll", 0.0001f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

TEST_F (PresetBaseline, BypassNeverCountsAsAChange)
{
    setValue ("bypass", 1.0f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());

    processor.getPresets().saveUserPreset ("Bypassed");
    setValue ("bypass", 0.0f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

TEST_F (PresetBaseline, LoadingAndSavingTakeANewBaseline)
{
    processor.getPresets().installFactoryPresets();

    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Broken Toy"), true));
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_NEAR (processor.getPresets().getBaselineValue (ParameterKey::pitch), 0.29167f, 1.0e-4f);
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::rate), 2.0f);

    setValue ("pk_amount", 0.8f);
    setValue ("pk_seed", 7.0f);
    EXPECT_FALSE (processor.getPresets().matchesBaseline());

    ASSERT_TRUE (processor.getPresets().saveUserPreset ("Tweaked Toy").existsAsFile());
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::amount), 0.8f);
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::seed), 7.0f);
}

// A parameter presets do not carry returns to where it stands.
TEST_F (PresetBaseline, BaselineValueFallsBackToTheLiveValue)
{
    setValue ("bypass", 1.0f);
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::bypass), 1.0f);
}

// After a project restore the baseline is rebuilt on the message thread from
// the preset file the project names.
class PresetBaselineRestore : public PresetLibraryTest
{
protected:
    // A project saved by another instance with the given preset identity and changes.
    juce::MemoryBlock projectNaming (const juce::String& name, bool isFactory,
                                     const std::map<juce::String, float>& changes = {})
    {
        PlinketAudioProcessor source;
        for (const auto& [id, value] : changes)
            plinket::test::setParameter (source, id, value);
        source.getPresets().setPresetIdentity (name, isFactory);
        return saveState (source);
    }

    void restoreAndDeliver (const juce::MemoryBlock& state)
    {
        restoreState (processor, state);
        ASSERT_TRUE (runPostedCalls());
    }
};

TEST_F (PresetBaselineRestore, ProjectMatchingItsNamedPresetShowsAsLoaded)
{
    processor.getPresets().installFactoryPresets();
    restoreAndDeliver (projectNaming ("Crunchy Toast", true, { { "pk_crush", 1.0f } }));
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}

TEST_F (PresetBaselineRestore, ProjectDifferingFromItsNamedPresetShowsModified)
{
    processor.getPresets().installFactoryPresets();
    restoreAndDeliver (projectNaming ("Crunchy Toast", true, { { "pk_crush", 0.5f } }));

    EXPECT_FALSE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::crush), 1.0f);
    EXPECT_FLOAT_EQ (valueOf ("pk_crush"), 0.5f);
}

TEST_F (PresetBaselineRestore, ProjectNamingAMissingPresetShowsAsLoaded)
{
    processor.getPresets().installFactoryPresets();
    restoreAndDeliver (projectNaming ("Deleted Long Ago", false, { { "pk_amount", 0.9f } }));

    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::amount), 0.9f);
}

TEST_F (PresetBaselineRestore, TheFactoryFolderIsSearchedFirst)
{
    processor.getPresets().installFactoryPresets();
    writePreset (userFile ("Init"), param ("pk_amount", "0.9"), "presetName=\"Init\"");

    restoreAndDeliver (projectNaming ("Init", false));

    EXPECT_TRUE (processor.getPresets().matchesBaseline());
    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::amount), 0.5f);
}

TEST_F (PresetBaselineRestore, AUserPresetIsFoundByItsLegalFileName)
{
    const std::pair<const char*, const char*> cases[] = { { "Kick #1", "Kick 1.xml" }, { "~Tilde", "~Tilde.xml" } };

    for (const auto& [name, fileName] : cases)
    {
        SCOPED_TRACE (name);
        const juce::File file (userPresetFolder().getFullPathName() + "/" + fileName);
        writePreset (file, param ("pk_tape", "0.4"), "presetName=\"" + juce::String (name) + "\"");

        restoreAndDeliver (projectNaming (name, false, { { "pk_tape", 0.3f } }));

        EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::tape), 0.4f);
        EXPECT_FALSE (processor.getPresets().matchesBaseline());
    }
}

// The file does not mention pk_snip, so the preset means its default 0,
// while the project holds another value.
TEST_F (PresetBaselineRestore, ANamedFileWithoutSnipShowsAProjectWithSnipAsModified)
{
    writePreset (userFile ("Old Preset"), param ("pk_amount", "0.5"), "presetName=\"Old Preset\"");

    restoreAndDeliver (projectNaming ("Old Preset", false, { { "pk_snip", 0.4f } }));

    EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::snip), 0.0f);
    EXPECT_FLOAT_EQ (valueOf ("pk_snip"), 0.4f);
    EXPECT_FALSE (processor.getPresets().matchesBaseline());
}

TEST_F (PresetBaselineRestore, DestroyingTheProcessorRightAfterARestoreIsSafe)
{
    processor.getPresets().installFactoryPresets();
    const auto state = projectNaming ("Popcorn", true);

    auto doomed = std::make_unique<PlinketAudioProcessor>();
    restoreState (*doomed, state);
    doomed.reset();

    ASSERT_TRUE (runPostedCalls());
}
} // namespace plinket::test
