#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// A row of segments with a sliding selection pill. A click only reports the segment's index; the owner
// derives selectedIndex, targetIndex and position from its own state and animates the pill.
class SegmentControl : public juce::Component, public juce::SettableTooltipClient
{
public:
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // Index of the segment under x for a control of the given width and segment count (n > 0).
    static int segmentAt (float x, float width, int n) noexcept;
    // The selection pill for a control of the given size and segment count (n > 0), at `position`.
    static juce::Rectangle<float> pillBounds (float width, float height, int n, float position) noexcept;

    std::function<void (int)> onChange;
    juce::StringArray segments;
    int selectedIndex = 0; // segment whose label is highlighted
    int targetIndex = 0;   // segment the pill is moving to
    float position = 0.0f; // pill position in segments; fractional while it slides
};
