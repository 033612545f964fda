#include "editor/widgets/ToggleSwitch.h"

#include "views/style/CurrentTheme.h"

void ToggleSwitch::paintButton (juce::Graphics&, bool, bool) {}
