/*
 * Tests how loadPresetFile applies a preset file to the processor's parameters and preset
 * identity. The cases cover the factory bank, files that leave parameters out, how value texts are
 * parsed, odd child elements, where the preset name comes from, and files that must be refused.
 * Each test installs or writes files through the fixture, loads one, and reads the results back
 * through the fixture's value helpers. The refused cases also check that the name, the factory
 * flag and the baseline stay as the last good load left them.
 */
#include "PresetTestSupport.h"
#include "presets/FactoryPresetBank.h"
#include "presets/PresetFile.h"
#include "support/PresetParameters.h"

namespace plinket::test
{
using PresetLoad = PresetLibraryTest;

TEST_F (PresetLoad, InitResetsEveryPresetParameterAndLeavesBypass)
{
    processor.getPresets().installFactoryPresets();
    // Moving every parameter off its default first makes each default check below meaningful.
    moveEveryParameter();

    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Init"), true));

    for (const auto key : plinket::test::presetParameterKeys())
        EXPECT_FLOAT_EQ (valueOf (key), defaultOf (key)) << key;

    // Bypass is not a preset parameter, so it keeps the value it had before the load.
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::bypass), 1.0f);
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
}

TEST_F (PresetLoad, EveryFactoryPresetSetsFullMixAndUnityGain)
{
    processor.getPresets().installFactoryPresets();

    for (const auto& name : getFactoryPresetNames())
    {
        // mix and gain are moved away before every load, so each preset must set them itself.
        setValue (ParameterKey::mix, 0.3f);
        setValue (ParameterKey::gain, -6.0f);

        ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile (name), true)) << name;
        EXPECT_FLOAT_EQ (valueOf (ParameterKey::mix), 1.0f) << name;
        EXPECT_FLOAT_EQ (valueOf (ParameterKey::gain), 0.0f) << name;
        EXPECT_EQ (processor.getPresets().getPresetName(), name);
    }
}

TEST_F (PresetLoad, CrunchyToastDiffersFromInitOnlyInCrush)
{
    processor.getPresets().installFactoryPresets();
    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Init"), true));
    // Init's values with crush raised to 1 form the only state Crunchy Toast may produce.
    auto expected = presetValues();
    expected[ParameterKey::crush] = 1.0f;

    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Crunchy Toast"), true));

    EXPECT_EQ (presetValues(), expected);
}

// A file that does not mention a parameter keeps it, except for the five
// parameters that then go to their defaults.
TEST_F (PresetLoad, AnUnmentionedParameterIsKeptOrDefaulted)
{
    // For each parameter in turn, the file lists every other parameter at its default. That way
    // only the missing one can show whether it is kept or defaulted.
    for (const auto missing : plinket::test::presetParameterKeys())
    {
        SCOPED_TRACE (missing);
        moveEveryParameter();
        // Read after the move, so "kept" means this moved value survives the load.
        const auto before = valueOf (missing);

        juce::String params;
        for (const auto key : plinket::test::presetParameterKeys())
            if (key != missing)
                params << param (key, juce::String (defaultOf (key)));

        writePreset (userFile ("Partial"), params);
        ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Partial"), false));

        EXPECT_FLOAT_EQ (valueOf (missing),
                         plinket::test::isDefaultedWhenAbsent (missing) ? defaultOf (missing) : before);
    }

    // Spot checks of the split: snip is reset when absent, tape is kept.
    EXPECT_TRUE (plinket::test::isDefaultedWhenAbsent (ParameterKey::snip));
    EXPECT_FALSE (plinket::test::isDefaultedWhenAbsent (ParameterKey::tape));
}

TEST_F (PresetLoad, ValueTextsAreReadAsNumbersClampedAndSnapped)
{
    struct Case
    {
        ParameterKey key;
        const char* text;
        float expected;
    };

    // Traced values for amount: "7" clamps to 1, "-3" clamps to 0, and "loud" reads as 0. For
    // repeats, "3.6" snaps to 4. For tape, "nan" counts as absent, so the 0.7 set before the load
    // stays.
    const Case cases[] = {
        { ParameterKey::amount, "0.25", 0.25f }, { ParameterKey::amount, "7", 1.0f },
        { ParameterKey::amount, "-3", 0.0f },    { ParameterKey::amount, "loud", 0.0f },
        { ParameterKey::repeats, "3.6", 4.0f },  { ParameterKey::rate, "2", 2.0f },
        { ParameterKey::tape, "nan", 0.7f }, // not a number: as if unmentioned, so kept
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (parameterID (c.key) + " = " + c.text);
        // Reset before every case, so a kept value can be told apart from one the file wrote.
        setValue (ParameterKey::amount, 0.6f);
        setValue (ParameterKey::tape, 0.7f);

        writePreset (userFile ("Values"), param (c.key, c.text));
        ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Values"), false));
        EXPECT_FLOAT_EQ (valueOf (c.key), c.expected);
    }
}

