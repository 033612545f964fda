/*
 * Tests how the preset store writes, lists and reads user preset files in the bundle Presets
 * folder set up by PresetStoreTest, with a fresh processor and temporary folder for each test.
 * Parameterized save cases check how typed names are cleaned, and that names which clean to
 * nothing write no file and keep the current name. Other tests write hand-made files with
 * presetText and param, then check which files load, what a failed load leaves untouched, and
 * which values a load ignores or replaces with defaults.
 */
#include "PresetManagerTestFixture.h"

namespace
{
// Builds preset text in the shape the saved files take, with an XML header and CRLF line ends, but
// lets the test pick the root tag and its attributes; for example, "params" gives a lower-case
// root.
juce::String presetText (const juce::String& root, const juce::String& attributes, const juce::String& children)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<" + root + " " + attributes + ">" + children + "</" + root + ">\r\n";
}

// One parameter element, e.g. param ("tilt", "4") gives <PARAM id="tilt" value="4"/>.
juce::String param (const char* id, const char* value)
{
    return juce::String ("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

juce::StringArray fileNames (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    // Sorted so the comparisons do not depend on the order the folder lists its files in.
    names.sort (false);
    return names;
}

// One save case: label names the test instance, typed is what is passed to saveUserPreset, and
// expectedName is the name after cleaning.
struct SaveNameCase
{
    const char* label;
    juce::String typed;
    juce::String expectedName; // empty: nothing is written and the current name stays
};

class SaveNames : public PresetStoreTest, public ::testing::WithParamInterface<SaveNameCase>
{
};
} // namespace

TEST_P (SaveNames, CleanedNameNamesTheFileAndTheCurrentPreset)
{
    const auto& c = GetParam();
    // Starting from a known name lets a refused save be told apart from one that changed the name.
    presets.setCurrentPresetName ("Before");
    presets.saveUserPreset (c.typed);

    const auto files = fileNames (filesIn (moduleFolder()));
    if (c.expectedName.isEmpty())
    {
        EXPECT_TRUE (files.isEmpty()) << files.joinIntoString (", ");
        EXPECT_EQ (presets.getCurrentPresetName(), "Before");
        return;
    }

    EXPECT_EQ (files, juce::StringArray (c.expectedName + ".xml"));
    EXPECT_EQ (presets.getCurrentPresetName(), c.expectedName);
    // The list gives names without the .xml ending.
    EXPECT_EQ (presets.getUserPresetNames(), juce::StringArray (c.expectedName));

    // The file carries its own name, so it can be loaded back under it.
    auto xml = juce::parseXML (fileIn (moduleFolder(), c.expectedName + ".xml"));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute (StateKeys::presetName), c.expectedName);
    // Changing the name first shows that the load sets it, rather than leaving it from the save.
    presets.setCurrentPresetName ("Other");
    EXPECT_TRUE (presets.loadUserPreset (c.expectedName));
    EXPECT_EQ (presets.getCurrentPresetName(), c.expectedName);
}

// Worked cases: "  My: Preset?  " is trimmed and loses ':' and '?'; "../a/b\c" loses every slash
// and backslash but keeps the dots, giving "..abc"; 150 'y' plus ".v2" is 153 characters, and it
// is cut to 128 by shortening the stem to 125 so the ".v2" ending survives.
INSTANTIATE_TEST_SUITE_P (
    Cases, SaveNames,
    ::testing::Values (
        SaveNameCase { "trimmed_and_cleaned", "  My: Preset?  ", "My Preset" },
        SaveNameCase { "only_question_marks", "???", {} },
        SaveNameCase { "only_white_space", " \t ", {} },
        SaveNameCase { "empty", "", {} },
        SaveNameCase { "separators_removed", "../a/b\\c", "..abc" },
        SaveNameCase { "tilde_stays_inside_folder", "~Draft", "~Draft" },
        SaveNameCase { "tilde_slash_stays_inside_folder", "~/Draft", "~Draft" },
        SaveNameCase { "unicode_kept", juce::String (juce::CharPointer_UTF8 ("Kl\xc3\xa4nge \xe2\x99\xaa")),
                       juce::String (juce::CharPointer_UTF8 ("Kl\xc3\xa4nge \xe2\x99\xaa")) },
        SaveNameCase { "cut_to_128", juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 128) },
        SaveNameCase { "cut_keeps_short_ending", juce::String::repeatedString ("y", 150) + ".v2",
                       juce::String::repeatedString ("y", 125) + ".v2" }),
    [] (const auto& info) { return std::string (info.param.label); });

