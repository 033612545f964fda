// The header preset box, the preset pop-up menu and the save dialog.
#include "editor/OrvantAudioProcessorEditor.h"

void OrvantAudioProcessorEditor::refreshPresetBox() {}
void OrvantAudioProcessorEditor::presetBoxChanged() {}
void OrvantAudioProcessorEditor::saveDialogFinished (int, juce::AlertWindow&) {}
void OrvantAudioProcessorEditor::showPresetMenu() {}
void OrvantAudioProcessorEditor::presetMenuFinished (int) {}