TEST_F (PresetLoad, TheFirstChildWithAValueCountsAndBypassIsNeverRead)
{
    // For amount, the file has a child without a value, then 0.2, then 0.9. For tape, it has a
    // child with a different tag. It also sets bypass to 1. Expected: amount is 0.2 from the first
    // child with a value, tape is 0.4 because the id decides and not the tag, and bypass stays 0.
    writePreset (userFile ("Odd"), "<PARAM id=\"" + parameterID (ParameterKey::amount) + "\"/>"
                                       + param (ParameterKey::amount, "0.2") + param (ParameterKey::amount, "0.9")
                                       + "<OTHER id=\"" + parameterID (ParameterKey::tape) + "\" value=\"0.4\"/>"
                                       + param (ParameterKey::bypass, "1"));

    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Odd"), false));

    EXPECT_FLOAT_EQ (valueOf (ParameterKey::amount), 0.2f);
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::tape), 0.4f);
    EXPECT_FLOAT_EQ (valueOf (ParameterKey::bypass), 0.0f);
}

TEST_F (PresetLoad, TheNameComesFromTheFileOrElseFromTheFileName)
{
    writePreset (userFile ("On Disk"), param (ParameterKey::amount, "0.2"), "presetName=\"Inside\"");
    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("On Disk"), false));
    EXPECT_EQ (processor.getPresets().getPresetName(), "Inside");
    EXPECT_FALSE (processor.getPresets().isFactoryPreset());
    // The name and factory flag are also stored as properties of the parameter state tree,
    // alongside the values.
    EXPECT_EQ (processor.getParameterState().state.getProperty ("presetName").toString(), "Inside");
    EXPECT_FALSE ((bool) processor.getParameterState().state.getProperty ("presetIsFactory"));

    writePreset (userFile ("Nameless"), param (ParameterKey::amount, "0.2"), "presetName=\"\"");
    // An empty presetName attribute counts as no name, so the file name without its extension is
    // used. The factory flag follows the caller's argument, not the file.
    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Nameless"), true));
    EXPECT_EQ (processor.getPresets().getPresetName(), "Nameless");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
}

TEST_F (PresetLoad, AnUnusableFileIsRefusedAndChangesNothing)
{
    const auto folder = userPresetFolder();
    // This load sets the name, the flag and the baseline. tape is then moved, so the state no
    // longer matches that baseline.
    writePreset (folder.getChildFile ("Good.xml"), param (ParameterKey::amount, "0.9"), "presetName=\"Good\"");
    ASSERT_TRUE (processor.getPresets().loadPresetFile (folder.getChildFile ("Good.xml"), false));
    setValue (ParameterKey::tape, 0.3f);

    // Foreign has the wrong root tag, Broken is cut-off XML, Folder is a directory, and Missing
    // does not exist.
    writeText (folder.getChildFile ("Foreign.xml"),
               "<OtherPlugin>" + param (ParameterKey::amount, "0.1") + "</OtherPlugin>");
    writeText (folder.getChildFile ("Broken.xml"), "<PlinketState><PARAM id=");
    folder.getChildFile ("Folder.xml").createDirectory();

    for (const auto* name : { "Foreign.xml", "Broken.xml", "Folder.xml", "Missing.xml" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (processor.getPresets().loadPresetFile (folder.getChildFile (name), true));
        EXPECT_FLOAT_EQ (valueOf (ParameterKey::amount), 0.9f);
        EXPECT_EQ (processor.getPresets().getPresetName(), "Good");
        EXPECT_FALSE (processor.getPresets().isFactoryPreset());
        // The baseline still holds tape at 0 as Good.xml left it. It stays unmatched because tape
        // was moved to 0.3 after that load.
        EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::tape), 0.0f);
        EXPECT_FALSE (processor.getPresets().matchesBaseline());
    }
}
} // namespace plinket::test
