// The header preset box, the preset pop-up menu and the "Save Preset" dialog.
#include "PagesTestSupport.h"

namespace
{
// Eleven factory presets in box order, each with id index + 1, so Broadcast, tenth, gets id 10.
const juce::StringArray factoryNames { "Default",      "Mixing",      "Mastering", "Streaming", "DJ / Club", "Vocal",
                                       "Sound Design", "Phase Check", "Dual View", "Broadcast", "Low End" };
constexpr int broadcastId = 10;

// The box's list as "id:text" entries, separators as "-".
juce::StringArray boxEntries (juce::ComboBox& box)
{
    juce::StringArray entries;
    // Walks the box's root menu, so the result reflects what the box offers and not its selection.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        entries.add (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + ":" + item.text);
    }
    return entries;
}

// Gives "1:Default" through "11:Low End".
juce::StringArray factoryEntries()
{
    juce::StringArray entries;
    for (int i = 0; i < factoryNames.size(); ++i)
        entries.add (juce::String (i + 1) + ":" + factoryNames[i]);
    return entries;
}

// Values Broadcast is expected to set: exact where whole, within 1e-4 otherwise.
void expectBroadcastValues (OrvantAudioProcessor& p)
{
    EXPECT_EQ (plainValue (p, "loudTarget"), 8.0f);
    EXPECT_EQ (plainValue (p, "meterScale"), 1.0f);
    EXPECT_NEAR (plainValue (p, "meterSpeed"), 0.75f, 1e-4f);
    EXPECT_NEAR (plainValue (p, "vuRef"), -20.0f, 1e-4f);
    EXPECT_NEAR (plainValue (p, "specSmooth"), 0.35f, 1e-4f);
    EXPECT_NEAR (plainValue (p, "tilt"), 3.0f, 1e-4f);
}

// Fixture for the preset box. Each test gets a fresh processor and an empty temporary preset
// folder.
class PresetBox : public EditorTest
{
protected:
    // A user preset file holding the tree as it is now, with one parameter set to a marker value.
    void writeUserPreset (const juce::String& fileName, float loudTargetMarker)
    {
        // The marker identifies which file got loaded. The old value is restored afterwards, so
        // the live tree does not keep it.
        const auto before = plainValue (*processor, "loudTarget");
        setPlain (*processor, "loudTarget", loudTargetMarker);
        // The temporary preset folder is not created by the scope object, so it is made here
        // before writing.
        presetFolder.presetFolder().createDirectory();
        ASSERT_TRUE (processor->apvts.copyState().createXml()->writeTo (
            juce::File (presetFolder.presetFolder().getFullPathName() + "/" + fileName)));
        setPlain (*processor, "loudTarget", before);
    }

    // Synchronous notification, so the box's change handler has run before the next assertion.
    void choose (int id) { editor->presetBox.setSelectedId (id, juce::sendNotificationSync); }

    // After a choice the box drops back to id 0 and shows the preset's name only as its
    // placeholder text.
    void expectNoSelectionShowing (const juce::String& name)
    {
        EXPECT_EQ (editor->presetBox.getSelectedId(), 0);
        EXPECT_EQ (editor->presetBox.getTextWhenNothingSelected(), name);
    }
};

// With no user files the box holds the eleven factory entries, one separator and the save entry
// with id 9999.
TEST_F (PresetBox, HoldsTheFactoryPresetsAndTheSaveEntryWithoutUserPresets)
{
    openEditor();
    auto expected = factoryEntries();
    expected.addArray (juce::StringArray { "-", "9999:Save current..." });
    EXPECT_EQ (boxEntries (editor->presetBox), expected);
    expectNoSelectionShowing ("Default");
    EXPECT_EQ (editor->presetManager.getPresetFolder(), presetFolder.presetFolder()) << "never the user's own folder";
}

