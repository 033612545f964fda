#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "views/spectrum/SpectrumCurveRaster.h"
#include "views/spectrum/SpectrumFrame.h"
#include "views/spectrum/SpectrumFrameComposer.h"
#include "views/spectrum/SpectrumLayers.h"
#include "views/spectrum/SpectrumReadings.h"

// Draws the spectrum view from a frame and its readings: card, grid, curve or bars, history, piano
// strip and toggle, reference and hover readout. Computes no level. Message thread only.
//
// Two drawing paths remain, each for pictures the other cannot give at the same cost:
// - The composed frame (SpectrumFrameComposer), for the curve whenever the cached layers fit the frame:
//   the fill and lines are written into a copy of the grid layer, only where they moved, and the view
//   learns exactly which rectangles changed, so the window repaints strips instead of the card.
// - Direct drawing over the cached card, for a frame whose layers would be used once (the first frame
//   after a change of size, range or colours, every frame of a glide) and for the bars: the grid, the
//   fill's gradient and the bars are drawn as they are. It is the reference the composed frame and the
//   bars' layer are tested against.
// Both lay lines down with the same per-column coverage (SpectrumCurveRaster::LineStroker): the composed
// frame blends it into its pixels, direct drawing through a transparent overlay, so the curve and the
// history line are the same pixels on either path.
class SpectrumPainter
{
public:
    void paintSpectrum (juce::Graphics& g, int width, int height, const SpectrumFrame& frame);

    // Composes the frame's fill and lines ahead of its paint (from the view's update), when the next
    // paint of this frame will only blit the composed image: then true, and changedArea() holds what
    // changed. False when that paint draws otherwise (layers to render, bars, a glide): repaint it all.
    bool composeAhead (int width, int height, const SpectrumFrame& frame);
    // Where the last composition changed the composed image, as few rectangles (view coordinates).
    void changedArea (juce::RectangleList<int>& area) const { composer.changedArea (area); }

    // The card alone, for the spectrogram mode (cached like the spectrum's card).
    void paintCard (juce::Graphics& g, int width, int height, const juce::String& title);

    // Where the last paint drew the piano toggle; empty when it did not.
    juce::Rectangle<float> pianoToggleBounds;
    // Whether the last paintSpectrum blitted a composed frame (else it drew directly).
    bool composedLastPaint = false;

    // The hover readout's box (its level changes with the analysis; the rest moves with the pointer).
    static juce::Rectangle<float> hoverBox (const SpectrumPlotMapping& plot, float hoverX) noexcept;
    // The hovered key with its note box over the piano strip; empty when none is drawn.
    static juce::Rectangle<float> hoveredKeyArea (const SpectrumPlotMapping& plot, float hoverX);

private:
    // The frame's readings when they were built for this plot, else null (nothing of the analysis is drawn).
    static const SpectrumReadings* readingsFor (const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept;
    // Whether a frame can be composed into a copy of the cached layers at all (keys aside).
    static bool composable (int width, int height, const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept;
    void drawDirect (juce::Graphics& g, int width, int height, const SpectrumFrame& frame, const SpectrumPlotMapping& plot,
                     const SpectrumLayers::Key& key, bool settled);

    static void drawPianoStrip (juce::Graphics& g, const SpectrumPlotMapping& plot);
    template <typename ColourAt>
    void drawLine (juce::Graphics& g, const std::vector<float>& levels, const SpectrumPlotMapping& plot, float width,
                   ColourAt colourAt);
    void drawBars (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                   const SpectrumReadings& readings, const SpectrumLayers::Key& card, bool settled);
    static void drawHoveredKey (juce::Graphics& g, const SpectrumPlotMapping& plot, float hoverX);
    void drawReference (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                        const SpectrumReadings& readings);
    static void drawHover (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame);
    void drawPianoToggle (juce::Graphics& g, int height, bool shown);

    // A path through the drawn columns (one per pixel from x0); false when no column is drawn.
    bool buildColumnPath (const std::vector<float>& columns, const SpectrumPlotMapping& plot, int& firstColumn,
                          int& lastColumn);

    SpectrumLayers layers;
    SpectrumFrameComposer composer;
    SpectrumCurveColours curveColours;
    SpectrumLayers::Key previousKey; // the card key of the last spectrum paint: equal keys mean no glide

    // Lines over anything else are rasterised into this transparent layer; it is drawn over the rows the line touched.
    juce::Image overlay;
    std::vector<int> overlayTop, overlayBottom; // per column, what the last line touched
    std::vector<SpectrumCurveRaster::Vertex> vertices;

    std::vector<juce::Rectangle<float>> bars;
    juce::Path path, fillPath;
};
