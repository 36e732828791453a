/*
 * Checks that returning a control to its preset value uses the values of the preset last loaded,
 * saved or restored, not the parameters' defaults. SetUp opens the editor and loads the factory
 * preset "Broken Toy". The tests move parameters away, bring them back by double-clicking a knob
 * or by choosing INIT in a control's right-click menu, and compare the result. A listener records
 * what a host would see, to show that one INIT is one gesture with one value.
 */
#include "PresetEditorFixture.h"

namespace plinket::test
{
namespace
{
// Counts the gestures and values a host would see.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    // Records every new value; together with the gesture counts this is what a host would be told.
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    std::vector<float> values;
    int begins = 0, ends = 0;
};
} // namespace

class PresetReturnValuesTest : public PresetBarMenuTest
{
protected:
    void SetUp() override
    {
        PresetBarMenuTest::SetUp();
        // A skipped SetUp (no display) returns before it can open the editor.
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE (openEditor());
        ASSERT_NO_FATAL_FAILURE (choosePresetMenuItem ("Broken Toy"));
    }

    // Moves a parameter to the other end of its range from where it is.
    void moveAway (ParameterKey key)
    {
        auto& target = parameter (key);
        // Takes a normalised value: 0.7 moves to 0.05 and 0.3 to 0.95, so the value always moves
        // by at least 0.45; 0.5 goes to 0.95.
        target.setValueNotifyingHost (target.getValue() > 0.5f ? 0.05f : 0.95f);
    }

    // The parameters whose control, found by its label, is a ControlType, in the table's order.
    template <typename ControlType>
    std::vector<ParameterKey> keysShownAs()
    {
        std::vector<ParameterKey> keys;
        // Toggles are left out; with ControlType as juce::Component, any non-toggle whose control
        // is found is kept.
        for (const auto& row : parameterTable)
            if (row.kind != ParameterKind::toggle
                && dynamic_cast<ControlType*> (&control (toJuceString (row.label))) != nullptr)
                keys.push_back (row.key);
        return keys;
    }

    void doubleClick (const juce::String& knobName)
    {
        auto& knob = control (knobName);
        // A point inside the knob.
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
    for (const auto key : keysShownAs<juce::Slider>())
    {
        const auto name = toJuceString (parameterRow (key).label);
        const auto presetValue = valueOf (key);
        moveAway (key);
        ASSERT_NE (valueOf (key), presetValue) << name;

        doubleClick (name);
        // Compared in plain units, within 1e-5.
        EXPECT_NEAR (valueOf (key), presetValue, 1.0e-5f) << name;
    }

    // The parameter keeps its values on a grid of 0.0001.
    EXPECT_NEAR (valueOf (ParameterKey::pitch), 0.29167f, 0.5e-4f);
}

TEST_F (PresetReturnValuesTest, InitMenuReturnsEachControlToTheLoadedPresetsValue)
{
    for (const auto key : keysShownAs<juce::Component>())
    {
        const auto name = toJuceString (parameterRow (key).label);
        const auto presetValue = valueOf (key);
        moveAway (key);

        auto* menu = openInitMenu (name);
        ASSERT_NE (menu, nullptr) << name;
        // The init menu has a single line, an enabled INIT item.
        EXPECT_EQ (menuLines (*menu), (std::vector<MenuLine>{ { "INIT", true, false } })) << name;
        ASSERT_TRUE (chooseMenuItem (*menu, "INIT")) << name;
        ASSERT_TRUE (runPostedCalls());

        EXPECT_NEAR (valueOf (key), presetValue, 1.0e-5f) << name;
    }

    // The preset's rate, not the parameter's default "1/8".
    EXPECT_EQ (valueOf (ParameterKey::rate), 2.0f);
}

TEST_F (PresetReturnValuesTest, InitIsOneHostGestureAndADismissedMenuChangesNothing)
{
    setValue (ParameterKey::rate, 5.0f);
    GestureRecorder recorder;
    parameter (ParameterKey::rate).addListener (&recorder);

    auto* menu = openInitMenu ("RATE");
    ASSERT_NE (menu, nullptr);
    // Dismissing the menu runs no item, so the rate stays at 5.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (runPostedCalls());
    EXPECT_EQ (valueOf (ParameterKey::rate), 5.0f);

    menu = openInitMenu ("RATE");
    ASSERT_NE (menu, nullptr);
    ASSERT_TRUE (chooseMenuItem (*menu, "INIT"));
    ASSERT_TRUE (runPostedCalls());
    parameter (ParameterKey::rate).removeListener (&recorder);

    EXPECT_EQ (valueOf (ParameterKey::rate), 2.0f);
    // The return is wrapped in a single begin and end, with a single value sent in between.
    EXPECT_EQ (recorder.begins, 1);
    EXPECT_EQ (recorder.ends, 1);
    EXPECT_EQ (recorder.values.size(), 1u);
}

TEST_F (PresetReturnValuesTest, AfterASaveEveryKnobReturnsToWhatWasSaved)
{
    setValue (ParameterKey::pitch, 0.9f);
    setValue (ParameterKey::seed, 777.0f);
    // Saved through the library rather than the dialog; the saved values become what a return goes
    // back to.
    ASSERT_TRUE (processor.getPresets().saveUserPreset ("Saved Toy").existsAsFile());
    tick();

    moveAway (ParameterKey::pitch);
    moveAway (ParameterKey::seed);
    doubleClick ("PITCH");
    doubleClick ("SEED");
    EXPECT_NEAR (valueOf (ParameterKey::pitch), 0.9f, 1.0e-5f);
    EXPECT_EQ (valueOf (ParameterKey::seed), 777.0f);
}

TEST_F (PresetReturnValuesTest, AProjectRestoreGivesTheKnobsItsPresetsValues)
{
    // The project was saved with "Broken Toy" loaded and its pitch turned up.
    PlinketAudioProcessor saved;
    ASSERT_TRUE (saved.getPresets().loadPresetFile (factoryFile ("Broken Toy"), true));
    auto* pitch = saved.getParameterState().getParameter (parameterID (ParameterKey::pitch));
    // convertTo0to1 turns the plain pitch 0.9 into the normalised value the parameter takes.
    pitch->setValueNotifyingHost (pitch->convertTo0to1 (0.9f));
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    // Another preset is loaded first, so the restore must replace the baseline and not keep the
    // current one.
    ASSERT_NO_FATAL_FAILURE (choosePresetMenuItem ("Machine Gun"));
    processor.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (runPostedCalls()); // the baseline is rebuilt by a posted call
    tick();

    EXPECT_EQ (pill->displayText, "BROKEN TOY");
    // The restored pitch differs from Broken Toy's, so the pill reads modified.
    EXPECT_FALSE (pill->clean);
    doubleClick ("PITCH");
    EXPECT_NEAR (valueOf (ParameterKey::pitch), 0.29167f, 0.5e-4f);
    // With pitch returned, every value again matches the restored preset.
    EXPECT_TRUE (processor.getPresets().matchesBaseline());
}
} // namespace plinket::test
