#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A pill-shaped on/off switch; the thumb jumps between its two places (no animation).
// Its creator makes clicking toggle the state.
class ToggleSwitch : public juce::Button
{
public:
    ToggleSwitch() : juce::Button ({}) {}

    // Pill (at most 40 x 20, centred; shrinks to a smaller component) and thumb (pill height - 4).
    struct Geometry
    {
        juce::Rectangle<float> pill, thumb;
    };
    static Geometry geometry (float width, float height, bool on) noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
