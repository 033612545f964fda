#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "views/spectrum/SpectrumPlotMapping.h"

// The spectrum view's geometry (content area, plot, piano toggle) and its frequency and dB grid with
// the labels. Pure placement plus one drawing operation; message thread or tests.
namespace SpectrumGrid
{
    // Content area below the title and above the frequency labels, and the plot right of the dB labels.
    juce::Rectangle<int> contentArea (int width, int height) noexcept;
    juce::Rectangle<float> plotArea (int width, int height) noexcept;
    // The plot of a view this size, mapping the given range.
    SpectrumPlotMapping plotMapping (int width, int height, float fMin, float fMax, float bottomDb) noexcept;
    inline juce::Rectangle<float> pianoToggleArea (int height) noexcept { return { 8.0f, (float) height - 22.0f, 26.0f, 15.0f }; }

    // A grid label as drawn: its text and the box it is drawn in (the text's own extent).
    struct Label
    {
        juce::String text;
        juce::Rectangle<float> box;
    };
    // Where the dB and frequency labels go: never over the piano toggle (when shown) or one another,
    // and inside the card's content width. A label that cannot be placed is left out.
    std::vector<Label> labels (const SpectrumPlotMapping& plot, int width, int height, bool toggleShown);

    // Frequency and dB lines, then the labels, in the live colours.
    void draw (juce::Graphics& g, const SpectrumPlotMapping& plot, int width, int height, bool toggleShown);
}