// A save writes the whole parameter tree, not a subset. The test checks the header, the CRLF line
// ends, the PARAMS root, 46 child elements and tilt's value within 1e-5.
TEST_F (PresetStoreTest, SavedFileIsTheFrameworksXmlOfTheWholeTree)
{
    setPlain (processor, ParamIds::tilt, 4.5f);
    presets.saveUserPreset ("Full");

    const auto text = fileIn (moduleFolder(), "Full.xml").loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text.substring (0, 60);
    EXPECT_TRUE (text.contains ("\r\n"));

    auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getNumChildElements(), 46);
    auto* tilt = xml->getChildByAttribute ("id", "tilt");
    ASSERT_NE (tilt, nullptr);
    EXPECT_NEAR (tilt->getDoubleAttribute ("value"), 4.5, 1.0e-5);
}

// A second save under the same name overwrites the first. Resetting to the Default factory preset
// before loading shows that the loaded 5.0 comes from the file.
TEST_F (PresetStoreTest, SavingUnderAnExistingNameReplacesTheFile)
{
    setPlain (processor, ParamIds::tilt, 1.0f);
    presets.saveUserPreset ("Same");
    setPlain (processor, ParamIds::tilt, 5.0f);
    presets.saveUserPreset ("Same");

    EXPECT_EQ (fileNames (filesIn (moduleFolder())), juce::StringArray ("Same.xml"));
    presets.applyFactoryPreset ("Default");
    ASSERT_TRUE (presets.loadUserPreset ("Same"));
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::tilt), 5.0f);
}

// Listing only looks at names. The files hold "x", which is not XML, and they are still listed. A
// folder named d.xml, a .txt file, a file with no extension and a file in a subfolder are all left
// out. Sorting ignores case, so "A" comes before "alpha2" and "b" before "Gamma".
TEST_F (PresetStoreTest, ListHoldsXmlFilesOnlyInCaseInsensitiveOrder)
{
    for (auto* name : { "b.xml", "A.xml", "c.txt", "Gamma.xml", "alpha2.xml", "noext" })
        ASSERT_TRUE (fileIn (moduleFolder(), name).replaceWithText ("x"));
    ASSERT_TRUE (fileIn (moduleFolder(), "d.xml").createDirectory());
    ASSERT_TRUE (fileIn (moduleFolder(), "sub").getChildFile ("e.xml").create());

    EXPECT_EQ (presets.getUserPresetNames(), juce::StringArray ({ "A", "alpha2", "b", "Gamma" }));
}

// Covers both an empty folder and a deleted one.
TEST_F (PresetStoreTest, AbsentOrEmptyFolderListsNothing)
{
    EXPECT_TRUE (presets.getUserPresetNames().isEmpty());
    ASSERT_TRUE (moduleFolder().deleteRecursively());
    EXPECT_TRUE (presets.getUserPresetNames().isEmpty());
}

