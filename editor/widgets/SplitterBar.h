#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

// The thin drag handle between two panels. Drags are reported in screen pixels, so the owner may move
// the bar under the pointer in its callback without the next step being measured from the moved bar.
class SplitterBar : public juce::Component
{
public:
    // 1: a vertical bar between panels side by side (dragged left/right); otherwise a horizontal bar.
    explicit SplitterBar (int orientation);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // The short grip drawn across the middle of the bar; the rest shows the parent's paint.
    static juce::Rectangle<float> gripBounds (float width, float height, int orientation) noexcept;

    std::function<void (int)> onDrag; // pointer movement since the previous event, screen pixels
    int orientation;
    int lastPos = 0; // pointer coordinate along the drag axis at the previous event, screen pixels
};
