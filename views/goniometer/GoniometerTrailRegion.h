#pragma once

#include <juce_graphics/juce_graphics.h>

// Remembers where dots were stamped in the recent paints, so that the fade and the blit of the trail
// image can skip the part that is certainly transparent. A pixel stamped k paints ago has been faded k
// times; once k reaches the number of fades that take alpha 255 to 0 at the slowest fade used in the
// remembered paints, it is empty again. The picture is the same as fading and blitting the whole
// image. Message thread.
class GoniometerTrailRegion
{
public:
    static constexpr int history = 128; // paints remembered; slower fades use the whole image

    // The image was cleared or re-made: nothing is visible.
    void reset() noexcept;

    // Starts the next paint, whose fade takes alpha 255 to 0 in paintsToVanish paints.
    void beginPaint (int paintsToVanish) noexcept;

    // A dot centred on (x, y) reaching extent pixels from it, stamped in this paint.
    void addDot (float x, float y, float extent) noexcept;

    // Area that may hold visible pixels, within whole; whole when the fade is too slow to track.
    juce::Rectangle<int> area (juce::Rectangle<int> whole) const noexcept;

    // Fades by the framework's integer alpha multiply (alpha x (m + 1) >> 8, m = (int) (factor x 255))
    // that take alpha 255 to 0; a large number when it never gets there.
    static int paintsToVanish (float fadeFactor) noexcept;

private:
    struct Box
    {
        int x0 = 1, y0 = 1, x1 = 0, y1 = 0; // empty when x0 > x1
    };
    Box boxes[history];
    int vanish[history] = {};
    int current = 0;
};
