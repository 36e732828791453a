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
    moveEveryParameter();

    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Init"), true));

    for (const auto& id : plinket::test::presetParameterIDs())
        EXPECT_FLOAT_EQ (valueOf (id), defaultOf (id)) << id;

    EXPECT_FLOAT_EQ (valueOf ("bypass"), 1.0f);
    EXPECT_EQ (processor.getPresets().getPresetName(), "Init");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
}

TEST_F (PresetLoad, EveryFactoryPresetSetsFullMixAndUnityGain)
{
    processor.getPresets().installFactoryPresets();

    for (const auto& name : getFactoryPresetNames())
    {
        setValue ("mix", 0.3f);
        setValue ("gain", -6.0f);

        ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile (name), true)) << name;
        EXPECT_FLOAT_EQ (valueOf ("mix"), 1.0f) << name;
        EXPECT_FLOAT_EQ (valueOf ("gain"), 0.0f) << name;
        EXPECT_EQ (processor.getPresets().getPresetName(), name);
    }
}

TEST_F (PresetLoad, CrunchyToastDiffersFromInitOnlyInCrush)
{
    processor.getPresets().installFactoryPresets();
    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Init"), true));
    auto expected = presetValues();
    expected["pk_crush"] = 1.0f;

    ASSERT_TRUE (processor.getPresets().loadPresetFile (factoryFile ("Crunchy Toast"), true));

    EXPECT_EQ (presetValues(), expected);
}

// A file that does not mention a parameter keeps it, except for the five
// parameters that then go to their defaults.
TEST_F (PresetLoad, AnUnmentionedParameterIsKeptOrDefaulted)
{
    for (const auto& missingID : plinket::test::presetParameterIDs())
    {
        SCOPED_TRACE (missingID);
        moveEveryParameter();
        const auto before = valueOf (missingID);

        juce::String params;
        for (const auto& id : plinket::test::presetParameterIDs())
            if (id != missingID)
                params << param (id, juce::String (defaultOf (id)));

        writePreset (userFile ("Partial"), params);
        ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Partial"), false));

        EXPECT_FLOAT_EQ (valueOf (missingID),
                         plinket::test::isDefaultedWhenAbsent (missingID) ? defaultOf (missingID) : before);
    }

    EXPECT_TRUE (plinket::test::isDefaultedWhenAbsent ("pk_snip"));
    EXPECT_FALSE (plinket::test::isDefaultedWhenAbsent ("pk_tape"));
}

TEST_F (PresetLoad, ValueTextsAreReadAsNumbersClampedAndSnapped)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected;
    };

    const Case cases[] = {
        { "pk_amount", "0.25", 0.25f }, { "pk_amount", "7", 1.0f },    { "pk_amount", "-3", 0.0f },
        { "pk_amount", "loud", 0.0f },  { "pk_repeats", "3.6", 4.0f }, { "pk_rate", "2", 2.0f },
        { "pk_tape", "nan", 0.7f }, // not a number: as if unmentioned, so kept
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + c.text);
        setValue ("pk_amount", 0.6f);
        setValue ("pk_tape", 0.7f);

        writePreset (userFile ("Values"), param (c.id, c.text));
        ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Values"), false));
        EXPECT_FLOAT_EQ (valueOf (c.id), c.expected);
    }
}

TEST_F (PresetLoad, TheFirstChildWithAValueCountsAndBypassIsNeverRead)
{
    writePreset (userFile ("Odd"), "<PARAM id=\"pk_amount\"/>" + param ("pk_amount", "0.2") + param ("pk_amount", "0.9")
                                       + "<OTHER id=\"pk_tape\" value=\"0.4\"/>" + param ("bypass", "1"));

    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Odd"), false));

    EXPECT_FLOAT_EQ (valueOf ("pk_amount"), 0.2f);
    EXPECT_FLOAT_EQ (valueOf ("pk_tape"), 0.4f);
    EXPECT_FLOAT_EQ (valueOf ("bypass"), 0.0f);
}

TEST_F (PresetLoad, TheNameComesFromTheFileOrElseFromTheFileName)
{
    writePreset (userFile ("On Disk"), param ("pk_amount", "0.2"), "presetName=\"Inside\"");
    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("On Disk"), false));
    EXPECT_EQ (processor.getPresets().getPresetName(), "Inside");
    EXPECT_FALSE (processor.getPresets().isFactoryPreset());
    EXPECT_EQ (processor.getParameterState().state.getProperty ("presetName").toString(), "Inside");
    EXPECT_FALSE ((bool) processor.getParameterState().state.getProperty ("presetIsFactory"));

    writePreset (userFile ("Nameless"), param ("pk_amount", "0.2"), "presetName=\"\"");
    ASSERT_TRUE (processor.getPresets().loadPresetFile (userFile ("Nameless"), true));
    EXPECT_EQ (processor.getPresets().getPresetName(), "Nameless");
    EXPECT_TRUE (processor.getPresets().isFactoryPreset());
}

TEST_F (PresetLoad, AnUnusableFileIsRefusedAndChangesNothing)
{
    const auto folder = userPresetFolder();
    writePreset (folder.getChildFile ("Good.xml"), param ("pk_amount", "0.9"), "presetName=\"Good\"");
    ASSERT_TRUE (processor.getPresets().loadPresetFile (folder.getChildFile ("Good.xml"), false));
    setValue ("pk_tape", 0.3f);

    writeText (folder.getChildFile ("Foreign.xml"), "<OtherPlugin>" + param ("pk_amount", "0.1") + "</OtherPlugin>");
    writeText (folder.getChildFile ("Broken.xml"), "<PlinketState><PARAM id=");
    folder.getChildFile ("Folder.xml").createDirectory();

    for (const auto* name : { "Foreign.xml", "Broken.xml", "Folder.xml", "Missing.xml" })
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (processor.getPresets().loadPresetFile (folder.getChildFile (name), true));
        EXPECT_FLOAT_EQ (valueOf ("pk_amount"), 0.9f);
        EXPECT_EQ (processor.getPresets().getPresetName(), "Good");
        EXPECT_FALSE (processor.getPresets().isFactoryPreset());
        EXPECT_FLOAT_EQ (processor.getPresets().getBaselineValue (ParameterKey::tape), 0.0f);
        EXPECT_FALSE (processor.getPresets().matchesBaseline());
    }
}
} // namespace plinket::test
