#pragma once

#include <utility>

#include <juce_graphics/juce_graphics.h>

// Rectangles a view wants repainted, handed over left to right. Each is joined with the one before
// when they touch or overlap and their union stays within `slack` times their areas together, plus
// `extraPixels`: every rectangle costs the window a clear, a blit and a request to the display of its
// own, about as much as some number of pixels. Empty ones are skipped. finish() hands over the last one.
template <typename Emit>
class JoinedRepaints
{
public:
    JoinedRepaints (double slackIn, Emit emitIn, double extraPixelsIn = 0.0)
        : slack (slackIn), extraPixels (extraPixelsIn), emit (std::move (emitIn))
    {
    }

    void add (juce::Rectangle<int> r)
    {
        if (r.isEmpty())
            return;
        const auto joined = pending.getUnion (r);
        const auto area = [] (juce::Rectangle<int> a) { return (double) a.getWidth() * (double) a.getHeight(); };
        if (! pending.isEmpty() && r.getX() <= pending.getRight() && area (joined) <= slack * (area (pending) + area (r)) + extraPixels)
        {
            pending = joined;
            return;
        }
        finish();
        pending = r;
    }

    void finish()
    {
        if (! pending.isEmpty())
            emit (pending);
        pending = {};
    }

private:
    double slack, extraPixels;
    Emit emit;
    juce::Rectangle<int> pending;
};
