// component-gallery [output folder]
//
// Writes one PNG contact sheet per family of editor components (knobs, choice
// boxes, pills, hint and panel, mascot, patch bay) into the output folder,
// "component-gallery" in the working directory by default.

#include "GallerySheet.h"

#include "core/ParameterTable.h"
#include "editor/BypassPill.h"
#include "editor/HintPill.h"
#include "editor/HoldPill.h"
#include "editor/InitComboBox.h"
#include "editor/InitSlider.h"
#include "editor/JitterMascot.h"
#include "editor/OnPill.h"
#include "editor/Palette.h"
#include "editor/PatchBay.h"
#include "editor/SectionPanel.h"
#include "editor/VezizadLookAndFeel.h"

#include <iostream>

namespace
{
// The same knob is reused for every entry, so each call resets its look and feel, style, range,
// value and size. The value is set without notification so no listener fires.
void prepareKnob (InitSlider& knob, VezizadLookAndFeel& lookAndFeel, int size, double value)
{
    knob.setLookAndFeel (&lookAndFeel);
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    knob.setRange (0.0, 1.0);
    knob.setValue (value, juce::dontSendNotification);
    knob.setSize (size, size);
}

GallerySheet knobSheet (VezizadLookAndFeel& lookAndFeel)
{
    // Each entry below changes the one knob and adds it, so the order of the steps decides what
    // each entry shows.
    GallerySheet sheet (4, 200, 200, 4.0f);
    InitSlider knob;

    for (const auto& [caption, value] : { std::pair{ "min", 0.0 },
                                          { "just above min", 0.001 },
                                          { "quarter", 0.25 },
                                          { "centre", 0.5 },
                                          { "max", 1.0 } })
    {
        prepareKnob (knob, lookAndFeel, 48, value);
        sheet.add (caption, knob);
    }

    prepareKnob (knob, lookAndFeel, 48, 0.7);
    knob.setColour (juce::Slider::rotarySliderFillColourId, palette::text);
    sheet.add ("text fill (mix, out)", knob);
    // Removing the override brings back the look and feel's fill colour for the entries that
    // follow.
    knob.removeColour (juce::Slider::rotarySliderFillColourId);

    prepareKnob (knob, lookAndFeel, 24, 0.7);
    sheet.add ("24 x 24", knob);

    prepareKnob (knob, lookAndFeel, 5, 0.7);
    // At 5 px the knob is drawn with a radius of zero, so this entry shows how it behaves when
    // there is nothing to draw.
    sheet.add ("5 x 5: r = 0", knob);

    // Detaches the shared look and feel before the local knob is destroyed.
    knob.setLookAndFeel (nullptr);
    return sheet;
}

GallerySheet comboSheet (VezizadLookAndFeel& lookAndFeel)
{
    GallerySheet sheet (2, 320, 110, 4.0f);
    InitComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    // Item IDs start at 1, so the setSelectedId(3) call below shows the third choice of the rate
    // parameter.
    box.addItemList (choiceTextsOf (parameterRow (ParameterKey::rate)), 1);
    box.setSelectedId (3, juce::dontSendNotification);
    box.setSize (74, 22);
    sheet.add ("look and feel colours", box);

    // Same box and selection as the first entry, with only the outline and arrow colours
    // overridden, so the two entries can be compared directly.
    box.setColour (juce::ComboBox::outlineColourId, palette::accent.withAlpha (0.45f));
    box.setColour (juce::ComboBox::arrowColourId, palette::accent);
    sheet.add ("editor accents", box);

    box.setLookAndFeel (nullptr);
    return sheet;
}

// Adds four entries per pill: off, off hover, on and on hover. Captions read like "hold on hover".
template <typename Pill>
void addPillStates (GallerySheet& sheet, const juce::String& name, Pill& pill)
{
    for (const auto on : { false, true })
        for (const auto highlighted : { false, true })
        {
            pill.setToggleState (on, juce::dontSendNotification);
            pill.setState (highlighted ? juce::Button::buttonOver : juce::Button::buttonNormal);
            sheet.add (name + (on ? " on" : " off") + (highlighted ? " hover" : ""), pill);
        }
    // Puts the pill back to its normal state so later entries of the same pill do not keep the
    // hover look.
    pill.setState (juce::Button::buttonNormal);
}

GallerySheet pillSheet()
{
    GallerySheet sheet (4, 260, 90, 3.0f);

    BypassPill bypass;
    bypass.setSize (84, 26);
    addPillStates (sheet, "bypass", bypass);

    HoldPill hold;
    hold.colour = palette::blush;
    hold.setSize (50, 20);
    addPillStates (sheet, "hold", hold);

    HoldPill repeatSwitch;
    // The repeat switch is a HoldPill with its label taken from the parameter table rather than
    // its own.
    repeatSwitch.label = toJuceString (parameterRow (ParameterKey::repeatOn).label);
    repeatSwitch.setSize (62, 20);
    addPillStates (sheet, "repeat", repeatSwitch);

    OnPill power;
    power.setSize (50, 20);
    addPillStates (sheet, "power", power);

    // Heights of 2 px check how the pills draw when there is almost no room.
    bypass.setSize (84, 2);
    sheet.add ("bypass 2 px high", bypass);
    hold.setSize (50, 2);
    sheet.add ("hold 2 px high", hold);
    return sheet;
}

GallerySheet hintSheet()
{
    GallerySheet sheet (1, 900, 60, 2.0f);
    HintPill hint;
    hint.setSize (440, 24);
    hint.hintText = "RIGHT-CLICK A KNOB TO RETURN IT TO THE PRESET";
    sheet.add ("hint with text", hint);
    // An empty hintText is the case that draws nothing, as the caption says.
    hint.hintText = {};
    sheet.add ("empty hint (draws nothing)", hint);
    return sheet;
}

GallerySheet panelSheet()
{
    GallerySheet sheet (2, 540, 430, 1.0f);
    SectionPanel panel;
    panel.setSize (530, 424);
    panel.title = "PLINKET";
    sheet.add ("main panel", panel);
    panel.colour = palette::lime;
    panel.title = "A VERY LONG SECTION TITLE THAT DOES NOT FIT IN THE PANEL";
    sheet.add ("lime, long title", panel);
    return sheet;
}

GallerySheet mascotSheet()
{
    GallerySheet sheet (4, 360, 320, 2.0f);
    JitterMascot mascot;
    mascot.setSize (180, 160);

    // Every entry starts from the same baseline: all fields are reset and the jitter generator is
    // reseeded with 7. Each entry therefore differs from "level 0" only in what its configure
    // lambda sets.
    const auto show = [&] (const juce::String& caption, auto&& configure)
    {
        mascot.amount = 0.5f;
        mascot.level = 0.0f;
        mascot.kick = 0.0f;
        mascot.spin = 0.0f;
        mascot.lean = 0.0f;
        mascot.mode = EventKind::none;
        mascot.blink = 0.0f;
        mascot.time = 1.0;
        mascot.jitterRandom.setSeed (7);
        configure();
        sheet.add (caption, mascot);
    };

    show ("level 0", [] {});
    show ("level 0.5", [&] { mascot.level = 0.5f; });
    show ("level 1", [&] { mascot.level = 1.0f; });
    show ("amount 0", [&] { mascot.amount = 0.0f; });
    show ("blink", [&] { mascot.blink = 1.0f; });
    show ("spin", [&] { mascot.spin = 1.3f; });
    show ("lean, pitched repeat",
          [&]
          {
              mascot.lean = 0.55f;
              mascot.mode = EventKind::pitchedRepeat;
          });
    show ("kick +13, level 1",
          [&]
          {
              mascot.kick = 13.0f;
              mascot.level = 1.0f;
          });
    return sheet;
}

GallerySheet patchBaySheet()
{
    GallerySheet sheet (4, 300, 320, 4.0f);
    PatchBay patchBay;
    patchBay.setSize (72, 76);

    // Resets pulse, glow, time and every dimmed cable before each entry, so only the fields its
    // lambda sets differ from "holdGlow 0".
    const auto show = [&] (const juce::String& caption, auto&& configure)
    {
        patchBay.pulse = 0.0f;
        patchBay.holdGlow = 0.0f;
        patchBay.time = 0.0;
        patchBay.cableDimmed = {};
        configure();
        sheet.add (caption, patchBay);
    };

    show ("holdGlow 0", [] {});
    show ("holdGlow 0.5", [&] { patchBay.holdGlow = 0.5f; });
    show ("holdGlow 1", [&] { patchBay.holdGlow = 1.0f; });
    show ("cable 0 dimmed", [&] { patchBay.cableDimmed[0] = true; });
    show ("hold cable dimmed, plugged",
          [&]
          {
              patchBay.holdGlow = 1.0f;
              patchBay.cableDimmed[2] = true;
          });
    // Both pulse entries use the same pulse value at two different times, 0.15 and 0.43, to show
    // how the picture moves over time.
    show ("pulse 1",
          [&]
          {
              patchBay.pulse = 1.0f;
              patchBay.time = 0.15;
          });
    show ("pulse 1, later",
          [&]
          {
              patchBay.pulse = 1.0f;
              patchBay.time = 0.43;
          });
    return sheet;
}
} // namespace

