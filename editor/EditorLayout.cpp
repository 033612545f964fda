// Layout of the full window and the compact strip, the splitters and the window-mode switch.
#include "editor/OrvantAudioProcessorEditor.h"

void OrvantAudioProcessorEditor::resized() {}
void OrvantAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void OrvantAudioProcessorEditor::mouseDrag (const juce::MouseEvent&) {}
void OrvantAudioProcessorEditor::setCompactMode (bool) {}
void OrvantAudioProcessorEditor::applyWindowMode() {}
void OrvantAudioProcessorEditor::layoutCompactStrip() {}
void OrvantAudioProcessorEditor::meterSplitterDragged (int) {}
void OrvantAudioProcessorEditor::rowSplitterDragged (int) {}
void OrvantAudioProcessorEditor::scopeSplitterDragged (int) {}
void OrvantAudioProcessorEditor::spectrogramSplitterDragged (int) {}
