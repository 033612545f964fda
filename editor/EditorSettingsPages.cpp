// The gear's settings call-out: five pages of rows bound to parameters, and the page buttons.
#include "editor/OrvantAudioProcessorEditor.h"
#include "editor/settings/SettingsTabs.h"

void OrvantAudioProcessorEditor::showSettings() {}
std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createSpectrumPage() { return {}; }
std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createScopePage() { return {}; }
std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createGonioPage() { return {}; }
std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createLevelsPage() { return {}; }
std::unique_ptr<SettingsPanel> OrvantAudioProcessorEditor::createMainPage() { return {}; }
void OrvantAudioProcessorEditor::captureReference() {}
void OrvantAudioProcessorEditor::clearReference() {}
void OrvantAudioProcessorEditor::showColourPicker() {}
void OrvantAudioProcessorEditor::requestLoudnessReset() {}
void OrvantAudioProcessorEditor::presetButtonClicked() {}
void OrvantAudioProcessorEditor::toggleSystemAudio() {}
