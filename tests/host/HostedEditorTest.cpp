#include "WindowCapture.h"
#include "support/HostedPlugin.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using plinket::test::HostedPlugin;
using plinket::test::HostWindow;
using plinket::test::runMessagesUntil;

namespace
{
// Screenshots go beside the test programs' folder, in the build folder.
juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getParentDirectory().getParentDirectory();
}

// The design's dark background reaches every edge once the plug-in has
// resized its own window to the host's; the host's frame behind it is black.
bool fillsTheWindow (const juce::Image& image)
{
    const juce::Point<int> nearCorners[]{ { 3, 3 },
                                          { image.getWidth() - 30, 3 },
                                          { 3, image.getHeight() - 4 },
                                          { image.getWidth() - 30, image.getHeight() - 4 } };
    for (const auto point : nearCorners)
    {
        const auto pixel = image.getPixelAt (point.x, point.y);
        if (pixel.getBlue() < 0x10 || pixel.getBlue() > 0x40)
            return false;
    }
    return true;
}

// The plug-in paints on its own schedule: look until it has filled the window.
juce::Image captureOncePainted (HostWindow& window, juce::AudioProcessorEditor& editor)
{
    juce::Image screenshot;
    runMessagesUntil (
        [&]
        {
            screenshot =
                plinket::test::captureOnScreen (window, window.getLocalArea (&editor, editor.getLocalBounds()));
            return screenshot.isValid() && fillsTheWindow (screenshot);
        });
    return screenshot;
}

struct ScaleCase
{
    const char* scaleName;
    int width, height;
};

const ScaleCase screenshotScales[]{ { "0.6", 335, 358 }, { "1.0", 558, 596 }, { "1.3", 725, 775 } };
} // namespace

TEST (HostedEditor, OpensInAWindowFollowsHostResizesAndReopensAtTheLastSize)
{
    const plinket::test::ScopedXErrorsIgnored xErrorsIgnored;
    HostedPlugin plugin;
    ASSERT_TRUE (plugin);
    ASSERT_TRUE (plugin->hasEditor());

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 558);
        EXPECT_EQ (editor->getHeight(), 596);
        EXPECT_TRUE (editor->isResizable());

        HostWindow window (*editor);
        EXPECT_TRUE (runMessagesUntil ([&] { return editor->isShowing(); }));

        for (const auto& [scaleName, width, height] : screenshotScales)
        {
            SCOPED_TRACE (scaleName);
            editor->setSize (width, height);
            runMessagesUntil (
                [&]
                {
                    return editor->getWidth() == width && std::abs (editor->getHeight() - height) <= 1
                           && window.getContentComponent()->getWidth() == width;
                });
            // The largest size is a pixel off the design's shape, which the
            // plug-in's fixed aspect ratio corrects.
            EXPECT_EQ (editor->getWidth(), width);
            EXPECT_NEAR (editor->getHeight(), height, 1);
            EXPECT_EQ (window.getContentComponent()->getWidth(), width);

            const auto screenshot = captureOncePainted (window, *editor);
            ASSERT_TRUE (screenshot.isValid());
            EXPECT_TRUE (fillsTheWindow (screenshot));

            const auto file =
                screenshotFolder().getChildFile ("hosted-editor-scale-" + juce::String (scaleName) + ".png");
            file.deleteFile();
            juce::FileOutputStream stream (file);
            ASSERT_TRUE (stream.openedOk());
            EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (screenshot, stream));
        }

        // A host asking for a size off the design's shape gets the plug-in's
        // nearest size of the right shape.
        editor->setSize (700, 700);
        runMessagesUntil (
            [&]
            {
                return editor->getHeight() == 700
                       && std::abs ((double) editor->getWidth() / editor->getHeight() - 558.0 / 596.0) <= 0.003;
            });
        EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 558.0 / 596.0, 0.003);
        EXPECT_EQ (editor->getHeight(), 700);

        window.clearContentComponent();
    }

    // The scale the plug-in stored at the last resize opens the next window.
    std::unique_ptr<juce::AudioProcessorEditor> reopened (plugin->createEditorIfNeeded());
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->getHeight(), 700);
    EXPECT_NEAR ((double) reopened->getWidth() / reopened->getHeight(), 558.0 / 596.0, 0.003);
}
