#include "PresetTestSupport.h"
#include "support/HostSimulation.h"

namespace plinket::test
{
using PresetBaseline = PresetLibraryTest;

TEST_F (PresetBaseline, AFreshInstanceIsInitAsLoaded)
{
    EXPECT_TRUE (processor.matchesPresetBaseline());

    for (const juce::String id : presetParameterIDs)
        EXPECT_FLOAT_EQ (processor.getPresetBaselineValue (id), defaultOf (id)) << id;

    EXPECT_EQ (processor.presetBaseline.size(), presetParameterIDs.size());
    EXPECT_EQ (processor.presetBaseline.count ("bypass"), 0u);
}

// The comparison is in normalised units: any change of more than one
// ten-thousandth of a parameter's range counts, a smaller one does not.
TEST_F (PresetBaseline, AChangeOfMoreThanATenThousandthOfTheRangeShowsModified)
{
    for (const juce::String id : presetParameterIDs)
    {
        SCOPED_TRACE (id);
        const auto& range = processor.valueTreeState.getParameter (id)->getNormalisableRange();
        const auto span = range.end - range.start;
        const auto interval = range.interval > 0.0f ? range.interval : span;
        const auto step = interval * std::floor (1.0e-4f * span / interval + 1.0f);
        const auto baseline = valueOf (id);

        setValue (id, baseline + step <= range.end ? baseline + step : baseline - step);
        EXPECT_FALSE (processor.matchesPresetBaseline());

        setValue (id, baseline);
        EXPECT_TRUE (processor.matchesPresetBaseline());
    }
}

TEST_F (PresetBaseline, OneSeedStepCountsButHalfTheToleranceDoesNot)
{
    setValue ("pk_seed", 43.0f);
    EXPECT_FALSE (processor.matchesPresetBaseline());
    setValue ("pk_seed", 42.0f);

    setValue ("pk_roll", 0.0001f);
    EXPECT_TRUE (processor.matchesPresetBaseline());
}

TEST_F (PresetBaseline, BypassNeverCountsAsAChange)
{
    setValue ("bypass", 1.0f);
    EXPECT_TRUE (processor.matchesPresetBaseline());

    processor.saveUserPreset ("Bypassed");
    setValue ("bypass", 0.0f);
    EXPECT_TRUE (processor.matchesPresetBaseline());
}

TEST_F (PresetBaseline, LoadingAndSavingTakeANewBaseline)
{
    processor.installFactoryPresets();

    ASSERT_TRUE (processor.loadPresetFile (factoryFile ("Broken Toy"), true));
    EXPECT_TRUE (processor.matchesPresetBaseline());
    EXPECT_NEAR (processor.getPresetBaselineValue ("pk_pitch"), 0.29167f, 1.0e-4f);
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_rate"), 2.0f);

    setValue ("pk_amount", 0.8f);
    setValue ("pk_seed", 7.0f);
    EXPECT_FALSE (processor.matchesPresetBaseline());

    ASSERT_TRUE (processor.saveUserPreset ("Tweaked Toy").existsAsFile());
    EXPECT_TRUE (processor.matchesPresetBaseline());
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_amount"), 0.8f);
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_seed"), 7.0f);
}

TEST_F (PresetBaseline, BaselineValueFallsBackToTheLiveValueThenZero)
{
    setValue ("bypass", 1.0f);
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("bypass"), 1.0f);
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("no_such_parameter"), 0.0f);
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
        {
            auto* parameter = source.valueTreeState.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        source.setPresetIdentity (name, isFactory);
        return saveState (source);
    }

    void restoreAndDeliver (const juce::MemoryBlock& state)
    {
        restoreState (processor, state);
        pumpMessages();
    }
};

TEST_F (PresetBaselineRestore, ProjectMatchingItsNamedPresetShowsAsLoaded)
{
    processor.installFactoryPresets();
    restoreAndDeliver (projectNaming ("Crunchy Toast", true, { { "pk_crush", 1.0f } }));
    EXPECT_TRUE (processor.matchesPresetBaseline());
}

TEST_F (PresetBaselineRestore, ProjectDifferingFromItsNamedPresetShowsModified)
{
    processor.installFactoryPresets();
    restoreAndDeliver (projectNaming ("Crunchy Toast", true, { { "pk_crush", 0.5f } }));

    EXPECT_FALSE (processor.matchesPresetBaseline());
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_crush"), 1.0f);
    EXPECT_FLOAT_EQ (valueOf ("pk_crush"), 0.5f);
}

TEST_F (PresetBaselineRestore, ProjectNamingAMissingPresetShowsAsLoaded)
{
    processor.installFactoryPresets();
    restoreAndDeliver (projectNaming ("Deleted Long Ago", false, { { "pk_amount", 0.9f } }));

    EXPECT_TRUE (processor.matchesPresetBaseline());
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_amount"), 0.9f);
}

TEST_F (PresetBaselineRestore, TheFactoryFolderIsSearchedFirst)
{
    processor.installFactoryPresets();
    writePreset (userFile ("Init"), param ("pk_amount", "0.9"), "presetName=\"Init\"");

    restoreAndDeliver (projectNaming ("Init", false));

    EXPECT_TRUE (processor.matchesPresetBaseline());
    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_amount"), 0.5f);
}

TEST_F (PresetBaselineRestore, AUserPresetIsFoundByItsLegalFileName)
{
    const std::pair<const char*, const char*> cases[] = { { "Kick #1", "Kick 1.xml" }, { "~Tilde", "~Tilde.xml" } };

    for (const auto& [name, fileName] : cases)
    {
        SCOPED_TRACE (name);
        const juce::File file (processor.getUserPresetFolder().getFullPathName() + "/" + fileName);
        writePreset (file, param ("pk_tape", "0.4"), "presetName=\"" + juce::String (name) + "\"");

        restoreAndDeliver (projectNaming (name, false, { { "pk_tape", 0.3f } }));

        EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_tape"), 0.4f);
        EXPECT_FALSE (processor.matchesPresetBaseline());
    }
}

// The file does not mention pk_snip, so the preset means its default 0,
// while the project holds another value.
TEST_F (PresetBaselineRestore, ANamedFileWithoutSnipShowsAProjectWithSnipAsModified)
{
    writePreset (userFile ("Old Preset"), param ("pk_amount", "0.5"), "presetName=\"Old Preset\"");

    restoreAndDeliver (projectNaming ("Old Preset", false, { { "pk_snip", 0.4f } }));

    EXPECT_FLOAT_EQ (processor.getPresetBaselineValue ("pk_snip"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf ("pk_snip"), 0.4f);
    EXPECT_FALSE (processor.matchesPresetBaseline());
}

TEST_F (PresetBaselineRestore, DestroyingTheProcessorRightAfterARestoreIsSafe)
{
    processor.installFactoryPresets();
    const auto state = projectNaming ("Popcorn", true);

    auto doomed = std::make_unique<PlinketAudioProcessor>();
    restoreState (*doomed, state);
    doomed.reset();

    pumpMessages();
}
} // namespace plinket::test
