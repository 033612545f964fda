/*
 * Tests choosePresetFolder, which picks Resources/Presets beside the module's bundle folder when
 * it can be created and written, and otherwise the per-user folder under the given config root.
 * Each case lays out a temporary folder before the choice and checks the result, including that
 * the write probe is gone afterwards. Further tests build a PresetManager where no folder works or
 * the folder breaks after the choice. They also check that load names leading outside the folder
 * are refused and that names starting with "~" stay inside it.
 */
#include "PresetManagerTestFixture.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Lays out the temporary folder before the choice is made; returns the module file to use.
using Setup = std::function<juce::File (const juce::File& root)>;

// One folder case: setup lays out the folder and returns the module file, and expectModuleFolder
// tells whether the bundle folder or the per-user folder should win.
struct FolderCase
{
    const char* label;
    Setup setup;
    bool expectModuleFolder;
};

// The module sits two levels below Contents, so its grandparent plus Resources/Presets is
// bundlePresets.
juce::File bundleModule (const juce::File& root)
{
    return root.getChildFile ("Orvanta.vst3/Contents/x86_64-linux/Orvanta.so");
}

juce::File bundlePresets (const juce::File& root)
{
    return root.getChildFile ("Orvanta.vst3/Contents/Resources/Presets");
}

juce::File userRootOf (const juce::File& root)
{
    return root.getChildFile ("config");
}

juce::File userPresetsOf (const juce::File& root)
{
    // The per-user folder expected under the config root.
    return root.getChildFile ("config/Halvern Media/Orvanta/Presets");
}

class FolderChoice : public ::testing::TestWithParam<FolderCase>
{
protected:
    // A fresh temporary folder for each case, removed when the case ends.
    TempFolder temp;
};
} // namespace

TEST_P (FolderChoice, ModuleFolderWhenWritableElsePerUserFolder)
{
    const auto& c = GetParam();
    const auto module = c.setup (temp.root);
    // Derived the same way for every case, e.g. opt/orvanta/bin/Orvanta gives
    // opt/orvanta/Resources/Presets.
    const auto moduleFolder = module.getParentDirectory().getParentDirectory().getChildFile ("Resources/Presets");

    const auto chosen = PresetManager::choosePresetFolder (module, userRootOf (temp.root));

    EXPECT_EQ (chosen, c.expectModuleFolder ? moduleFolder : userPresetsOf (temp.root));
    EXPECT_TRUE (chosen.isDirectory());
    EXPECT_FALSE (chosen.getChildFile (".write-test").exists()) << "the probe lives only for the test";
    if (c.expectModuleFolder)
    {
        // When the module folder wins, the per-user folder must not have been created as a side
        // effect.
        EXPECT_FALSE (userRootOf (temp.root).exists()) << "the per-user folder is left alone";
    }
}

// program_file shows that a module outside any bundle still gets the folder beside it.
// module_under_proc shows that an uncreatable system path falls back to the per-user folder.
INSTANTIATE_TEST_SUITE_P (
    Cases, FolderChoice,
    ::testing::Values (
        FolderCase { "bundle_folder_created", [] (const juce::File& root) { return bundleModule (root); }, true },
        FolderCase { "bundle_folder_already_there",
                     [] (const juce::File& root)
                     {
                         bundlePresets (root).getChildFile ("Kept.xml").create();
                         return bundleModule (root);
                     },
                     true },
        FolderCase { "program_file", [] (const juce::File& root) { return root.getChildFile ("opt/orvanta/bin/Orvanta"); }, true },
        // A regular file where a folder should be: the folder beside the module cannot be created,
        // which stands in for a read-only installation even when the tests run as root.
        FolderCase { "module_folder_blocked_by_file",
                     [] (const juce::File& root)
                     {
                         root.getChildFile ("Orvanta.vst3").replaceWithText ("not a folder");
                         return bundleModule (root);
                     },
                     false },
        FolderCase { "presets_is_a_file",
                     [] (const juce::File& root)
                     {
                         // Here Resources exists but Presets is a plain file, so the folder cannot
                         // be made.
                         bundlePresets (root).getParentDirectory().createDirectory();
                         bundlePresets (root).replaceWithText ("not a folder");
                         return bundleModule (root);
                     },
                     false },
        FolderCase { "module_under_proc", [] (const juce::File&) { return juce::File ("/proc/self/orvanta/bin/Orvanta.so"); }, false }),
    [] (const auto& info) { return std::string (info.param.label); });

// Real permission bits: the Presets folder exists but is read-only (0555), so the write probe
// fails.
TEST (PresetFolder, ReadOnlyModuleFolderFallsBackToTheUserFolder)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the blocked-path cases cover this";

    TempFolder temp;
    const auto resources = bundlePresets (temp.root).getParentDirectory();
    ASSERT_TRUE (bundlePresets (temp.root).createDirectory());
    ASSERT_EQ (::chmod (bundlePresets (temp.root).getFullPathName().toRawUTF8(), 0555), 0);

    // The mode is restored straight after the choice so the temporary folder can still be deleted.
    const auto chosen = PresetManager::choosePresetFolder (bundleModule (temp.root), userRootOf (temp.root));
    ::chmod (bundlePresets (temp.root).getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (chosen, userPresetsOf (temp.root));
    // Falling back leaves the bundle's Resources folder in place.
    EXPECT_TRUE (resources.isDirectory());
}

