#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A pill-shaped on/off switch; the thumb jumps between its two places (no animation).
// Its creator makes clicking toggle the state.
class ToggleSwitch : public juce::Button
{
public:
    ToggleSwitch() : juce::Button ({}) {}

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
