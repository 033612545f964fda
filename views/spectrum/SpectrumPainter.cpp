/*
 * Paints one frame of the spectrum view and its overlays. paintSpectrum either composes the frame
 * from cached layers (card, fill, composer image) or, while the plot's key changes every frame,
 * draws it directly through drawDirect, drawBars and drawLine. Layers are only worth building once
 * the key has held for two paints, which previousKey tracks between calls. The piano strip,
 * hovered key, reference curve, hover readout and piano toggle are then drawn over either result.
 * The members path, bars, curveColours and the overlay image with its touched-row bounds are
 * scratch reused across paints; anything that needs readings first checks them through
 * readingsFor.
 */
#include "views/spectrum/SpectrumPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/spectrum/SpectrumGrid.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

namespace
{
// Heights in pixels of the piano strip along the plot's bottom edge and of the black keys drawn
// from the strip's top.
constexpr float pianoHeight = 17.0f;
constexpr float blackKeyHeight = 10.54f;

// A filled one-pixel rectangle rather than a stroked line: callers pass a whole y (truncated or
// rounded), so it covers exactly one pixel row.
void horizontalLine (juce::Graphics& g, float y, float x0, float width)
{
    g.fillRect (juce::Rectangle<float> (x0, y, width, 1.0f));
}

// Key edges half a semitone either side of the note.
juce::Rectangle<float> keyRect (const SpectrumPlotMapping& plot, float hz, float top, float height)
{
    // 2^(±1/24) is half a semitone: for 440 Hz the key runs from about 427.5 Hz to 452.9 Hz. The
    // width is kept at least 1 px so low, tightly packed keys still show.
    const float left = plot.frequencyToX (hz * std::pow (2.0f, -1.0f / 24.0f));
    const float right = plot.frequencyToX (hz * std::pow (2.0f, 1.0f / 24.0f));
    return { left, top, std::max (right - left, 1.0f), height };
}
} // namespace

// Draws only the panel layer for this size, title and theme, with a default plot mapping; no
// spectrum, grid or overlays.
void SpectrumPainter::paintCard (juce::Graphics& g, int w, int h, const juce::String& title)
{
    SpectrumLayers::Key key;
    key.width = w;
    key.height = h;
    key.title = title;
    key.theme = CurrentTheme::snapshot();
    layers.useCard (key, {});
    layers.blitCard (g, layers.panel());
}

