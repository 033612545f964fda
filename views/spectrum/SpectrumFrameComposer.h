#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "views/spectrum/SpectrumCurveRaster.h"
#include "views/spectrum/SpectrumLayers.h"
#include "views/spectrum/SpectrumReadings.h"

// The curve's colour per pixel column of a view, as its gradient (or flat colour) lays it down; the
// composed frame and the lines drawn over other pictures both take their colours from here.
class SpectrumCurveColours
{
public:
    // For a view w wide; kept while the plot, the mode and the colours stay.
    void update (int w, const SpectrumPlotMapping& plot, bool colouring);
    juce::PixelARGB at (int x) const noexcept { return colours[(size_t) std::min (x, (int) colours.size() - 1)]; }
    const std::vector<juce::PixelARGB>& all() const noexcept { return colours; }
    // Moves whenever the colours were worked out again.
    int serial() const noexcept { return updates; }

private:
    std::vector<juce::PixelARGB> colours;
    float x0 = 0.0f, width = -1.0f;
    bool byFrequency = false;
    juce::uint32 flat = 0;
    CurrentTheme::Snapshot theme;
    int updates = 0;
};

// The usual spectrum frame: the curve's fill and the curve and history lines written straight into a
// copy of the grid layer (rows above the fill from the grid, rows below from the fill layer, the edge's
// rows blended, the lines' coverage blended over them). Per pixel column it remembers what the last
// composition put there, so that the next one rewrites only what moved, and reports that area for the
// view to repaint. The plot's edges lie on whole pixels. Message thread only.
class SpectrumFrameComposer
{
public:
    static constexpr float curveWidth = 1.8f, historyWidth = 1.3f; // the lines' thickness, pixels

    // Composes over the layers' grid and fill layer (both rendered for this frame), with the colours
    // updated for the grid's width.
    void compose (const SpectrumLayers& layers, const SpectrumCurveColours& colours, const SpectrumPlotMapping& plot,
                  bool historyOn, const SpectrumReadings& readings);
    // Where the last composition changed the image, as few rectangles (view coordinates).
    void changedArea (juce::RectangleList<int>& area) const;
    // The composed frame, opaque; blitted as the card.
    const juce::Image& image() const noexcept { return frameImage; }

private:
    juce::Image frameImage;
    int frameGeneration = -1; // the layers' generation it was copied from
    // Per pixel column, what the image holds: its fill from shownTop, whole from shownFull; the curve [0]
    // and the history line [1] between strokeTop and strokeBottom.
    std::vector<int> shownTop, shownFull, strokeTop[2], strokeBottom[2];
    // This frame's fill, per column: grid above fillTop, the edge's blend down to fillFull.
    std::vector<int> fillTop, fillFull;
    std::vector<float> edgeLeft, edgeRight;
    std::vector<SpectrumCurveRaster::Vertex> fillEdge;
    // The lines the image holds ([0] the curve, [1] the history line, empty when off): a composition of
    // the same lines in the same colours changes nothing.
    std::vector<SpectrumCurveRaster::Vertex> lineVertices[2], composedVertices[2];
    int composedColours = -1;
    // Per column, the rows the last composition rewrote (bottom exclusive; [0] the fill and the curve,
    // [1] the history line), or the whole image.
    std::vector<int> changedTop[2], changedBottom[2];
    bool changedWhole = true;
};
