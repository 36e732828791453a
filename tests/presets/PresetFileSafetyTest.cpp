/*
 * Checks that saving and deleting user presets stays inside the User folder, whatever name is
 * typed. Before each save, the save test records every path under the temporary home and every XML
 * file in the working directory. Afterwards it compares against that record, so any stray file
 * shows up as an added path. A refused name must return an empty juce::File and add nothing. An
 * accepted name must add exactly its expected file, which is then deleted. The delete tests check
 * that hidden, blank or escaping targets are refused and that nothing else is touched.
 */
#include "PresetTestSupport.h"
#include "presets/PresetFile.h"

#include <set>

namespace plinket::test
{
namespace
{
// Walks recursively through files and folders without following symlinks, so a link cannot pull in
// paths from outside the folder; full path names keep the entries comparable between two calls.
std::set<juce::String> everythingUnder (const juce::File& folder)
{
    std::set<juce::String> paths;
    for (const auto& item :
         folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        paths.insert (item.getFullPathName());
    return paths;
}

// A name read as a relative path would land in the working folder.
std::set<juce::String> presetFilesInWorkingFolder()
{
    // Only direct children ending in .xml are gathered, since a name misread as a relative path
    // would put such a file here.
    std::set<juce::String> paths;
    for (const auto& item :
         juce::File::getCurrentWorkingDirectory().findChildFiles (juce::File::findFiles, false, "*.xml"))
        paths.insert (item.getFullPathName());
    return paths;
}

// after is taken by value, so erasing works on a copy; the result is the set difference, e.g.
// before {a} and after {a, b} give {b}. Paths that disappeared are not reported.
std::set<juce::String> addedSince (const std::set<juce::String>& before, std::set<juce::String> after)
{
    for (const auto& path : before)
        after.erase (path);
    return after;
}

// Appends the file name as plain text instead of passing it to getChildFile, so the expected path
// is not reinterpreted by JUCE's path handling.
juce::File inFolder (const juce::File& folder, const juce::String& fileName)
{
    return juce::File (folder.getFullPathName() + "/" + fileName);
}
} // namespace

using PresetFileSafety = PresetLibraryTest;

// Whatever the user types, a save writes at most one visible file directly
// inside the User folder, and a name that would give a hidden or blank file
// name is refused like an empty one.
TEST_F (PresetFileSafety, NoTypedNameWritesOutsideTheUserFolder)
{
    // Pairs a typed name with the file name the save should produce inside the User folder.
    struct Case
    {
        juce::String name;
        juce::String expectedFileName; // empty: refused
    };

    // Traced examples: "###" loses every character, and "# ?" keeps only a blank, so both are
    // refused; "a/../../b" keeps its dots once the slashes go, giving "a....b.xml"; the
    // 300-character name is cut to 128 characters.
    const Case cases[] = {
        { "../x", "" },
        { "..", "" },
        { ".", "" },
        { ".hidden", "" },
        { "  .hidden", "" },
        { "../../../../escape", "" },
        { "..\\..\\escape", "" },
        { "###", "" },
        { "# ?", "" },
        { "a/../../b", "a....b.xml" },
        { "/etc/passwd", "etcpasswd.xml" },
        { "sub/folder/name", "subfoldername.xml" },
        { "C:\\Windows\\evil", "CWindowsevil.xml" },
        { "~", "~.xml" },
        { "~root", "~root.xml" },
        { "~/escape", "~escape.xml" },
        { juce::String::repeatedString ("n", 300), juce::String::repeatedString ("n", 128) + ".xml" },
    };

    const auto userFolder = userPresetFolder();
    // Created before the first snapshot, so the folder itself never counts as an added path when a
    // case saves.
    userFolder.createDirectory();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The snapshots are taken again for every case, because the previous case deleted its
        // file.
        const auto homeBefore = everythingUnder (temporaryHome());
        const auto workingFolderBefore = presetFilesInWorkingFolder();

        const auto saved = processor.getPresets().saveUserPreset (c.name);

        const auto added = addedSince (homeBefore, everythingUnder (temporaryHome()));
        // The working folder is checked for every case, whether the name is refused or accepted.
        EXPECT_EQ (addedSince (workingFolderBefore, presetFilesInWorkingFolder()), std::set<juce::String>{});

        if (c.expectedFileName.isEmpty())
        {
            // A refused save returns no file and adds no path anywhere under the temporary home.
            EXPECT_EQ (saved, juce::File());
            EXPECT_EQ (added, std::set<juce::String>{});
            continue;
        }

        EXPECT_EQ (saved, inFolder (userFolder, c.expectedFileName));
        EXPECT_EQ (saved.getParentDirectory(), userFolder);
        EXPECT_TRUE (saved.existsAsFile());
        // Exactly one new path proves that the save created no folder or second file next to the
        // preset.
        EXPECT_EQ (added, std::set<juce::String>{ saved.getFullPathName() });
        // The preset keeps the typed name, only trimmed, even when the file name is reduced, e.g.
        // "/etc/passwd" against etcpasswd.xml.
        EXPECT_EQ (processor.getPresets().getPresetName(), c.name.trim());

        // Removes the file, which also shows that a file produced by a save is accepted for
        // deletion.
        EXPECT_TRUE (processor.getPresets().deleteUserPreset (saved));
    }
}

// userPresetFileFor applies the save's name rules: "", "..", ".hidden", "../x" and "#" map to the
// empty File, while "~x" is an ordinary name, and the empty result cannot be deleted.
TEST_F (PresetFileSafety, TheDeleteTargetOfAHiddenOrBlankNameIsNoFile)
{
    const auto userFolder = userPresetFolder();

    for (const auto* name : { "", "..", ".hidden", "../x", "#" })
        EXPECT_EQ (userPresetFileFor (userFolder, name), juce::File()) << name;

    EXPECT_EQ (userPresetFileFor (userFolder, "~x"), inFolder (userFolder, "~x.xml"));
    EXPECT_FALSE (processor.getPresets().deleteUserPreset (userPresetFileFor (userFolder, "..")));
}

TEST_F (PresetFileSafety, DeleteRemovesOnlyAnExistingFileInsideTheUserFolder)
{
    processor.getPresets().installFactoryPresets();
    const auto userFolder = userPresetFolder();
    writePreset (userFile ("Mine"), param (ParameterKey::amount, "0.3"));
    userFolder.getChildFile ("Folder.xml").createDirectory();
    const auto outside = temporaryHome().getChildFile ("outside.xml");
    writeText (outside, "not a preset");

    // Each entry is a factory file, a file outside the User folder, a path that leaves the User
    // folder only through "..", a directory named like a preset, a missing file, or the empty
    // File.
    const juce::File refused[] = {
        factoryFile ("Init"),
        root.getChildFile (".factory-v3"),
        outside,
        juce::File (userFolder.getFullPathName() + "/../Factory/Init.xml"),
        juce::File (userFolder.getFullPathName() + "/../../../outside.xml"),
        userFolder.getChildFile ("Folder.xml"),
        userFile ("Missing"),
        juce::File(),
    };

    for (const auto& file : refused)
    {
        // Existence is recorded first, so the check after the refused delete covers both files
        // that exist and files that never did.
        const auto existed = file.exists();
        EXPECT_FALSE (processor.getPresets().deleteUserPreset (file)) << file.getFullPathName();
        EXPECT_EQ (file.exists(), existed) << file.getFullPathName();
    }

    EXPECT_TRUE (processor.getPresets().deleteUserPreset (userFile ("Mine")));
    EXPECT_FALSE (userFile ("Mine").exists());
    // A second delete of the same preset fails because the file is already gone.
    EXPECT_FALSE (processor.getPresets().deleteUserPreset (userFile ("Mine")));
}
} // namespace plinket::test
