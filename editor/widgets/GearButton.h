#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The settings button: a gear icon, with a disc behind it while the pointer is over it.
class GearButton : public juce::Button
{
public:
    GearButton() : juce::Button ({}) {}

    // The gear's frame: the inner box (2 px in from each edge), its centre and the gear radius, which
    // uses the shorter side so a box that is not square still gets a round gear.
    struct Geometry
    {
        juce::Rectangle<float> inner;
        juce::Point<float> centre;
        float radius;
    };
    static Geometry geometry (float width, float height) noexcept;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