TEST_F (PresetBox, ListsUserPresetsInTheStoresOrderAndLeavesOutANamelessFile)
{
    writeUserPreset ("b.xml", 1.0f);
    writeUserPreset ("A.xml", 2.0f);
    writeUserPreset (".xml", 3.0f);
    writeUserPreset ("Broadcast.xml", 4.0f);
    openEditor();

    // ".xml" sorts first as an empty name: its id 100 stays used up.
    auto expected = factoryEntries();
    // User ids start at 100. "A" before "b" shows that case is ignored in the order. The user
    // "Broadcast" is listed apart from the factory one.
    expected.addArray (juce::StringArray { "-", "101:A", "102:b", "103:Broadcast", "-", "9999:Save current..." });
    EXPECT_EQ (boxEntries (editor->presetBox), expected);
}

TEST_F (PresetBox, ChoosingBroadcastAppliesItEveryTimeAndKeepsNoSelection)
{
    openEditor();
    choose (broadcastId);
    expectBroadcastValues (*processor);
    // The placeholder now shows the applied preset's name.
    expectNoSelectionShowing ("Broadcast");

    setPlain (*processor, "loudTarget", 0.0f);
    choose (broadcastId); // the same entry again is a change again
    EXPECT_EQ (plainValue (*processor, "loudTarget"), 8.0f);
    expectNoSelectionShowing ("Broadcast");
}

// The user "Broadcast" file takes id 100. Its marker 4 tells it apart from the factory value 8.
TEST_F (PresetBox, AUserEntryLoadsItsFileEvenWhenNamedLikeAFactoryPreset)
{
    writeUserPreset ("Broadcast.xml", 4.0f);
    openEditor();

    choose (100);
    EXPECT_EQ (plainValue (*processor, "loudTarget"), 4.0f) << "the file's values, not the factory's";
    expectNoSelectionShowing ("Broadcast");

    choose (broadcastId);
    EXPECT_EQ (plainValue (*processor, "loudTarget"), 8.0f);
}

// Once the file is deleted, choosing its entry must leave both the state and the shown name
// ("Mine") alone.
TEST_F (PresetBox, AUserEntryWhoseFileHasGoneChangesNothing)
{
    writeUserPreset ("Gone.xml", 4.0f);
    openEditor();
    editor->presetManager.setCurrentPresetName ("Mine");
    presetFolder.presetFolder().getChildFile ("Gone.xml").deleteFile();
    const auto before = processor->apvts.copyState().toXmlString();

    choose (100);
    EXPECT_EQ (processor->apvts.copyState().toXmlString(), before);
    expectNoSelectionShowing ("Mine");
}

// Drives presetMenuFinished directly, the handler a menu pick ends in, with an injected clock so
// frameTick's refresh can be stepped.
TEST_F (PresetBox, MenuResultsApplyOrLoadAndLeaveTheBoxToTheFrameTick)
{
    writeUserPreset (".xml", 3.0f);
    writeUserPreset ("Mine.xml", 4.0f);
    openEditor();
    double now = 1.0e12; // past any real tick the display already ran
    // frameTick reads time from tickClock, so the test controls when it sees time pass.
    editor->tickClock = [&now] { return now; };

    // Broadcast is applied at once, but the placeholder still shows "Default" until a frame tick
    // runs.
    editor->presetMenuFinished (broadcastId);
    expectBroadcastValues (*processor);
    expectNoSelectionShowing ("Default");
    // After the clock moves on, frameTick copies the current preset name into the box.
    now += 20.0;
    editor->frameTick();
    EXPECT_EQ (editor->presetBox.getTextWhenNothingSelected(), "Broadcast");

    // Ids follow the store's order: ".xml" is 100 and "Mine" is 101.
    editor->presetMenuFinished (101);
    EXPECT_EQ (plainValue (*processor, "loudTarget"), 4.0f);
    EXPECT_EQ (editor->presetManager.getCurrentPresetName(), "Mine");

    editor->presetMenuFinished (100); // the nameless file: an empty entry in the menu that loads it
    EXPECT_EQ (plainValue (*processor, "loudTarget"), 3.0f);
    EXPECT_EQ (editor->presetManager.getCurrentPresetName(), "");

    const auto before = processor->apvts.copyState().toXmlString();
    // Covers a dismissed menu (0), an id past the factory entries (12), the gap before user ids
    // (99), an id past the user entries (102) and an unused id (5000). None of them may change the
    // state.
    for (int stale : { 0, 12, 99, 102, 5000 })
        editor->presetMenuFinished (stale);
    EXPECT_EQ (processor->apvts.copyState().toXmlString(), before);
}