// One plain file blocks both the module path and the config root, so neither folder can exist.
// Saving then fails, the name reads "Default", nothing is listed and no load succeeds.
TEST (PresetFolder, NoUsableFolderMeansSavesFailAndNothingLoads)
{
    ScopedCaptureFactory idle;
    TempFolder temp;
    ASSERT_TRUE (temp.root.getChildFile ("blocker").replaceWithText ("x"));
    const auto blocked = temp.root.getChildFile ("blocker");

    OrvantAudioProcessor p;
    PresetManager presets (p, p.apvts, blocked.getChildFile ("a/b/Orvanta.so"), blocked.getChildFile ("config"));
    EXPECT_FALSE (presets.getPresetFolder().isDirectory());

    presets.saveUserPreset ("Anything");
    EXPECT_EQ (presets.getCurrentPresetName(), "Default");
    EXPECT_TRUE (presets.getUserPresetNames().isEmpty());
    EXPECT_FALSE (presets.loadUserPreset ("Anything"));
}

// The folder turns into a file after the choice, so the write itself fails. The name falls back to
// "Default" and the file's content is untouched.
TEST_F (PresetStoreTest, WriteFailureMakesTheNameDefault)
{
    presets.saveUserPreset ("First");
    ASSERT_EQ (presets.getCurrentPresetName(), "First");

    // The folder is replaced by a plain file after the choice: every write into it fails.
    ASSERT_TRUE (moduleFolder().deleteRecursively());
    ASSERT_TRUE (moduleFolder().replaceWithText ("x"));

    presets.saveUserPreset ("Second");
    EXPECT_EQ (presets.getCurrentPresetName(), "Default");
    EXPECT_EQ (moduleFolder().loadFileAsString(), "x");
}

namespace
{
// A tree that yields no XML, which the store must treat like a failed write.
class NoXmlPresetManager : public PresetManager
{
public:
    using PresetManager::PresetManager;

protected:
    // Returns no XML, which saveUserPreset has to handle.
    std::unique_ptr<juce::XmlElement> createPresetXml() override { return {}; }
};
} // namespace

// An empty XML result counts as a failed save: the name reads "Default" and no file is written.
TEST_F (PresetStoreTest, TreeWithoutXmlIsAFailedWrite)
{
    NoXmlPresetManager noXml (processor, processor.apvts, moduleFile(), userRoot());
    noXml.saveUserPreset ("Ghost");
    EXPECT_EQ (noXml.getCurrentPresetName(), "Default");
    EXPECT_TRUE (filesIn (moduleFolder()).isEmpty());
}

namespace
{
// Each parameter is a name template in which "$OUTSIDE" stands for the outside file's path.
class EscapingNames : public PresetStoreTest, public ::testing::WithParamInterface<const char*>
{
};
} // namespace

// Names that would reach a file outside the preset folder are refused, even when that file is a
// perfectly good preset.
TEST_P (EscapingNames, LoadNeverLeavesThePresetFolder)
{
    // Both targets hold a valid preset that sets tilt to 6, so a load could only fail because of
    // the name.
    const auto outside = temp.root.getChildFile ("outside.xml");
    const auto inner = fileIn (moduleFolder(), "sub/inner.xml");
    const auto text = "<?xml version=\"1.0\"?><PARAMS><PARAM id=\"tilt\" value=\"6\"/></PARAMS>";
    ASSERT_TRUE (outside.replaceWithText (text));
    ASSERT_TRUE (inner.create().wasOk() && inner.replaceWithText (text));

    // dropLastCharacters (4) removes ".xml", since the store adds it; "/$OUTSIDE" thus gives a
    // path with a doubled leading slash.
    const juce::String name = juce::String (GetParam()).replace ("$OUTSIDE", outside.getFullPathName().dropLastCharacters (4));
    SCOPED_TRACE (name);
    const auto before = stateText();

    // Even "sub/inner", which stays below the folder, is refused, so any name that works as a path
    // is rejected.
    EXPECT_FALSE (presets.loadUserPreset (name));
    EXPECT_EQ (stateText(), before);
    EXPECT_EQ (presets.getCurrentPresetName(), "Default");
}

// Instances are named by index because the names hold characters that test names cannot contain.
INSTANTIATE_TEST_SUITE_P (Cases,
                          EscapingNames,
                          ::testing::Values ("../../../../outside", "../../../../../x/../outside", "./../../../../outside",
                                             "sub/inner", "sub/../sub/inner", "$OUTSIDE", "/$OUTSIDE", "x/../../../../../outside"),
                          [] (const auto& info) { return "name" + std::to_string (info.index); });

// "~" and "~Draft" are saved as files directly in the preset folder, not in the working folder.
// They list sorted as "~" then "~Draft".
TEST_F (PresetStoreTest, TildeNamesStayInsideThePresetFolder)
{
    // Relative to the home or working folder if treated as a path.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    presets.saveUserPreset ("~Draft");
    presets.saveUserPreset ("~");

    EXPECT_TRUE (fileIn (moduleFolder(), "~Draft.xml").existsAsFile());
    EXPECT_TRUE (fileIn (moduleFolder(), "~.xml").existsAsFile());
    EXPECT_FALSE (cwd.getChildFile ("./~Draft.xml").exists());
    EXPECT_EQ (presets.getUserPresetNames(), juce::StringArray ({ "~", "~Draft" }));

    // Moving tilt before the load shows the load restores 2.0, the value held when "~Draft" was
    // saved.
    setPlain (processor, ParamIds::tilt, 5.0f);
    EXPECT_TRUE (presets.loadUserPreset ("~Draft"));
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::tilt), 2.0f);
}
