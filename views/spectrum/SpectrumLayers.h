#pragma once

#include <juce_graphics/juce_graphics.h>

#include "views/spectrum/SpectrumFrame.h"
#include "views/spectrum/SpectrumPlotMapping.h"
#include "views/style/CurrentTheme.h"

// The spectrum view's cached pictures, each keyed on everything its pixels depend on: the card (the
// panel with its title), the card with the grid, and the card with the curve's fill over the whole plot
// or with every bar at full height. Rendered once per size, range, mode and colours, then blitted.
// Message thread only.
class SpectrumLayers
{
public:
    struct Key
    {
        int width = -1, height = -1;
        float fMin = 0, fMax = 0, displayBottom = 0;
        bool grid = false;
        juce::String title;
        CurrentTheme::Snapshot theme;
        bool toggle = false;      // the labels leave room for the piano toggle
        int fill = -1;            // fill layer: curve 1 by frequency, 0 flat; bars 3 by frequency, 2 flat
        juce::uint32 flat = 0;
        int bands = 0;
        bool operator== (const Key& o) const noexcept;
    };

    // The card with the grid of a spectrum frame, and the fill or bars layer over it.
    static Key cardKeyFor (int width, int height, const SpectrumFrame& frame);
    static Key fillKeyFor (const Key& card, const SpectrumFrame& frame);
    static Key barsKeyFor (const Key& card, const SpectrumFrame& frame, int bands);

    // Render the layer for key unless it is the one held.
    void useCard (const Key& key, const SpectrumPlotMapping& plot);
    void usePanel (const Key& key);
    void useFill (const Key& key, const SpectrumPlotMapping& plot);
    void useBars (const Key& key, const SpectrumPlotMapping& plot);

    const Key& cardKey() const noexcept { return card; }
    const Key& fillKey() const noexcept { return fill; }

    // An opaque copy of the card (panel() or grid(), or one made from it) blitted everywhere but the
    // card's rounded corners, which come from the transparent panel: a row copy instead of a per-pixel blend.
    void blitCard (juce::Graphics& g, const juce::Image& opaque) const;
    const juce::Image& panel() const noexcept { return panelOpaque; }
    const juce::Image& grid() const noexcept { return gridOpaque; }
    const juce::Image& fillLayer() const noexcept { return fillImage; }
    // Counts every layer rendered: pictures composed from the layers are stale when it moved.
    int generation() const noexcept { return renders; }

    // The accent ramp across the plot, left to right, at this alpha.
    static juce::ColourGradient frequencyGradient (const SpectrumPlotMapping& plot, float alpha);
    // The curve's fill gradient, by frequency or in the flat colour.
    static void setCurveFill (juce::Graphics& g, const SpectrumPlotMapping& plot, bool colouring);
    static juce::Colour barColour (int band, int numBands, bool colouring) noexcept;
    // Horizontal extent of bar b of n, gap included.
    static juce::Range<float> barSpan (const SpectrumPlotMapping& plot, int band, int numBands) noexcept;

private:
    void renderCard (const Key& key, const SpectrumPlotMapping& plot);
    // Renders the fill layer for key (a copy of the grid layer that draw paints over) unless it is held.
    template <typename Draw>
    void useFillLayer (const Key& key, Draw&& draw);

    // The panel with its transparent rounded corners, and opaque copies of it without and with the grid.
    juce::Image cardLayer, panelOpaque, gridOpaque;
    // The card less its four corner squares, and the squares: the opaque and the transparent parts.
    juce::RectangleList<int> cardBody, cardCorners;
    // The card with the curve's fill over the whole plot, or with every bar at full height.
    juce::Image fillImage;
    Key card, panelOf, fill;
    int renders = 0;
};