TEST_F (PresetBox, MenuResultsAfterTheEditorIsGoneDoNothing)
{
    openEditor();
    const juce::Component::SafePointer<OrvantAudioProcessorEditor> gone (editor.get());
    const auto before = processor->apvts.copyState().toXmlString();
    closeEditor();

    // The static entry point gets a SafePointer that is now null, so the result must be dropped.
    OrvantAudioProcessorEditor::onPresetMenuResult (gone, broadcastId);
    EXPECT_EQ (processor->apvts.copyState().toXmlString(), before);
}

// --- the menu and the dialog on screen ---------------------------------------------------------------

juce::Component* activeMenuWindow()
{
    // Searches from the highest desktop index for a visible component named "menu".
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isVisible())
            return c;
    return nullptr;
}

// A key as the window system delivers it: to the focused component, then up its parents.
void pressKey (juce::Component& window, int keyCode)
{
    // Going through the peer sends the key to the focused component, such as the dialog's text
    // editor, not to the window itself.
    ASSERT_NE (window.getPeer(), nullptr);
    window.getPeer()->handleKeyPress (juce::KeyPress (keyCode));
}

// Runs the real pop-ups on a display, with the editor as the active window so menus do not close
// themselves.
class PresetPopupsOnScreen : public PresetBox
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        SKIP_WITHOUT_DISPLAY();
        openEditor();
        showOnDesktop (*editor, 100);
    }

    // Picks the n-th entry of the open menu with the keyboard.
    void pickFromMenu (int n)
    {
        // n presses of Down then Return. Picking broadcastId relies on the factory entries leading
        // the menu in id order.
        auto* menu = activeMenuWindow();
        ASSERT_NE (menu, nullptr);
        for (int i = 0; i < n; ++i)
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (60);
    }

    juce::AlertWindow& openSaveDialog()
    {
        // Choosing the save entry opens the dialog through the message loop, so messages are
        // pumped before it is looked for.
        choose (9999);
        pumpMessages (30);
        EXPECT_NE (editor->saveDialog, nullptr);
        return *editor->saveDialog;
    }

    // Fills the dialog's "name" field, then answers with one key.
    void answer (juce::AlertWindow& dialog, const juce::String& name, int keyCode)
    {
        dialog.getTextEditor ("name")->setText (name, false);
        pressKey (dialog, keyCode);
        pumpMessages (60);
    }

    juce::Array<juce::File> presetFiles() const
    {
        // Only direct children ending in .xml.
        return presetFolder.presetFolder().findChildFiles (juce::File::findFiles, false, "*.xml");
    }
};

TEST_F (PresetPopupsOnScreen, MenuAtTheGearInThisEditorsLookAndFeelAppliesBroadcast)
{
    writeUserPreset ("Mine.xml", 4.0f);
    editor->showPresetMenu();
    pumpMessages (30);
    auto* menu = activeMenuWindow();
    ASSERT_NE (menu, nullptr);
    // The menu must use the editor's own look and feel and open within 40 pixels of the gear
    // button's bottom.
    EXPECT_EQ (&menu->getLookAndFeel(), &editor->lookAndFeel);
    const auto gear = editor->gearButton.getScreenBounds();
    EXPECT_LE (std::abs (menu->getScreenBounds().getY() - gear.getBottom()), 40) << menu->getScreenBounds().toString();

    pickFromMenu (broadcastId);
    expectBroadcastValues (*processor);
    // After a menu pick the box keeps id 0, since only the frame tick updates what it shows.
    EXPECT_EQ (editor->presetBox.getSelectedId(), 0) << "the box is the frame tick's";
}

TEST_F (PresetPopupsOnScreen, MenuAnsweredAfterTheEditorIsGoneDoesNothing)
{
    editor->showPresetMenu();
    pumpMessages (30);
    const auto before = processor->apvts.copyState().toXmlString();
    closeEditor();
    // The menu may already have closed itself, so it is answered only if it is still showing.
    if (activeMenuWindow() != nullptr)
        pickFromMenu (broadcastId);
    pumpMessages (250); // the menu notices its target is gone
    EXPECT_EQ (processor->apvts.copyState().toXmlString(), before);
    EXPECT_EQ (activeMenuWindow(), nullptr);
}

