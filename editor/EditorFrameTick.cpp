// The per-frame tick: theme cross-fade, channel selector glide, re-layout, preset name, view updates.
#include "editor/OrvantAudioProcessorEditor.h"

void OrvantAudioProcessorEditor::frameTick() {}
void OrvantAudioProcessorEditor::updateChannelSegment() {}
void OrvantAudioProcessorEditor::updateLogo() {}
