#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Stands in for a window's repaint bookkeeping offscreen: set on the top component (visible, without a
// peer), it collects the rectangles repainted inside it, as the Linux peer collects its dirty region.
struct RepaintRecorder : juce::CachedComponentImage
{
    juce::RectangleList<int> region;
    juce::Rectangle<int> bounds; // the component's local bounds

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        region.add (bounds);
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        region.add (area.getIntersection (bounds));
        return false;
    }
    void releaseResources() override {}
};
