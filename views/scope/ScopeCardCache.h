#pragma once

#include <juce_graphics/juce_graphics.h>

// The oscilloscope's card (panel and title), rendered once per size or colour change and blitted.
// Rows whose every pixel is opaque are also kept as an RGB copy: they are copied to the screen
// instead of blended, and the trace is drawn into that copy.
class ScopeCardCache
{
public:
    // Re-renders when the size or one of the card's theme colours changed.
    void refresh (int width, int height);

    // Draws the card. Pixels inside skip are left alone (the caller covers them).
    void draw (juce::Graphics& g, juce::Rectangle<int> skip = {}) const;

    // Draws only the rows that are not opaque (the rounded top and bottom).
    void drawTranslucentRows (juce::Graphics& g) const;

    const juce::Image& opaqueCopy() const noexcept { return cardRgb; }
    juce::Range<int> opaqueRows() const noexcept { return opaque; }
    int generation() const noexcept { return renders; }

private:
    struct Key
    {
        int w = -1, h = -1;
        juce::uint32 background = 0, line = 0, dim = 0;
        bool operator== (const Key& o) const noexcept
        {
            return w == o.w && h == o.h && background == o.background && line == o.line && dim == o.dim;
        }
    };

    Key key;
    juce::Image card, cardRgb;
    juce::Image topRows, bottomRows, middleRows; // sub-images of card, card and cardRgb
    juce::Range<int> opaque;
    int renders = 0;
};