TEST_F (PresetStoreTest, SaveAndLoadRoundTripsEveryParameter)
{
    // A factory preset plus one changed value gives a state unlike the defaults, so the round trip
    // is meaningful.
    presets.applyFactoryPreset ("Sound Design");
    setPlain (processor, ParamIds::inputGain, 2.5f);
    presets.saveUserPreset ("Mine");
    const auto saved = stateText();

    presets.applyFactoryPreset ("Broadcast");
    // The second factory preset must differ from the saved state, or the load would prove nothing.
    ASSERT_NE (stateText(), saved);

    EXPECT_TRUE (presets.loadUserPreset ("Mine"));
    EXPECT_EQ (stateText(), saved);
    EXPECT_EQ (presets.getCurrentPresetName(), "Mine");
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::inputGain), 2.5f);
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::scopeColorMap), 3.0f);
}

// The root tag is matched without regard to case. After the load, the tree keeps its own type
// instead of taking the file's root name.
TEST_F (PresetStoreTest, LowerCaseRootIsAcceptedAndTheTreeKeepsItsType)
{
    ASSERT_TRUE (fileIn (moduleFolder(), "lower.xml").replaceWithText (
        presetText ("params", "presetName=\"lower\"", param ("tilt", "4") + param ("fftSize", "2"))));

    EXPECT_TRUE (presets.loadUserPreset ("lower"));
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::tilt), 4.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::fftSize), 2.0f);
    EXPECT_TRUE (processor.apvts.state.hasType (StateKeys::treeType));
    EXPECT_EQ (presets.getCurrentPresetName(), "lower");
}

namespace
{
struct RejectedCase
{
    const char* label;
    const char* content; // null: no file at all
};

class RejectedFiles : public PresetStoreTest, public ::testing::WithParamInterface<RejectedCase>
{
};
} // namespace

// A rejected file must return false and leave both the whole tree text and the current name as
// they were.
TEST_P (RejectedFiles, LeaveTreeAndNameUnchanged)
{
    const auto& c = GetParam();
    if (c.content != nullptr)
    {
        ASSERT_TRUE (fileIn (moduleFolder(), "bad.xml").replaceWithText (c.content));
    }

    // A factory preset fixes a known state and a known name ("Mixing") to compare against.
    presets.applyFactoryPreset ("Mixing");
    const auto before = stateText();

    EXPECT_FALSE (presets.loadUserPreset ("bad"));
    EXPECT_EQ (stateText(), before);
    EXPECT_EQ (presets.getCurrentPresetName(), "Mixing");
}

// "truncated" lacks its closing tag, and "root_prefix" shows that a root which only starts with
// PARAMS is refused.
INSTANTIATE_TEST_SUITE_P (
    Cases, RejectedFiles,
    ::testing::Values (
        RejectedCase { "missing", nullptr },
        RejectedCase { "empty", "" },
        RejectedCase { "not_xml", "tilt = 4" },
        RejectedCase { "truncated", "<?xml version=\"1.0\"?><PARAMS><PARAM id=\"tilt\" value=\"4\"/>" },
        RejectedCase { "foreign_root", "<?xml version=\"1.0\"?><STATE><PARAM id=\"tilt\" value=\"4\"/></STATE>" },
        RejectedCase { "root_prefix", "<PARAMSX><PARAM id=\"tilt\" value=\"4\"/></PARAMSX>" }),
    [] (const auto& info) { return std::string (info.param.label); });

// Non-finite values are replaced by the expected defaults (tilt 2, inputGain 0, vuRef -6), while a
// finite value in the same file is applied. Moving tilt and inputGain first shows these come from
// the fallback and not from the values held before.
TEST_F (PresetStoreTest, NonFiniteValuesInAFileFallBackToDefaults)
{
    ASSERT_TRUE (fileIn (moduleFolder(), "odd.xml").replaceWithText (presetText (
        "PARAMS", "", param ("tilt", "nan") + param ("inputGain", "inf") + param ("vuRef", "-inf") + param ("specRange", "60"))));
    setPlain (processor, ParamIds::tilt, 5.0f);
    setPlain (processor, ParamIds::inputGain, 3.0f);

    ASSERT_TRUE (presets.loadUserPreset ("odd"));
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::tilt), 2.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::inputGain), 0.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::vuRef), -6.0f);
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::specRange), 60.0f);
}

