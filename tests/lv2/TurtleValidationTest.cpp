#include "support/HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <set>

namespace
{
const juce::File bundle = plinket::test::bundleOf (plinket::test::BundleFormat::lv2);
const juce::File knownFindingsFile{ PLINKET_LV2_KNOWN_FINDINGS };

// sord_validate names a blank node by a number that changes from run to run.
juce::String stableNode (const juce::String& node)
{
    const auto trimmed = node.trim();
    const bool isBlankNode = trimmed.startsWithChar ('b') && trimmed.substring (1).containsOnly ("0123456789");
    return isBlankNode ? "[]" : trimmed;
}

// Each finding is a line "error: what" or "warning: what" followed by the
// subject, predicate and object it is about, each on an indented line (at
// times after an empty one); here they become one line joined by " | ".
std::set<juce::String> parseFindings (const juce::String& validatorOutput)
{
    std::set<juce::String> findings;
    juce::StringArray current;

    const auto finish = [&]
    {
        if (! current.isEmpty())
            findings.insert (current.joinIntoString (" | "));
        current.clear();
    };

    for (const auto& line : juce::StringArray::fromLines (validatorOutput))
    {
        if (line.trim().isEmpty())
            continue;

        if (line.startsWith ("error: ") || line.startsWith ("warning: "))
        {
            finish();
            current.add (line.trim());
        }
        else if (! current.isEmpty() && line.startsWith (" "))
            current.add (stableNode (line));
        else
            finish();
    }

    finish();
    return findings;
}

// The checked-in list: each finding line is preceded by at least one comment
// line saying why it is accepted.
std::map<juce::String, juce::String> readKnownFindings (const juce::File& file)
{
    std::map<juce::String, juce::String> reasonsByFinding;
    juce::String reason;

    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
    {
        if (line.startsWith ("#"))
            reason << line.substring (1).trim() << " ";
        else if (line.trim().isEmpty())
            reason.clear();
        else
            reasonsByFinding[line.trim()] = reason.trim();
    }

    return reasonsByFinding;
}

juce::String runLv2Validate()
{
    juce::StringArray command{ "lv2_validate" };
    for (const auto& file : bundle.findChildFiles (juce::File::findFiles, false, "*.ttl"))
        command.add (file.getFullPathName());

    juce::ChildProcess validator;
    if (! validator.start (command))
        return {};
    const auto output = validator.readAllProcessOutput();
    validator.waitForProcessToFinish (60000);
    return output;
}
} // namespace

TEST (LV2Turtle, ValidatesAgainstTheLV2SchemasWithOnlyTheKnownFrameworkFindings)
{
    ASSERT_TRUE (bundle.getChildFile ("manifest.ttl").existsAsFile()) << bundle.getFullPathName();
    const auto output = runLv2Validate();
    ASSERT_TRUE (output.contains ("restrictions"))
        << "lv2_validate did not run (scripts/setup installs it with lv2-dev and sordi):\n"
        << output;

    const auto known = readKnownFindings (knownFindingsFile);
    const auto found = parseFindings (output);

    for (const auto& [finding, reason] : known)
        EXPECT_FALSE (reason.isEmpty()) << "give a reason for the known finding: " << finding;

    for (const auto& finding : found)
        EXPECT_TRUE (known.count (finding) == 1)
            << "new finding in Plinket.lv2, not in " << knownFindingsFile.getFileName() << ":\n  " << finding;

    for (const auto& [finding, reason] : known)
        EXPECT_TRUE (found.count (finding) == 1)
            << "no longer found; remove it from " << knownFindingsFile.getFileName() << ":\n  " << finding;
}

TEST (LV2Turtle, ManifestNamesThePluginByItsFixedURI)
{
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    EXPECT_TRUE (manifest.contains ("<" PLINKET_LV2_URI ">")) << manifest;
    EXPECT_EQ (juce::String (PLINKET_LV2_URI), "https://orvane.audio/plugins/plinket");
}
