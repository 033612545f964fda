#pragma once

#include "views/style/CurrentTheme.h"

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "views/spectrum/ReferenceCurve.h"
#include "views/spectrum/SpectrumCurveRaster.h"
#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/spectrum/SpectrumLevels.h"

// The analysis columns of one frame, one value per pixel column of the plot: built by the view's update()
// (SpectrumPainter::prepareColumns) so that paint only reads them. The vectors keep their capacity and
// reallocate only when the plot width changes.
struct SpectrumColumns
{
    // What the columns were built for; a paint whose plot or frame differs (a resize since the last
    // update) builds its own.
    struct Key
    {
        int count = -1; // -1: nothing built
        float fMin = 0, fMax = 0, tilt = 0;
        double binHz = 0;
        bool curve = false, history = false, reference = false;
        int bars = 0; // bars built, 0: none
        bool operator== (const Key& o) const noexcept;
    };
    Key key;

    std::vector<float> curve;      // the live curve (untouched in bars mode)
    std::vector<float> barLevels;  // the bars' tilted levels, in bars mode
    int firstBinColumn = 0;        // nothing is drawn left of this column: no bin lies there
    std::vector<float> history;    // the history line, when shown
    std::vector<float> bandLevels; // band levels of the slow power average (untilted), when a reference is shown
    float referenceOffset = 0.0f;  // shift that lays the reference onto bandLevels

    std::vector<float> binPower, historyPower;
    SpectrumLevels::ColumnScratch scratch;
};

// What one spectrum paint draws: prepared by the view's update(), only read here.
struct SpectrumFrame
{
    const std::vector<float>* smoothedDb = nullptr; // one level per bin, dB, untilted
    const std::vector<float>* historyDb = nullptr;
    const std::vector<float>* averagePower = nullptr; // one power per bin, compared with the reference
    int fftSize = 0;
    double sampleRate = 48000.0;

    float fMin = 20.0f, fMax = 20000.0f;
    float displayBottom = -90.0f;
    float currentTilt = 0.0f;

    int bands = 0;          // 0: curve, else that many bars
    bool colouring = true;  // accent ramp by frequency, else the flat colour
    bool historyOn = false;
    bool pianoShown = false;
    bool compact = false;
    float hoverX = -1.0f;   // view x of the pointer; negative: no readout

    const ReferenceCurve* reference = nullptr; // drawn when valid
    bool showReferenceDiff = false;

    // Built by prepareColumns for this frame and plot; when missing or built for another plot the
    // painter builds them itself.
    const SpectrumColumns* columns = nullptr;

    // What the view's last update asked to repaint, in view coordinates; null or one rectangle: the
    // whole view.
    const juce::RectangleList<int>* repaintParts = nullptr;
};

// Draws the spectrum view: card, grid, curve or bars, history, piano strip and toggle, reference and
// hover readout. The card with the grid is rendered once per size, range and colours, and so is the card
// with the curve's fill or the bars over the whole plot. A usual frame draws the fill and the lines into a
// copy of the grid layer, rewriting only what moved since the last frame, and blits that; bars are
// blitted through their outline. Message thread only.
class SpectrumPainter
{
public:
    // Content area below the title and above the frequency labels, and the plot right of the dB labels.
    static juce::Rectangle<int> contentArea (int width, int height) noexcept;
    static juce::Rectangle<float> plotArea (int width, int height) noexcept;

    void paintSpectrum (juce::Graphics& g, int width, int height, const SpectrumFrame& frame);

    // Composes the frame's fill and lines ahead of its paint (from the view's update), when the next
    // paint of this frame will only blit the composed image: then true, and changedArea() holds what
    // changed. False when that paint draws otherwise (layers to render, bars, a glide): repaint it all.
    bool composeAhead (int width, int height, const SpectrumFrame& frame);
    // Where the last composition changed the composed image, as few rectangles (view coordinates).
    void changedArea (juce::RectangleList<int>& area);