// Layout attributes in the file (uiW, uiCompact) are ignored. The processor keeps 1200 and 0.
TEST_F (PresetStoreTest, LoadingNeverChangesTheLayout)
{
    ASSERT_TRUE (fileIn (moduleFolder(), "wide.xml").replaceWithText (
        presetText ("PARAMS", "uiW=\"2400\" uiCompact=\"1\"", param ("tilt", "1"))));
    ASSERT_TRUE (presets.loadUserPreset ("wide"));
    EXPECT_EQ (processor.uiW.load(), 1200);
    EXPECT_EQ (processor.uiCompact.load(), 0);
}

// Under the standalone wrapper, system audio starts active. Loading a preset saved with sysAudio
// false leaves the property true, the flag set and systemAudio non-null.
TEST (PresetStoreSysAudio, StandaloneKeepsSystemAudioOnWhenAPresetSavedWithItOffIsLoaded)
{
    ScopedCaptureFactory idle;
    ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
    TempFolder temp;
    OrvantAudioProcessor p;
    PresetManager presets (p, p.apvts, temp.root.getChildFile ("app/bin/orvanta"), temp.root.getChildFile ("config"));
    ASSERT_TRUE (p.systemAudioActive.load());

    p.apvts.state.setProperty (StateKeys::sysAudio, false, nullptr);
    presets.saveUserPreset ("Quiet");
    p.apvts.state.setProperty (StateKeys::sysAudio, true, nullptr);

    ASSERT_TRUE (presets.loadUserPreset ("Quiet"));
    EXPECT_TRUE ((bool) p.apvts.state.getProperty (StateKeys::sysAudio));
    EXPECT_TRUE (p.systemAudioActive.load());
    EXPECT_NE (p.systemAudio, nullptr);
}

// With no sysAudio property in the tree, the file's value is taken. A later file without the
// attribute leaves the property as it was; the fallback of true would show if it had been removed.
TEST_F (PresetStoreTest, AbsentSysAudioTakesTheFilesValue)
{
    ASSERT_FALSE (processor.apvts.state.hasProperty (StateKeys::sysAudio));
    ASSERT_TRUE (fileIn (moduleFolder(), "off.xml").replaceWithText (presetText ("PARAMS", "sysAudio=\"0\"", {})));
    ASSERT_TRUE (presets.loadUserPreset ("off"));
    ASSERT_TRUE (processor.apvts.state.hasProperty (StateKeys::sysAudio));
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty (StateKeys::sysAudio));

    ASSERT_TRUE (fileIn (moduleFolder(), "none.xml").replaceWithText (presetText ("PARAMS", "", {})));
    ASSERT_TRUE (presets.loadUserPreset ("none"));
    EXPECT_FALSE ((bool) processor.apvts.state.getProperty (StateKeys::sysAudio, true)) << "kept from before the load";
}

// A file named just ".xml" lists as the empty name and loads with "", although saving under ""
// writes nothing. The loaded loudTarget of 8 is the value from when it was saved after Broadcast.
TEST_F (PresetStoreTest, AFileNamedOnlyXmlListsAsAnEmptyNameThatLoadsIt)
{
    presets.applyFactoryPreset ("Broadcast");
    presets.saveUserPreset ("Kept");
    ASSERT_TRUE (fileIn (moduleFolder(), "Kept.xml").moveFileTo (fileIn (moduleFolder(), ".xml")));
    presets.applyFactoryPreset ("Default");

    EXPECT_EQ (presets.getUserPresetNames(), juce::StringArray (""));
    ASSERT_TRUE (presets.loadUserPreset (""));
    EXPECT_FLOAT_EQ (plainValue (processor, ParamIds::loudTarget), 8.0f);
    EXPECT_EQ (presets.getCurrentPresetName(), "");
}