TEST_F (PresetPopupsOnScreen, ReturnSavesMyPresetReplacingTheFileAndListsIt)
{
    // The file with marker 4 is on disk, while the live value is now 5. The save must replace the
    // file with the live state.
    writeUserPreset ("My Preset.xml", 4.0f);
    setPlain (*processor, "loudTarget", 5.0f);
    auto& dialog = openSaveDialog();
    EXPECT_EQ (dialog.getName(), "Save Preset");
    // The field comes pre-filled with "My Preset" while the box still shows "Default".
    EXPECT_EQ (dialog.getTextEditorContents ("name"), "My Preset");
    EXPECT_EQ (&dialog.getLookAndFeel(), &editor->lookAndFeel);
    expectNoSelectionShowing ("Default");

    pressKey (dialog, juce::KeyPress::returnKey);
    pumpMessages (60);

    EXPECT_EQ (editor->saveDialog, nullptr) << "deleted once answered";
    ASSERT_EQ (presetFiles().size(), 1);
    // The saved file holds a child whose id is loudTarget, and its value attribute must be the
    // live 5.
    EXPECT_EQ (juce::parseXML (presetFiles()[0])->getChildByAttribute ("id", "loudTarget")->getDoubleAttribute ("value"),
               5.0);
    expectNoSelectionShowing ("My Preset");
    EXPECT_TRUE (boxEntries (editor->presetBox).contains ("100:My Preset"));
}

// Escape, Return on a name of only spaces, and the Cancel button each close the dialog without
// writing a file or changing the list or the name.
TEST_F (PresetPopupsOnScreen, EscapeCancelAndSpacesSaveNothing)
{
    editor->presetManager.setCurrentPresetName ("Mine");
    const auto entries = boxEntries (editor->presetBox);

    answer (openSaveDialog(), "Kept?", juce::KeyPress::escapeKey);
    answer (openSaveDialog(), "    ", juce::KeyPress::returnKey);
    {
        auto& dialog = openSaveDialog();
        dialog.getTextEditor ("name")->setText ("Cancelled", false);
        // Finds the Cancel button among the dialog's direct children by its text.
        for (auto* child : dialog.getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == "Cancel")
                b->triggerClick();
        pumpMessages (60);
    }

    EXPECT_TRUE (presetFiles().isEmpty());
    EXPECT_EQ (boxEntries (editor->presetBox), entries);
    expectNoSelectionShowing ("Mine");
}

TEST_F (PresetPopupsOnScreen, ANameThatCleansToNothingSavesNothingButRefillsTheBox)
{
    editor->presetManager.setCurrentPresetName ("Mine");
    writeUserPreset ("Later.xml", 4.0f); // on disk since the box was filled
    answer (openSaveDialog(), "???", juce::KeyPress::returnKey);

    EXPECT_EQ (presetFiles().size(), 1);
    EXPECT_TRUE (boxEntries (editor->presetBox).contains ("100:Later"));
    expectNoSelectionShowing ("Mine");
}

// The dialog outlives the editor. Answering it afterwards deletes it and touches neither the
// folder nor the state.
TEST_F (PresetPopupsOnScreen, SaveAfterTheEditorClosedChangesNothing)
{
    auto& dialog = openSaveDialog();
    const juce::Component::SafePointer<juce::AlertWindow> open (&dialog);
    closeEditor();
    pumpMessages (30);
    ASSERT_NE (open, nullptr) << "the dialog outlives the editor";
    EXPECT_NE (&open->getLookAndFeel(), nullptr);

    pressKey (*open, juce::KeyPress::returnKey);
    pumpMessages (60);
    EXPECT_EQ (open, nullptr);
    EXPECT_TRUE (presetFiles().isEmpty());
    // When the state has no "presetName" property this reads "Default", so the check passes
    // whether the property is unset or still "Default".
    EXPECT_EQ (processor->apvts.state.getProperty ("presetName", "Default").toString(), "Default");
}
} // namespace