    // The columns paintSpectrum draws for this frame and plot (frame.columns is ignored). Allocates
    // only when the plot width changes.
    static void prepareColumns (const SpectrumFrame& frame, const SpectrumPlotMapping& plot, SpectrumColumns& columns);
    static SpectrumColumns::Key columnsKey (const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept;

    // The card alone, for the spectrogram mode (cached like the spectrum's card).
    void paintCard (juce::Graphics& g, int width, int height, const juce::String& title);

    // Where the last paint drew the piano toggle; empty when it did not.
    juce::Rectangle<float> pianoToggleBounds;

    // Shift that lays the reference onto the live spectrum: the mean of (column level - reference level)
    // over the columns where both have a value; 0 when none has. columns are SpectrumLevels::columnLevels'
    // (untilted).
    static float referenceOffset (const std::vector<float>& columns, const SpectrumPlotMapping& plot,
                                  const ReferenceCurve& reference);
    // The difference curve's level at column n (dB, live above reference positive); NaN where the column
    // or the reference has no value.
    static float referenceDifference (const std::vector<float>& columns, int n, const SpectrumPlotMapping& plot,
                                      const ReferenceCurve& reference, float offset);

    // A grid label as drawn: its text and the box it is drawn in (the text's own extent).
    struct GridLabel
    {
        juce::String text;
        juce::Rectangle<float> box;
    };
    // Where the dB and frequency labels go: never over the piano toggle (when shown) or one another,
    // and inside the card's content width. A label that cannot be placed is left out.
    static std::vector<GridLabel> gridLabels (const SpectrumPlotMapping& plot, int width, int height, bool toggleShown);
    // The hover readout's box (its level changes with the analysis; the rest moves with the pointer).
    static juce::Rectangle<float> hoverBox (const SpectrumPlotMapping& plot, float hoverX) noexcept;
    static juce::Rectangle<float> pianoToggleArea (int height) noexcept { return { 8.0f, (float) height - 22.0f, 26.0f, 15.0f }; }

    // Tests compare the cached drawing with direct drawing; false draws every layer directly.
    bool useLayers = true;
    // Whether the last paintSpectrum drew its fill and lines into the cached card (else directly).
    bool composedLastPaint = false;

private:
    using ThemeKey = CurrentTheme::Snapshot;

    struct LayerKey
    {
        int width = -1, height = -1;
        float fMin = 0, fMax = 0, displayBottom = 0;
        bool grid = false;
        juce::String title;
        ThemeKey theme;
        bool toggle = false;      // the labels leave room for the piano toggle
        int fill = -1;            // fill layer: curve 1 by frequency, 0 flat; bars 3 by frequency, 2 flat
        juce::uint32 flat = 0;
        int bands = 0;
        bool operator== (const LayerKey& o) const noexcept;
    };

    static LayerKey frameKey (int width, int height, const SpectrumFrame& frame);
    // Whether a frame can be composed into a copy of the cached layers at all (keys aside).
    bool composable (int width, int height, const SpectrumFrame& frame, const SpectrumPlotMapping& plot) const;
    static LayerKey fillKeyFor (const LayerKey& card, const SpectrumFrame& frame);
    void renderCardLayer (const LayerKey& key, const SpectrumPlotMapping& plot);
    void renderPanelLayer (const LayerKey& key);
    void blitCard (juce::Graphics& g, const juce::Image& opaque) const;
    void blitCardInParts (juce::Graphics& g, const juce::Image& opaque, const juce::RectangleList<int>* parts) const;
    void renderFillLayer (const LayerKey& key, const SpectrumPlotMapping& plot);
    static void setCurveFill (juce::Graphics& g, const SpectrumPlotMapping& plot, bool colouring);

    static void drawGrid (juce::Graphics& g, const SpectrumPlotMapping& plot, int width, int height, bool toggleShown);
    static void drawPianoStrip (juce::Graphics& g, const SpectrumPlotMapping& plot);
    void drawCurve (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame, const SpectrumColumns& columns);
    template <typename ColourAt>
    void drawLine (juce::Graphics& g, const std::vector<float>& levels, const SpectrumPlotMapping& plot, float width,
                   ColourAt colourAt);
    // Fill, curve and history drawn straight into frameImage, a copy of the grid layer.
    void composeFrame (const SpectrumPlotMapping& plot, const SpectrumFrame& frame, const SpectrumColumns& columns);
    // The curve's colour per pixel column of a view w wide.
    void updateCurveColours (int w, const SpectrumPlotMapping& plot, bool colouring);
    // frame.columns when they were built for this plot, else the painter's own, built now.
    const SpectrumColumns& columnsFor (const SpectrumFrame& frame, const SpectrumPlotMapping& plot);
    void drawBars (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                   const SpectrumColumns& columns, const LayerKey& card, bool settled);
    void renderBarsLayer (const LayerKey& key, const SpectrumPlotMapping& plot);
    static juce::Colour barColour (int band, int numBands, bool colouring) noexcept;
    // Horizontal extent of bar b of n, gap included.
    static juce::Range<float> barSpan (const SpectrumPlotMapping& plot, int band, int numBands) noexcept;
    void drawHistory (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumColumns& columns);
    static void drawHoveredKey (juce::Graphics& g, const SpectrumPlotMapping& plot, float hoverX);
    void drawReference (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                        const SpectrumColumns& columns);
    static void drawHover (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame);
    void drawPianoToggle (juce::Graphics& g, int width, int height, bool shown);

    // A path through the drawn columns (one per pixel from x0); false when no column is drawn.
    bool buildColumnPath (const std::vector<float>& columns, const SpectrumPlotMapping& plot, int* firstColumn = nullptr,
                          int* lastColumn = nullptr);

    // The panel with its transparent rounded corners, and opaque copies of it without and with the
    // grid that are blitted everywhere but the corners (a row copy instead of a per-pixel blend).
    juce::Image cardLayer, panelOpaque, gridOpaque;
    // The card less its four corner squares, and the squares: the opaque and the transparent parts.
    juce::RectangleList<int> cardBody, cardCorners;
    // The card with the curve's fill over the whole plot: blitted through the fill path, so the area
    // under the curve is a row copy instead of a per-pixel gradient blend.
    juce::Image fillLayer;
    LayerKey cardKey, panelKey, fillKey, previousKey;

    // The grid layer with this frame's fill and lines. Per pixel column, what the last composed frame
    // put there (its fill from shownTop, whole from shownFull; the curve [0] and the history line [1]
    // between strokeTop and strokeBottom), so that the next frame rewrites only what moved. A new layer
    // starts it afresh.
    juce::Image frameImage;
    int layerGeneration = 0, frameGeneration = -1;
    std::vector<int> shownTop, shownFull, strokeTop[2], strokeBottom[2], fillTop, fillFull;
    std::vector<float> edgeLeft, edgeRight;
    std::vector<SpectrumCurveRaster::Vertex> vertices, fillEdge;
    // The lines the image holds ([0] the curve, [1] the history line, empty when off): a composition of
    // the same lines changes nothing. Per column, the rows the last composition rewrote (bottom
    // exclusive; [0] the fill and the curve, [1] the history line), or the whole image.
    std::vector<SpectrumCurveRaster::Vertex> lineVertices[2], composedVertices[2];
    int coloursSerial = 0, composedColours = -1;
    std::vector<int> changedTop[2], changedBottom[2];
    bool changedWhole = true;
    std::vector<juce::Rectangle<int>> groupParts[2];
    // Lines over anything else are rasterised into this transparent layer; it is drawn over the rows the line touched.
    juce::Image overlay;
    std::vector<int> overlayTop, overlayBottom; // per column, what the last line touched
    std::vector<juce::PixelARGB> curveColours;
    float coloursX0 = 0.0f, coloursWidth = -1.0f;
    bool coloursByFrequency = false;
    juce::uint32 coloursFlat = 0;
    ThemeKey coloursTheme;

    SpectrumColumns ownColumns; // used when a paint comes with no columns for its plot
    std::vector<juce::Rectangle<float>> bars;
    juce::Path path, fillPath;
};