// Readings computed for another frame or plot are never used: null makes every reading-dependent
// step skip its drawing.
const SpectrumReadings* SpectrumPainter::readingsFor (const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept
{
    return frame.readings != nullptr && frame.readings->isFor (frame, plot) ? frame.readings : nullptr;
}

// Composing needs a non-empty area, curve mode (bands <= 0; bars are drawn directly), a smoothed
// spectrum and matching readings.
bool SpectrumPainter::composable (int w, int h, const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept
{
    return w > 0 && h > 0 && frame.bands <= 0 && frame.smoothedDb != nullptr && readingsFor (frame, plot) != nullptr;
}

// Composes only when the card and fill layers already match this frame and the key equals the last
// paint's, so no layer is rebuilt here; otherwise returns false and leaves everything to
// paintSpectrum.
bool SpectrumPainter::composeAhead (int w, int h, const SpectrumFrame& frame)
{
    // Only a frame whose paint would compose with the layers as they are (no glide, nothing to render).
    const auto plot = SpectrumGrid::plotMapping (w, h, frame.fMin, frame.fMax, frame.displayBottom);
    const auto key = SpectrumLayers::cardKeyFor (w, h, frame);
    if (! (composable (w, h, frame, plot) && key == previousKey && key == layers.cardKey()
           && SpectrumLayers::fillKeyFor (key, frame) == layers.fillKey()))
        return false;
    curveColours.update (w, plot, frame.colouring);
    composer.compose (layers, curveColours, plot, frame.historyOn, *frame.readings);
    return true;
}

void SpectrumPainter::paintSpectrum (juce::Graphics& g, int w, int h, const SpectrumFrame& frame)
{
    const auto plot = SpectrumGrid::plotMapping (w, h, frame.fMin, frame.fMax, frame.displayBottom);
    const auto key = SpectrumLayers::cardKeyFor (w, h, frame);
    // While the range glides every frame differs: the frame is then drawn directly rather than through
    // layers that would be used once.
    const bool settled = key == previousKey;
    previousKey = key;
    const auto fk = SpectrumLayers::fillKeyFor (key, frame);
    // Each layer must either match already or the key must equal the last paint's, so a layer is
    // rebuilt only when it will be reused. After a glide stops, the first frame at the new key is
    // still drawn directly (key differs from previousKey); the second rebuilds the layers and
    // composes.
    const bool composed = composable (w, h, frame, plot) && (key == layers.cardKey() || settled)
                          && (fk == layers.fillKey() || settled);
    composedLastPaint = composed;
    if (composed)
    {
        layers.useCard (key, plot);
        layers.useFill (fk, plot);
        curveColours.update (w, plot, frame.colouring);
        composer.compose (layers, curveColours, plot, frame.historyOn, *frame.readings);
        layers.blitCard (g, composer.image());
    }
    else
    {
        drawDirect (g, w, h, frame, plot, key, settled);
    }

    // Drawn after the spectrum so the strip covers the plot's bottom pixels, with the hovered key
    // over it.
    if (frame.pianoShown)
    {
        drawPianoStrip (g, plot);
        drawHoveredKey (g, plot, frame.hoverX);
    }

    if (const auto* readings = readingsFor (frame, plot); readings != nullptr && frame.reference != nullptr && frame.reference->valid)
        drawReference (g, plot, frame, *readings);

    // The hover readout comes after the reference so its box sits on top.
    if (frame.hoverX >= 0.0f)
        drawHover (g, plot, frame);

    // A compact frame draws no toggle, so its stored area is cleared rather than left at the last
    // drawn position.
    if (frame.compact)
        pianoToggleBounds = {};
    else
        drawPianoToggle (g, h, frame.pianoShown);
}

void SpectrumPainter::drawDirect (juce::Graphics& g, int w, int h, const SpectrumFrame& frame,
                                  const SpectrumPlotMapping& plot, const SpectrumLayers::Key& key, bool settled)
{
    // The grid layer is built only when it already matches or the key has settled; during a glide
    // the grid is drawn by hand over the cached panel instead.
    if (key == layers.cardKey() || settled || w <= 0 || h <= 0)
    {
        layers.useCard (key, plot);
        layers.blitCard (g, layers.grid());
    }
    else
    {
        // Gliding: a grid layer would be used once, so the grid goes straight over the cached panel.
        layers.usePanel (key);
        layers.blitCard (g, layers.panel());
        SpectrumGrid::draw (g, plot, w, h, key.toggle);
    }

    const auto* readings = readingsFor (frame, plot);
    if (readings == nullptr)
        return;
    // Set by buildColumnPath to the first and last columns holding a valid level.
    int firstColumn = 0, lastColumn = 0;
    if (frame.bands > 0)
    {
        drawBars (g, plot, frame, *readings, key, settled);
    }
    else if (frame.smoothedDb != nullptr && buildColumnPath (readings->curve, plot, firstColumn, lastColumn))
    {
        // The fill stands under the curve only: nothing below the first bin, where no level is known.
        fillPath = path;
        // When the last valid column is the plot's final one the fill runs to the plot's right
        // edge; otherwise it stops at that column. With 800 columns and column 799 valid, it
        // closes at x0 + width.
        fillPath.lineTo (lastColumn + 1 >= readings->key.count ? plot.x0 + plot.width : plot.x0 + (float) lastColumn,
                         plot.y0 + plot.height);
        fillPath.lineTo (plot.x0 + (float) firstColumn, plot.y0 + plot.height);
        fillPath.closeSubPath();
        SpectrumLayers::setCurveFill (g, plot, frame.colouring);
        g.fillPath (fillPath);

        // Sized as drawLine's overlay (plot edge plus 4 px), so every x the stroke can touch has a
        // colour.
        curveColours.update ((int) std::ceil (plot.x0 + plot.width) + 4, plot, frame.colouring);
        drawLine (g, readings->curve, plot, SpectrumFrameComposer::curveWidth, [this] (int x) { return curveColours.at (x); });
    }

    // The history line uses one half-transparent text colour at every x.
    if (frame.historyOn && readings->key.history)
    {
        const auto colour = CurrentTheme::text.withAlpha ((juce::uint8) 0x80).getPixelARGB();
        drawLine (g, readings->history, plot, SpectrumFrameComposer::historyWidth, [colour] (int) { return colour; });
    }
}

void SpectrumPainter::drawPianoStrip (juce::Graphics& g, const SpectrumPlotMapping& plot)
{
    // Top edge of the piano strip, plot.height - 17 px below the plot's top.
    const float e = plot.y0 + plot.height - pianoHeight;
    g.setColour (juce::Colour (0xf0c2c6cf));
    g.fillRect (juce::Rectangle<float> (plot.x0, e, plot.width, pianoHeight));
    g.setColour (CurrentTheme::line);
    horizontalLine (g, (float) (int) e, plot.x0, plot.width);

    const auto labelFont = viewFont (8.5f, true);
    // Labels read note / 12 - 1, so note 12 is C0 and note 60 is C4; notes outside the plot's
    // range are skipped.
    for (int note = 12; note <= 132; ++note)
    {
        const float f = noteFrequency (note);
        if (f < plot.fMin || f > plot.fMax)
            continue;
        const auto key = keyRect (plot, f, e, pianoHeight);
        if (isBlackKey (note))
        {
            g.setColour (juce::Colour (0xf20e1015));
            g.fillRect (key.withHeight (blackKeyHeight));
        }
        else
        {
            // A white key is only a 1 px divider at its left edge over the strip's background.
            g.setColour (juce::Colour (0x99868a94));
            g.fillRect (juce::Rectangle<float> ((float) (int) key.getX(), e, 1.0f, pianoHeight));
        }
        // Only C keys wider than 9 px get a label; its box runs 14 px past the key so the text may
        // spill over the next keys.
        if (note % 12 == 0 && key.getWidth() > 9.0f)
        {
            g.setColour (juce::Colour (0xff23262d));
            g.setFont (labelFont);
            g.drawText ("C" + juce::String (note / 12 - 1),
                        juce::Rectangle<float> (key.getX() + 1.0f, e + 8.0f, key.getWidth() + 14.0f, 9.0f),
                        juce::Justification::centredLeft, true);
        }
    }
}

namespace
{
// The note under the pointer, when the pointer is over the plot and the note within the range; else -1.
int hoveredNote (const SpectrumPlotMapping& plot, float hoverX)
{
    // Written as a negated range test so a NaN position is rejected too, as is the -1 used for no
    // hover.
    if (! (hoverX >= plot.x0 && hoverX <= plot.x0 + plot.width))
        return -1;
    const int note = nearestNote (plot.xToFrequency (hoverX));
    const float fn = noteFrequency (note);
    // Near the range's edges the nearest note can lie just outside fMin..fMax; such a note is not
    // shown.
    return fn < plot.fMin || fn > plot.fMax ? -1 : note;
}

juce::Rectangle<float> noteBox (const SpectrumPlotMapping& plot, float hoverX, float stripTop)
{
    // A 36 x 15 px box whose bottom sits 2 px above the strip's top.
    return { noteBoxX (hoverX, plot.x0, plot.width), stripTop - 17.0f, 36.0f, 15.0f };
}
} // namespace

juce::Rectangle<float> SpectrumPainter::hoveredKeyArea (const SpectrumPlotMapping& plot, float hoverX)
{
    // The union of the highlighted key at full strip height and the name box: it covers everything
    // drawHoveredKey paints.
    const int note = hoveredNote (plot, hoverX);
    if (note < 0)
        return {};
    const float e = plot.y0 + plot.height - pianoHeight;
    return keyRect (plot, noteFrequency (note), e, pianoHeight).getUnion (noteBox (plot, hoverX, e));
}

void SpectrumPainter::drawHoveredKey (juce::Graphics& g, const SpectrumPlotMapping& plot, float hoverX)
{
    const int note = hoveredNote (plot, hoverX);
    if (note < 0)
        return;
    const float fn = noteFrequency (note);

    const float e = plot.y0 + plot.height - pianoHeight;
    g.setColour (CurrentTheme::accent.withAlpha ((juce::uint8) 0xd9));
    // A black key is highlighted only over its shorter height.
    g.fillRect (keyRect (plot, fn, e, isBlackKey (note) ? blackKeyHeight : pianoHeight));

    const auto box = noteBox (plot, hoverX, e);
    g.setColour (CurrentTheme::panel.withAlpha ((juce::uint8) 0xf2));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (CurrentTheme::line);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    g.setColour (CurrentTheme::accent);
    g.setFont (viewFont (10.0f, true));
    g.drawText (noteNameForFrequency (fn), box, juce::Justification::centred, true);
}

bool SpectrumPainter::buildColumnPath (const std::vector<float>& levels, const SpectrumPlotMapping& plot, int& firstColumn,
                                       int& lastColumn)
{
    const int count = (int) levels.size();
    path.clear();
    // One vertex per column plus a margin; path is a member, so its storage carries over between
    // paints.
    path.preallocateSpace (3 * count + 8);
    bool started = false;
    for (int n = 0; n < count; ++n)
    {
        // Columns below columnValidLimit are skipped, so the line joins across them. firstColumn
        // and lastColumn are written only when some column is valid, which the return value
        // reports.
        if (levels[(size_t) n] < columnValidLimit)
            continue;
        const float x = plot.x0 + (float) n, y = plot.dbToY (levels[(size_t) n]);
        if (started)
            path.lineTo (x, y);
        else
            path.startNewSubPath (x, y);
        if (! started)
            firstColumn = n;
        lastColumn = n;
        started = true;
    }
    return started;
}

// Lines drawn over whatever the frame drew so far (bars, a gliding range, direct drawing): rasterised as
// in a composed frame into a transparent layer, which is then drawn over the part it touched.
template <typename ColourAt>
void SpectrumPainter::drawLine (juce::Graphics& g, const std::vector<float>& levels, const SpectrumPlotMapping& plot,
                                float width, ColourAt colourAt)
{
    // The overlay covers the plot's right and bottom edges plus 4 px and only ever grows. When it
    // is reallocated, top > bottom in every column marks it as untouched.
    const int w = std::max (1, (int) std::ceil (plot.x0 + plot.width) + 4), h = std::max (1, (int) std::ceil (plot.y0 + plot.height) + 4);
    if (! overlay.isValid() || overlay.getWidth() < w || overlay.getHeight() < h)
    {
        overlay = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        overlayTop.assign ((size_t) w, std::numeric_limits<int>::max());
        overlayBottom.assign ((size_t) w, std::numeric_limits<int>::min());
    }
    SpectrumCurveRaster::columnVertices (levels, plot, vertices);
    juce::Image::BitmapData pixels (overlay, juce::Image::BitmapData::readWrite);
    // Clear what the last line touched.
    for (size_t x = 0; x < overlayTop.size(); ++x)
    {
        for (int y = overlayTop[x]; y <= overlayBottom[x]; ++y)
            *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer ((int) x, y)) = {};
        overlayTop[x] = std::numeric_limits<int>::max();
        overlayBottom[x] = std::numeric_limits<int>::min();
    }
    SpectrumCurveRaster::strokeVertices (vertices, width, overlay.getBounds(),
                                         [&] (int x, int y, int level)
                                         {
                                             const auto c = colourAt (x);
                                             // The colour as blending it at this coverage would lay it down.
                                             const auto extra = (juce::uint32) (level >= 255 ? 256 : level);
                                             const auto rb = juce::maskPixelComponents (extra * c.getEvenBytes());
                                             const auto ag = juce::maskPixelComponents (extra * c.getOddBytes());
                                             *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y))
                                                 = juce::PixelARGB ((juce::uint8) (ag >> 16), (juce::uint8) (rb >> 16),
                                                                    (juce::uint8) ag, (juce::uint8) rb);
                                             // The touched rows drive both the next call's
                                             // clearing and the strip bounds below.
                                             overlayTop[(size_t) x] = std::min (overlayTop[(size_t) x], y);
                                             overlayBottom[(size_t) x] = std::max (overlayBottom[(size_t) x], y);
                                         });
    // Drawn in narrow strips, each over the rows its columns touched: the layer's bounding box can be
    // most of the plot.
    constexpr int strip = 16;
    // Each 16-column strip is drawn over just the rows its columns touched, so a steep stretch of
    // the line does not make the whole strip tall.
    for (int x0 = 0; x0 < (int) overlayTop.size(); x0 += strip)
    {
        int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min(), left = -1, right = -1;
        for (int x = x0; x < std::min (x0 + strip, (int) overlayTop.size()); ++x)
            if (overlayTop[(size_t) x] <= overlayBottom[(size_t) x])
            {
                top = std::min (top, overlayTop[(size_t) x]);
                bottom = std::max (bottom, overlayBottom[(size_t) x]);
                left = left < 0 ? x : left;
                right = x;
            }
        if (left >= 0)
            g.drawImage (overlay, left, top, right - left + 1, bottom - top + 1, left, top, right - left + 1, bottom - top + 1);
    }
}

