#include "editor/widgets/GearButton.h"

#include "views/style/CurrentTheme.h"

void GearButton::paintButton (juce::Graphics&, bool, bool) {}
