#pragma once

#include <cstdint>
#include <vector>

#include <juce_graphics/juce_graphics.h>

// Pre-rendered goniometer dots. Filling 2048 ellipses a frame through a graphics context costs an
// edge table (and an allocation) per dot; instead the framework's own edge table of the dot is taken
// once per dot size, at 32 x 32 sub-pixel offsets, and stamped with the renderer's integer blend.
//
// Dot sizes of 1 or less are the 1 x 1 square at (x, y); larger ones are the circle of that diameter
// centred on (x, y). Message thread.
class GoniometerDotStamp
{
public:
    // Rebuilds the coverage masks when the size changes (allocates only then).
    void prepare (float dotSize);

    float getDotSize() const noexcept { return size; }

    // Blends one dot of a premultiplied colour into an ARGB bitmap; the bitmap's edges clip it and
    // non-finite positions draw nothing.
    void stamp (const juce::Image::BitmapData& dest, float x, float y, juce::PixelARGB colour) const noexcept;

    static constexpr int phases = 32;

private:
    const uint8_t* maskFor (int phaseX, int phaseY) const noexcept;

    float size = -1.0f;
    float originOffset = 0.0f; // from the dot's position to the top-left of its shape
    int box = 0;               // masks are box x box coverage levels (0..255)
    std::vector<uint8_t> masks;
    // Each mask's covered pixels alone, for dots that lie wholly inside the bitmap (nearly all):
    // taps[tapStart[m] .. tapStart[m + 1]) of mask m, in the masks' row order.
    struct Tap
    {
        uint8_t x, y, level;
    };
    std::vector<Tap> taps;
    std::vector<int> tapStart;
};