void SpectrumPainter::drawBars (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                                const SpectrumReadings& readings, const SpectrumLayers::Key& card, bool settled)
{
    const int n = readings.key.bars;
    if (n <= 0 || (int) readings.barLevels.size() != n)
        return;
    // A bar that reaches below the first bin starts at the first bin's column.
    const float firstX = plot.x0 + (float) readings.firstBinColumn;
    // Every bar is reset first, so a skipped bar stays an empty rectangle, and both drawing paths
    // below skip it.
    bars.resize ((size_t) n);
    for (int b = 0; b < n; ++b)
    {
        bars[(size_t) b] = {};
        const float v = readings.barLevels[(size_t) b];
        if (v < columnValidLimit)
            continue;
        auto span = SpectrumLayers::barSpan (plot, b, n);
        // A bar lying wholly left of the first bin's column is dropped; one straddling it is cut
        // to start there.
        if (span.getEnd() <= firstX)
            continue;
        if (span.getStart() < firstX)
            span.setStart (firstX);
        const float y = plot.dbToY (v);
        bars[(size_t) b] = { span.getStart(), y, span.getLength(), plot.y0 + plot.height - y };
    }

    // The layer path is taken only when bars are more than 3 px wide.
    const bool gaps = plot.width / (float) n > 3.0f;
    const auto key = SpectrumLayers::barsKeyFor (card, frame, n);
    if (gaps && card.width > 0 && card.height > 0 && (key == layers.fillKey() || settled))
    {
        layers.useBars (key, plot);
        // Whole pixels of each bar come from the layer; its fractional edges are drawn as usual.
        for (int b = 0; b < n; ++b)
        {
            const auto& r = bars[(size_t) b];
            if (r.isEmpty())
                continue;
            // For a bar from x 10.4 to 17.6 the inner part is columns 11..16, copied from the fill
            // layer. Pixels 10 and 17 are filled in the bar colour with the inner part clipped
            // out, so no pixel is painted twice.
            const auto inner = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (r.getX()), (int) std::ceil (r.getY()),
                                                                         (int) std::floor (r.getRight()),
                                                                         (int) std::floor (r.getBottom()));
            if (! inner.isEmpty())
                g.drawImage (layers.fillLayer(), inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(), inner.getX(),
                             inner.getY(), inner.getWidth(), inner.getHeight());
            g.saveState();
            g.excludeClipRegion (inner);
            g.setColour (SpectrumLayers::barColour (b, n, frame.colouring));
            g.fillRect (r);
            g.restoreState();
        }
        return;
    }

    // Without the layer each bar is a plain fill in its colour.
    for (int b = 0; b < n; ++b)
    {
        if (bars[(size_t) b].isEmpty())
            continue;
        g.setColour (SpectrumLayers::barColour (b, n, frame.colouring));
        g.fillRect (bars[(size_t) b]);
    }
}

