/*
 * Tests how the pill buttons draw: whether they brighten under the pointer, that they keep their
 * text at 2 pixels high, and how their fill shows the toggle state. It also tests that HintPill
 * stays blank and takes no clicks, and how SectionPanel draws. renderButton sets the toggle and
 * hover state directly and renders one frame. pillCases holds the expectations for each pill that
 * two of the tests share.
 */
#include "EditorTestHelpers.h"

#include "editor/BypassPill.h"
#include "editor/HintPill.h"
#include "editor/HoldPill.h"
#include "editor/OnPill.h"
#include "editor/Palette.h"
#include "editor/SectionPanel.h"

#include <gtest/gtest.h>

#include <memory>

using plinket::test::imagesEqual;
using plinket::test::isNear;
using plinket::test::pixelAt;
using plinket::test::renderComponent;

namespace
{
juce::Image renderButton (juce::Button& button, bool on, bool highlighted)
{
    button.setToggleState (on, juce::dontSendNotification);
    // Setting the button state directly gives the hover look with no mouse events.
    button.setState (highlighted ? juce::Button::buttonOver : juce::Button::buttonNormal);
    return renderComponent (button);
}

// True when some nearly opaque pixel has the colour's red, green and blue.
bool hasPixelOfColour (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 200
                && isNear (image.getPixelAt (x, y).withAlpha (1.0f), colour, 12))
                return true;
    return false;
}

bool isBlank (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

struct PillCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Button>()> make;
    // True only for BypassPill, whose lit look still changes under the pointer.
    bool litPillAnswersPointer;
    juce::Colour litText;
};

const std::vector<PillCase>& pillCases()
{
    // Built once on first use and shared by every test that asks for it.
    static const std::vector<PillCase> cases{
        { "BypassPill", [] { return std::make_unique<BypassPill>(); }, true, palette::ink },
        { "HoldPill", [] { return std::make_unique<HoldPill>(); }, false, palette::accent },
        { "OnPill", [] { return std::make_unique<OnPill>(); }, false, palette::accent },
    };
    return cases;
}
} // namespace

TEST (Pills, OnlyUnlitOrBypassPillsBrightenUnderThePointer)
{
    for (const auto& pillCase : pillCases())
    {
        const auto pill = pillCase.make();
        pill->setSize (84, 26);

        EXPECT_FALSE (imagesEqual (renderButton (*pill, false, false), renderButton (*pill, false, true)))
            << pillCase.name << " off";
        // Every unlit pill changes under the pointer; a lit one changes only when its case says
        // so.
        EXPECT_EQ (imagesEqual (renderButton (*pill, true, false), renderButton (*pill, true, true)),
                   ! pillCase.litPillAnswersPointer)
            << pillCase.name << " on";
    }
}

TEST (Pills, PillTwoPixelsHighStillDrawsItsText)
{
    for (const auto& c : pillCases())
    {
        const auto pill = c.make();
        // At 2 pixels high the text must still leave pixels in its lit and unlit colours.
        pill->setSize (84, 2);
        EXPECT_TRUE (hasPixelOfColour (renderButton (*pill, true, false), c.litText)) << c.name << " on";
        EXPECT_TRUE (hasPixelOfColour (renderButton (*pill, false, false), palette::muted)) << c.name << " off";
    }
}

TEST (Pills, FillShowsTheToggleState)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::Button>()> make;
        juce::Colour litFill, unlitFill;
    };
    // Hold and On pills show the panel brightened by 0.08 when unlit; Bypass shows the plain
    // panel.
    const auto unlit = palette::panel.brighter (0.08f);
    const std::vector<Case> cases{
        { "BypassPill", [] { return std::make_unique<BypassPill>(); }, palette::yellow.withAlpha (0.9f),
          palette::panel },
        { "HoldPill",
          []
          {
              auto hold = std::make_unique<HoldPill>();
              // With its colour set to blush, the lit HoldPill is expected to fill with blush at
              // 30 percent opacity.
              hold->colour = palette::blush;
              return hold;
          },
          palette::blush.withAlpha (0.3f), unlit },
        { "OnPill", [] { return std::make_unique<OnPill>(); }, palette::accent.withAlpha (0.22f), unlit },
    };

    for (const auto& c : cases)
    {
        const auto pill = c.make();
        pill->setSize (84, 26);
        // Inside the body, above the text.
        EXPECT_TRUE (isNear (pixelAt (renderButton (*pill, true, false), 42.0f, 4.0f), c.litFill)) << c.name;
        // (42, 4) lies inside the body, above the text.
        EXPECT_TRUE (isNear (pixelAt (renderButton (*pill, false, false), 42.0f, 4.0f), c.unlitFill)) << c.name;
    }
}

TEST (HintPill, EmptyHintDrawsNothingAndNeverTakesClicks)
{
    juce::Component parent;
    parent.setBounds (0, 0, 200, 100);
    parent.setVisible (true);
    HintPill hint;
    parent.addAndMakeVisible (hint);
    hint.setBounds (10, 10, 180, 24);

    // A new HintPill starts fully transparent.
    EXPECT_EQ (hint.getAlpha(), 0.0f);
    EXPECT_TRUE (isBlank (renderComponent (hint)));
    hint.setAlpha (1.0f);
    // Even at full opacity, an empty hintText draws nothing.
    EXPECT_TRUE (isBlank (renderComponent (hint)));

    hint.hintText = "TURN ME";
    EXPECT_FALSE (isBlank (renderComponent (hint)));
    // The point (100, 20) lies inside the hint, yet the parent is hit, so the hint takes no clicks
    // even with text.
    EXPECT_EQ (parent.getComponentAt (100, 20), &parent);
}

TEST (SectionPanel, FillsTranslucentPanelFramedAndTitledInItsColour)
{
    SectionPanel panel;
    panel.setSize (300, 200);
    panel.title = "PLINKET";
    panel.colour = palette::lime;
    const auto image = renderComponent (panel);

    // The centre shows the panel colour at 72 percent opacity.
    EXPECT_TRUE (isNear (pixelAt (image, 150.0f, 150.0f), palette::panel.withAlpha (0.72f)));
    // The frame, 1.5 wide, covers the whole first column.
    EXPECT_TRUE (isNear (pixelAt (image, 0.0f, 100.0f),
                         palette::panel.withAlpha (0.72f).overlaidWith (palette::lime.withAlpha (0.45f)), 8));

    auto titleHasColour = false;
    // Searches the title area (x 18 to 99, y 10 to 31) for any pixel in the panel's colour.
    for (int y = 10; y < 32; ++y)
        for (int x = 18; x < 100; ++x)
            titleHasColour = titleHasColour || isNear (image.getPixelAt (x, y), palette::lime, 4);
    EXPECT_TRUE (titleHasColour);
}
