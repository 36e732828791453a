#include "PresetEditorFixture.h"

namespace plinket::test
{
namespace
{
struct ControlCase
{
    const char* name;
    const char* parameterID;
};

const ControlCase knobs[]{
    { "AMOUNT", "pk_amount" },
    { "REPEATS", "pk_repeats" },
    { "ROLL", "pk_roll" },
    { "REVERSE", "pk_reverse" },
    { "PITCH", "pk_pitch" },
    { "SEED", "pk_seed" },
    { "DECLICK<>PUNCH", "pk_soft" },
    { "GLIDE", "pk_glide" },
    { "TAPE", "pk_tape" },
    { "SNIP", "pk_snip" },
    { "FADE", "pk_fade" },
    { "FILTER", "pk_filter" },
    { "CRUSH", "pk_crush" },
    { "LENGTH", "pk_length" },
    { "MIX", "mix" },
    { "OUT", "gain" },
};

const ControlCase choiceBoxes[]{ { "RATE", "pk_rate" }, { "PATTERN", "pk_pattern" } };

// Counts the gestures and values a host would see.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    std::vector<float> values;
    int begins = 0, ends = 0;
};
} // namespace

class PresetReturnValuesTest : public PresetMenuTest
{
protected:
    void SetUp() override
    {
        PresetMenuTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE (openEditor());
        ASSERT_NO_FATAL_FAILURE (choosePresetMenuItem ("Broken Toy"));
    }

    // Moves a parameter to the other end of its range from where it is.
    void moveAway (const juce::String& id)
    {
        auto& target = parameter (id);
        target.setValueNotifyingHost (target.getValue() > 0.5f ? 0.05f : 0.95f);
    }

    void doubleClick (const juce::String& knobName)
    {
        auto& knob = control (knobName);
        knob.mouseDoubleClick (mouseEventAt (knob, { 24.0f, 24.0f }));
    }

    // Opens a control's init menu as a right-click does.
    juce::Component* openInitMenu (const juce::String& controlName)
    {
        auto& target = control (controlName);
        const auto centre = target.getLocalBounds().getCentre().toFloat();
        target.mouseDown (mouseEventAt (target, centre, juce::ModifierKeys::rightButtonModifier));
        return openMenu();
    }
};

TEST_F (PresetReturnValuesTest, DoubleClickReturnsEveryKnobToTheLoadedPresetsValue)
{
    for (const auto& [name, id] : knobs)
    {
        const auto presetValue = valueOf (id);
        moveAway (id);
        ASSERT_NE (valueOf (id), presetValue) << name;

        doubleClick (name);
        EXPECT_NEAR (valueOf (id), presetValue, 1.0e-5f) << name;
    }

    // The parameter keeps its values on a grid of 0.0001.
    EXPECT_NEAR (valueOf ("pk_pitch"), 0.29167f, 0.5e-4f);
}

TEST_F (PresetReturnValuesTest, InitMenuReturnsEachControlToTheLoadedPresetsValue)
{
    std::vector<ControlCase> controls (std::begin (knobs), std::end (knobs));
    controls.insert (controls.end(), std::begin (choiceBoxes), std::end (choiceBoxes));

    for (const auto& [name, id] : controls)
    {
        const auto presetValue = valueOf (id);
        moveAway (id);

        auto* menu = openInitMenu (name);
        ASSERT_NE (menu, nullptr) << name;
        EXPECT_EQ (menuLines (*menu), (std::vector<MenuLine>{ { "INIT", true, false } })) << name;
        ASSERT_TRUE (chooseMenuItem (*menu, "INIT")) << name;
        ASSERT_TRUE (runPostedCalls());

        EXPECT_NEAR (valueOf (id), presetValue, 1.0e-5f) << name;
    }

    // The preset's rate, not the parameter's default "1/8".
    EXPECT_EQ (valueOf ("pk_rate"), 2.0f);
}

TEST_F (PresetReturnValuesTest, InitIsOneHostGestureAndADismissedMenuChangesNothing)
{
    setValue ("pk_rate", 5.0f);
    GestureRecorder recorder;
    parameter ("pk_rate").addListener (&recorder);

    auto* menu = openInitMenu ("RATE");
    ASSERT_NE (menu, nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runPostedCalls());
    EXPECT_EQ (valueOf ("pk_rate"), 5.0f);

    menu = openInitMenu ("RATE");
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (chooseMenuItem (*menu, "INIT"));
    ASSERT_TRUE (runPostedCalls());
    parameter ("pk_rate").removeListener (&recorder);

    EXPECT_EQ (valueOf ("pk_rate"), 2.0f);
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    EXPECT_EQ (recorder.values.size(), 1u);
}

TEST_F (PresetReturnValuesTest, AfterASaveEveryKnobReturnsToWhatWasSaved)
{
    setValue ("pk_pitch", 0.9f);
    setValue ("pk_seed", 777.0f);
    ASSERT_TRUE (processor.getPresets().saveUserPreset ("Saved Toy").existsAsFile());
    tick();

    moveAway ("pk_pitch");
    moveAway ("pk_seed");
    doubleClick ("PITCH");
    doubleClick ("SEED");
    EXPECT_NEAR (valueOf ("pk_pitch"), 0.9f, 1.0e-5f);
    EXPECT_EQ (valueOf ("pk_seed"), 777.0f);
}

TEST_F (PresetReturnValuesTest, AProjectRestoreGivesTheKnobsItsPresetsValues)
{
    // The project was saved with "Broken Toy" loaded and its pitch turned up.
    PlinketAudioProcessor saved;
    ASSERT_TRUE (saved.getPresets().loadPresetFile (factoryFile ("Broken Toy"), true));
    auto* pitch = saved.getParameterState().getParameter ("pk_pitch");
    pitch->setValueNotifyingHost (pitch->convertTo0to1 (0.9f));
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    ASSERT_NO_FATAL_FAILURE (choosePresetMenuItem ("Machine Gun"));
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (runPostedCalls()); // the baseline is rebuilt by a posted call
    tick();

    EXPECT_EQ (pill->displayText, "BROKEN TOY");
    EXPECT_FALSE (pill->clean);
    doubleClick ("PITCH");
    EXPECT_NEAR (valueOf ("pk_pitch"), 0.29167f, 0.5e-4f);
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}
} // namespace plinket::test