void SpectrumPainter::drawReference (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                                     const SpectrumReadings& readings)
{
    // Readings computed without the reference hold no offset or band levels for it.
    if (! readings.key.reference)
        return;
    const int count = readings.key.count;
    const auto& reference = *frame.reference;
    const float offset = readings.referenceOffset;

    // One vertex per column; a NaN y skips that column, so the line joins across it. It rebuilds
    // the shared member path, which by now has served the curve.
    auto strokeThrough = [&] (auto yOf, juce::Colour colour)
    {
        path.clear();
        bool started = false;
        for (int x = 0; x < count; ++x)
        {
            const float y = yOf (x);
            if (std::isnan (y))
                continue;
            const float px = plot.x0 + (float) x;
            if (started)
                path.lineTo (px, y);
            else
                path.startNewSubPath (px, y);
            started = true;
        }
        if (started)
        {
            g.setColour (colour);
            g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    };

    strokeThrough (
        [&] (int x)
        {
            const float f = plot.xToFrequency (plot.x0 + (float) x);
            const float r = reference.valueAt (f);
            // The reference at this column's frequency, moved by the readings' offset and tilted
            // as the curve is (the tilt of 0 dB at f). Levels at or below noValueLimit give NaN,
            // leaving a gap that the line bridges.
            return r <= ReferenceCurve::noValueLimit ? std::numeric_limits<float>::quiet_NaN()
                                                     : plot.dbToY (r + offset + tiltedLevel (0.0f, f, frame.currentTilt));
        },
        CurrentTheme::accent2.withAlpha ((juce::uint8) 0xd9));

    g.setColour (CurrentTheme::accent2);
    g.setFont (viewFont (11.0f, true));
    // The name's box is at most 14 px tall and shrinks to zero on a very small plot.
    g.drawText ("REF: " + reference.name,
                juce::Rectangle<float> (plot.x0 + 6.0f, plot.y0 + 4.0f, std::max (plot.width - 12.0f, 0.0f),
                                        std::min (std::max (plot.height - 8.0f, 0.0f), 14.0f)),
                juce::Justification::topRight, true);

    if (! frame.showReferenceDiff)
        return;
    // The difference view puts 0 dB at mid-height, with ±24 dB spanning the plot's height and
    // larger differences clamped. On a 240 px plot that is 5 px per dB, so +6 dB sits 30 px above
    // the middle.
    const float mid = plot.y0 + plot.height / 2.0f;
    const float scale = plot.height / 48.0f;
    g.setColour (CurrentTheme::raised);
    horizontalLine (g, (float) juce::roundToInt (mid), plot.x0, plot.width);
    strokeThrough (
        [&] (int x)
        {
            const float d = SpectrumReadings::difference (readings.bandLevels, x, plot, reference, offset);
            return std::isnan (d) ? d : mid - juce::jlimit (-24.0f, 24.0f, d) * scale;
        },
        CurrentTheme::accent.withAlpha ((juce::uint8) 0xe6));
}

juce::Rectangle<float> SpectrumPainter::hoverBox (const SpectrumPlotMapping& plot, float hoverX) noexcept
{
    return { hoverBoxX (hoverX, plot.x0, plot.width), plot.y0 + 6.0f, 244.0f, 27.0f };
}

void SpectrumPainter::drawHover (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame)
{
    const float hoverX = frame.hoverX;
    // No readout off the plot or without a smoothed spectrum; the negated test also rejects a NaN
    // position.
    if (! (hoverX >= plot.x0 && hoverX <= plot.x0 + plot.width) || frame.smoothedDb == nullptr)
        return;

    const float f = plot.xToFrequency (hoverX);
    const float level = SpectrumReadings::readoutLevel (frame, f);

    g.setColour (CurrentTheme::text.withAlpha ((juce::uint8) 0x59));
    // The cursor line sits at the truncated pixel column.
    g.fillRect (juce::Rectangle<float> ((float) (int) hoverX, plot.y0, 1.0f, plot.height));

    const auto box = hoverBox (plot, hoverX);
    g.setColour (CurrentTheme::panel.withAlpha ((juce::uint8) 0xeb));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (CurrentTheme::line);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    g.setColour (CurrentTheme::text);
    g.setFont (viewFont (15.0f));
    g.drawText (hoverText (f, level), box, juce::Justification::centred, true);
}

void SpectrumPainter::drawPianoToggle (juce::Graphics& g, int h, bool shown)
{
    // The bounds are stored before the clip test, so they stay current even when nothing is
    // painted.
    pianoToggleBounds = SpectrumGrid::pianoToggleArea (h);
    const auto r = pianoToggleBounds;
    // Most frames repaint only where the curve moved: the toggle's rounded outline is a stroked path,
    // built and filled for nothing when the clip misses it.
    if (! g.clipRegionIntersects (r.getSmallestIntegerContainer()))
        return;
    g.setColour (shown ? CurrentTheme::accent.withAlpha ((juce::uint8) 0x33) : CurrentTheme::panel.brighter (0.04f));
    g.fillRoundedRectangle (r, 2.5f);

    const auto edge = shown ? CurrentTheme::accent : CurrentTheme::dim;
    g.setColour (edge.withAlpha ((juce::uint8) 0xe6));
    g.drawRoundedRectangle (r.reduced (0.5f), 2.5f, 1.0f);
    g.setColour (edge);
    // Two 2 px marks at a third and two thirds of 26 px from the left edge, about 8 px tall,
    // starting 2 px below the top.
    for (float t : { 0.33f, 0.66f })
        g.fillRect (juce::Rectangle<float> (r.getX() + 26.0f * t - 1.0f, r.getY() + 2.0f, 2.0f, 15.0f * 0.55f));
}
