// The header preset box, the preset pop-up menu and the save dialog.
#include "editor/OrvantAudioProcessorEditor.h"

namespace
{
// Item ids shared by the box and the menu: factory presets from 1, user presets from 100.
constexpr int firstFactoryId = 1;
constexpr int firstUserId = 100;
constexpr int saveCurrentId = 9999;
} // namespace

void OrvantAudioProcessorEditor::refreshPresetBox()
{
    presetBox.clear (juce::dontSendNotification);

    const auto factory = presetManager.getFactoryPresetNames();
    for (int i = 0; i < factory.size(); ++i)
        presetBox.addItem (factory[i], firstFactoryId + i);

    const auto user = presetManager.getUserPresetNames();
    if (! user.isEmpty())
    {
        presetBox.addSeparator();
        // A file named only ".xml" has no name to show: it keeps its id, so the ones after it keep theirs.
        for (int i = 0; i < user.size() && firstUserId + i < saveCurrentId; ++i)
            if (user[i].isNotEmpty())
                presetBox.addItem (user[i], firstUserId + i);
    }

    presetBox.addSeparator();
    presetBox.addItem ("Save current...", saveCurrentId);
}

void OrvantAudioProcessorEditor::presetBoxChanged()
{
    const int id = presetBox.getSelectedId();
    const auto text = presetBox.getText();

    if (id == saveCurrentId)
        showSaveDialog();
    else if (id >= firstFactoryId && id < firstUserId)
    {
        if (presetManager.getFactoryPresetNames().contains (text))
            presetManager.applyFactoryPreset (text);
    }
    else if (id >= firstUserId)
        presetManager.loadUserPreset (text);

    // No selection is ever kept, so choosing the same entry again is a change again.
    presetBox.setSelectedId (0, juce::dontSendNotification);
    presetBox.setTextWhenNothingSelected (presetManager.getCurrentPresetName());
}

std::unique_ptr<juce::AlertWindow> OrvantAudioProcessorEditor::createSaveDialog()
{
    auto dialog = std::make_unique<juce::AlertWindow> ("Save Preset", "Preset name:", juce::MessageBoxIconType::NoIcon,
                                                       nullptr);
    dialog->setLookAndFeel (&lookAndFeel); // before anything is laid out in it
    dialog->addTextEditor ("name", "My Preset", {}, false);
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return dialog;
}

void OrvantAudioProcessorEditor::showSaveDialog()
{
    auto* dialog = createSaveDialog().release(); // deleted by the framework once answered
    saveDialog = dialog;

    // The framework deletes the dialog only after this callback has returned.
    const SafePointer<OrvantAudioProcessorEditor> safeThis (this);
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create ([safeThis, dialog] (int result)
                                                                  { onSaveDialogResult (safeThis, *dialog, result); }),
                             true);
}

void OrvantAudioProcessorEditor::onSaveDialogResult (SafePointer<OrvantAudioProcessorEditor> editor,
                                                     juce::AlertWindow& dialog,
                                                     int result)
{
    if (auto* e = editor.getComponent())
        e->saveDialogFinished (result, dialog);
}

void OrvantAudioProcessorEditor::saveDialogFinished (int result, juce::AlertWindow& dialog)
{
    if (result != 1)
        return;

    const auto name = dialog.getTextEditorContents ("name").trim();
    if (name.isEmpty())
        return;

    presetManager.saveUserPreset (name);
    refreshPresetBox();
    presetBox.setTextWhenNothingSelected (presetManager.getCurrentPresetName());
}

juce::PopupMenu OrvantAudioProcessorEditor::createPresetMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);

    const auto factory = presetManager.getFactoryPresetNames();
    for (int i = 0; i < factory.size(); ++i)
        menu.addItem (firstFactoryId + i, factory[i]);

    // Read now, so the menu always shows what the folder holds.
    const auto user = presetManager.getUserPresetNames();
    if (! user.isEmpty())
    {
        menu.addSeparator();
        for (int i = 0; i < user.size() && firstUserId + i < saveCurrentId; ++i)
            menu.addItem (firstUserId + i, user[i]);
    }
    return menu;
}

void OrvantAudioProcessorEditor::showPresetMenu()
{
    const SafePointer<OrvantAudioProcessorEditor> safeThis (this);
    createPresetMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&gearButton),
                                      [safeThis] (int result) { onPresetMenuResult (safeThis, result); });
}

void OrvantAudioProcessorEditor::onPresetMenuResult (SafePointer<OrvantAudioProcessorEditor> editor, int result)
{
    if (auto* e = editor.getComponent())
        e->presetMenuFinished (result);
}

void OrvantAudioProcessorEditor::presetMenuFinished (int result)
{
    if (result <= 0)
        return;

    if (result < firstUserId)
    {
        const auto factory = presetManager.getFactoryPresetNames();
        if (juce::isPositiveAndBelow (result - firstFactoryId, factory.size()))
            presetManager.applyFactoryPreset (factory[result - firstFactoryId]);
        return;
    }

    // The list may have changed on disk since the menu opened.
    const auto user = presetManager.getUserPresetNames();
    if (juce::isPositiveAndBelow (result - firstUserId, user.size()))
        presetManager.loadUserPreset (user[result - firstUserId]);
}
