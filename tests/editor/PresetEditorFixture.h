#pragma once

#include "EditorTestHelpers.h"
#include "ModalWindows.h"

#include "editor/PlinketAudioProcessorEditor.h"
#include "editor/PresetBar.h"
#include "editor/SectionPanel.h"
#include "support/EmptyPresetLibraryTest.h"
#include "support/XErrorsIgnored.h"

#include <gtest/gtest.h>

namespace plinket::test
{
// A real processor and its editor over a preset library that starts out empty
// in the temporary home folder; opening the editor installs the factory presets.
class PresetEditorTest : public EmptyPresetLibraryTest
{
protected:
    void TearDown() override
    {
        closeEditor();
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (runPostedCalls());
        EmptyPresetLibraryTest::TearDown();
    }

    void openEditor()
    {
        editor.reset (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        bar = findChild<PresetBar> (*editor);
        ASSERT_NE (bar, nullptr);
        pill = findChild<PresetPill> (*bar);
        mainPanel = findChild<SectionPanel> (*editor);
        ASSERT_NE (pill, nullptr);
        ASSERT_NE (mainPanel, nullptr);
    }

    void closeEditor()
    {
        bar = nullptr;
        pill = nullptr;
        mainPanel = nullptr;
        editor.reset();
    }

    // One tick of the editor's 30 Hz timer, without waiting for it.
    void tick() { dynamic_cast<juce::Timer&> (*editor).timerCallback(); }

    // A click at a distance from the pill's left edge; the pill is 210 wide.
    void clickPillAt (float x) { pill->mouseDown (mouseEventAt (*pill, { x, 12.0f })); }
    void clickPrevious() { clickPillAt (5.0f); }
    void clickNext() { clickPillAt (205.0f); }
    void clickPillMiddle() { clickPillAt (105.0f); }

    // Opens the preset menu, chooses an item and lets its callback run.
    void choosePresetMenuItem (const juce::String& text)
    {
        clickPillMiddle();
        auto* menu = openMenu();
        ASSERT_NE (menu, nullptr);
        ASSERT_TRUE (chooseMenuItem (*menu, text)) << text;
        ASSERT_TRUE (runPostedCalls());
    }

    // A control as the user finds it: by the name printed above it.
    juce::Component& control (const juce::String& name)
    {
        auto found = findNamedControl (*mainPanel, name);
        if (found.control == nullptr)
            found = findNamedControl (*editor, name);
        EXPECT_NE (found.control, nullptr) << name;
        return found.control != nullptr ? *found.control : *editor;
    }

    juce::RangedAudioParameter& parameter (ParameterKey key)
    {
        auto* found = processor.getParameterState().getParameter (parameterID (key));
        EXPECT_NE (found, nullptr) << key;
        return *found;
    }

    // A user preset file as a save writes it: its name inside, here with one value.
    void writeUserPreset (const juce::String& name, float amount) const
    {
        const auto file = userFile (name);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PlinketState presetName=\""
                                           + name + "\" presetIsFactory=\"0\"><PARAM id=\""
                                           + parameterID (ParameterKey::amount) + "\" value=\"" + juce::String (amount)
                                           + "\"/></PlinketState>"));
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    PresetBar* bar = nullptr;
    PresetPill* pill = nullptr;
    SectionPanel* mainPanel = nullptr;
};
// Menus and dialogs open real windows, so tests that use them need a display.
class PresetBarMenuTest : public PresetEditorTest
{
protected:
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "menus and dialogs need a display: run under xvfb-run";

        // Kept to the end of the program: errors about closed windows can still
        // arrive after a test has finished.
        static const ScopedXErrorsIgnored xErrorsIgnored;

        PresetEditorTest::SetUp();
    }
};
} // namespace plinket::test
