#pragma once

#include <utility>

#include <juce_graphics/juce_graphics.h>

// Rectangles a view wants repainted, handed over left to right. Each is joined with the one before
// when they touch or overlap and their union stays within `slack` times their areas together: every
// rectangle costs the window a clear, a blit and a request to the display of its own. Empty ones are
// skipped. finish() hands over the last one.
// Made with allowance(), the union may instead hold up to that many pixels beyond the rectangles joined
// into it (a rectangle's own cost counted in pixels), however many were joined.
template <typename Emit>
class JoinedRepaints
{
public:
    JoinedRepaints (double slackIn, Emit emitIn) : slack (slackIn), emit (std::move (emitIn)) {}

    static JoinedRepaints allowance (double pixels, Emit emitIn)
    {
        JoinedRepaints j (1.0, std::move (emitIn));
        j.extraPixels = pixels;
        return j;
    }

    void add (juce::Rectangle<int> r)
    {
        if (r.isEmpty())
            return;
        const auto joined = pending.getUnion (r);
        const auto area = [] (juce::Rectangle<int> a) { return (double) a.getWidth() * (double) a.getHeight(); };
        const bool fits = extraPixels < 0.0 ? area (joined) <= slack * (area (pending) + area (r))
                                            : area (joined) <= joinedArea + area (r) + extraPixels;
        if (! pending.isEmpty() && r.getX() <= pending.getRight() && fits)
        {
            pending = joined;
            joinedArea += area (r);
            return;
        }
        finish();
        pending = r;
        joinedArea = area (r);
    }

    void finish()
    {
        if (! pending.isEmpty())
            emit (pending);
        pending = {};
        joinedArea = 0.0;
    }

private:
    double slack, extraPixels = -1.0; // negative: the slack rule
    Emit emit;
    juce::Rectangle<int> pending;
    double joinedArea = 0.0; // the areas of the rectangles joined into pending
};
