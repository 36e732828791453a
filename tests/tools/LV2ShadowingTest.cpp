#include "RendererProcess.h"
#include "support/HostedPlugin.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using plinket::test::BundleFormat;
using plinket::test::bundleOf;
using plinket::test::makeScratchFolder;
using plinket::test::runRenderer;
using plinket::test::temporaryHome;

namespace
{
// A copy of the built bundle installed where the demo installs it, for as long as it lives.
struct InstalledCopy
{
    juce::File bundle = temporaryHome().getChildFile (".lv2").getChildFile ("Plinket.lv2");

    InstalledCopy() { bundleOf (BundleFormat::lv2).copyDirectoryTo (bundle); }
    ~InstalledCopy() { bundle.getParentDirectory().deleteRecursively(); }
};
} // namespace

// After scripts/demo, a copy with the same URI sits in ~/.lv2 and LV2 hosting
// loads only that one: the renderer says which copy stands in the way and how
// to choose, and renders the installed copy when asked to.
TEST (PlinketRender, NamesTheInstalledLV2CopyThatShadowsTheBuiltBundle)
{
    const InstalledCopy installed;
    ASSERT_TRUE (installed.bundle.getChildFile ("manifest.ttl").existsAsFile());
    const auto output = makeScratchFolder().getChildFile ("out.wav");

    const auto refused = runRenderer ({ "--format", "lv2", "--bars", "1", "-q", "-o", output.getFullPathName() });
    EXPECT_NE (refused.exitCode, 0);
    EXPECT_TRUE (refused.printed.contains (installed.bundle.getFullPathName())) << refused.printed;
    EXPECT_TRUE (refused.printed.contains ("--plugin " + installed.bundle.getFullPathName())) << refused.printed;
    EXPECT_FALSE (output.exists());

    const auto chosen = runRenderer ({ "--format", "lv2", "--plugin", installed.bundle.getFullPathName(), "--bars", "1",
                                       "-q", "-o", output.getFullPathName() });
    EXPECT_EQ (chosen.exitCode, 0) << chosen.printed;
    EXPECT_TRUE (output.existsAsFile());
}
