#include "WindowCapture.h"
#include "support/HostedPlugin.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// Where the preset bar lies in the plug-in's window at scale 1: the pill and,
// inside it, the band its name is drawn in between the two arrows.
const juce::Rectangle<int> presetPill{ 174, 16, 210, 24 };
const juce::Rectangle<int> nameBand{ 192, 20, 174, 16 };
const juce::Point<int> nextArrow{ presetPill.getRight() - 10, presetPill.getCentreY() };

// How wide the name is drawn: the span of the light text pixels in the band.
// The arrows are pink and lie outside it; the pill itself is dark.
int drawnNameWidth (const juce::Image& band)
{
    int left = band.getWidth(), right = -1;
    for (int y = 0; y < band.getHeight(); ++y)
        for (int x = 0; x < band.getWidth(); ++x)
            if (band.getPixelAt (x, y).getGreen() > 0x80)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }
    return right >= left ? right - left + 1 : 0;
}

// The name in capitals, as wide as the bar's bold 9.5-unit lettering sets it.
int expectedNameWidth (const juce::String& capitals)
{
    return juce::roundToInt (
        juce::GlyphArrangement::getStringWidth (juce::Font (juce::FontOptions (9.5f, juce::Font::bold)), capitals));
}

// The plug-in paints on its own schedule: look until the name has the width wanted.
int waitForDrawnNameWidth (juce::Component& window, juce::AudioProcessorEditor& editor, int wanted)
{
    int width = 0;
    plinket::test::runMessagesUntil (
        [&]
        {
            const auto band = plinket::test::captureOnScreen (window, window.getLocalArea (&editor, nameBand));
            width = band.isValid() ? drawnNameWidth (band) : 0;
            return std::abs (width - wanted) <= 3;
        });
    return width;
}

juce::String parameterText (juce::AudioPluginInstance& plugin, int index)
{
    return plugin.getParameters()[index]->getCurrentValueAsText();
}
} // namespace

TEST (HostedPresetBar, ClickingTheNextArrowLoadsTheNextPresetAndShowsItsName)
{
    const plinket::test::ScopedXErrorsIgnored xErrorsIgnored;
    plinket::test::HostedPlugin plugin;
    ASSERT_TRUE (plugin);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 558) << "the positions below are those of scale 1";
    plinket::test::HostWindow window (*editor);

    const auto initWidth = expectedNameWidth ("INIT");
    EXPECT_NEAR (waitForDrawnNameWidth (window, *editor, initWidth), initWidth, 3);
    EXPECT_EQ (parameterText (*plugin, 0), "0.5000");

    ASSERT_TRUE (plinket::test::clickOnScreen (window, window.getLocalPoint (editor.get(), nextArrow)));

    // "Gentle Hiccup" follows "Init": amount 0.2, rate 1/16, three repeats.
    plinket::test::runMessagesUntil ([&] { return parameterText (*plugin, 0) == "0.2000"; });
    EXPECT_EQ (parameterText (*plugin, 0), "0.2000");
    EXPECT_EQ (parameterText (*plugin, 1), "1/16");
    EXPECT_EQ (parameterText (*plugin, 2), "3");

    const auto newWidth = expectedNameWidth ("GENTLE HICCUP");
    EXPECT_NEAR (waitForDrawnNameWidth (window, *editor, newWidth), newWidth, 3);

    window.clearContentComponent();
}
