#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings button: a gear icon, with a disc behind it while the pointer is over it.
class GearButton : public juce::Button
{
public:
    GearButton() : juce::Button ({}) {}

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
