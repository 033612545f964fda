#pragma once

#include <juce_graphics/juce_graphics.h>

#include "views/scope/ScopeCardCache.h"
#include "views/scope/ScopeColours.h"
#include "views/scope/ScopeTraceRasteriser.h"

// The triggered picture of the oscilloscope: the card, the centre line, then one 1.5-px line per
// sample step, each coloured from the band levels at its first sample.
//
// The lines go straight into an RGB copy of the card's opaque rows (pixel for pixel what
// Graphics::drawLine would give there), and the copy is blitted once. Only the rows the trace
// touched are restored from the card for the next frame.
class ScopeTracePainter
{
public:
    struct Trace
    {
        const float* display; // the shown signal, one value per sample
        const float* low;     // band signals per sample (0 where the focus hides a band)
        const float* mid;
        const float* high;
        int samples;
        // Sample steps (0..1) from the plot's left edge to the first sample: the trigger's crossing lies
        // between two samples and sits on the edge. The piece before the first sample runs towards
        // `before`, the shown value one step earlier; the trace's end is cut at the plot's right edge.
        float lead = 0.0f;
        float before = 0.0f;
    };

    void paint (juce::Graphics& g, const ScopeCardCache& card, int width, int height, const Trace& trace,
                const ScopeColourSettings& colours);

    // Rows of a card of this height that the picture can touch: the trace's extent, half the line's
    // thickness and a pixel of anti-aliasing, and the centre line. The rest of the plot is card.
    static juce::Range<int> rowsTouched (const float* display, int samples, int height) noexcept;

private:
    template <typename DrawLine>
    static void forEachSegment (const Trace& trace, const ScopeColourSettings& colours, int pw, float yc, float scale,
                                DrawLine&& drawLine);

    juce::Image canvas;
    int canvasGeneration = -1;
    juce::Range<int> dirtyRows;
    ScopeTraceRasteriser rasteriser;
};