int main (int argc, char* argv[])
{
    // JUCE's GUI support must be running before components, fonts and images are created.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    // With no argument, the folder is "component-gallery"; a relative argument is taken from the
    // working directory.
    const auto outputFolder =
        juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "component-gallery");
    // createDirectory also succeeds when the folder already exists, so only a real failure stops
    // the run here.
    if (! outputFolder.createDirectory())
    {
        std::cerr << "Cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    VezizadLookAndFeel lookAndFeel;
    // Every sheet is built before any file is written.
    const std::vector<std::pair<juce::String, GallerySheet>> sheets{
        { "knobs.png", knobSheet (lookAndFeel) },
        { "combo-boxes.png", comboSheet (lookAndFeel) },
        { "pills.png", pillSheet() },
        { "hint.png", hintSheet() },
        { "panels.png", panelSheet() },
        { "mascot.png", mascotSheet() },
        { "patch-bay.png", patchBaySheet() },
    };

    auto allWritten = true;
    for (const auto& [name, sheet] : sheets)
    {
        const auto file = outputFolder.getChildFile (name);
        const auto written = sheet.saveAsPng (file);
        std::cout << (written ? "wrote " : "could not write ") << file.getFullPathName() << "\n";
        // A failed write is reported and the loop goes on to the remaining sheets; the exit code
        // is 1 if any sheet failed.
        allWritten = allWritten && written;
    }
    return allWritten ? 0 : 1;
}
