#include "views/spectrum/SpectrumPainter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "views/style/ClippedBlit.h"
#include "views/style/ColourMaps.h"
#include "views/spectrum/SpectrumCurveRaster.h"
#include "views/style/CurrentTheme.h"
#include "views/style/PanelPainter.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/style/ViewFonts.h"

namespace
{
constexpr float pianoHeight = 17.0f;
constexpr float blackKeyHeight = 10.54f;
constexpr int cardCorner = 8; // drawPanel's corner size: pixels outside these squares are opaque
constexpr float curveWidth = 1.8f, historyWidth = 1.3f;

// The composed frame draws on whole pixel columns: the plot's edges lie on pixel edges.
bool onWholePixels (const SpectrumPlotMapping& plot) noexcept
{
    auto whole = [] (float v) { return v == std::floor (v); };
    return whole (plot.x0) && whole (plot.y0) && whole (plot.width) && whole (plot.height);
}

float clamp01 (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

void horizontalLine (juce::Graphics& g, float y, float x0, float width)
{
    g.fillRect (juce::Rectangle<float> (x0, y, width, 1.0f));
}

// The accent ramp across the plot, left to right, with stops every 0.15.
juce::ColourGradient frequencyGradient (const SpectrumPlotMapping& plot, float alpha)
{
    juce::ColourGradient gradient (accentRampColour (0.0f, alpha), plot.x0, 0.0f, accentRampColour (1.0f, alpha),
                                   plot.x0 + plot.width, 0.0f, false);
    for (float p = 0.15f; p < 1.0f; p += 0.15f)
        gradient.addColour (p, accentRampColour (p, alpha));
    return gradient;
}

// Key edges half a semitone either side of the note.
juce::Rectangle<float> keyRect (const SpectrumPlotMapping& plot, float hz, float top, float height)
{
    const float left = plot.frequencyToX (hz * std::pow (2.0f, -1.0f / 24.0f));
    const float right = plot.frequencyToX (hz * std::pow (2.0f, 1.0f / 24.0f));
    return { left, top, std::max (right - left, 1.0f), height };
}
} // namespace

bool SpectrumPainter::LayerKey::operator== (const LayerKey& o) const noexcept
{
    // The ranges glide geometrically and may settle a rounding step away from their target: a change far
    // below a thousandth of a pixel keeps the cached layer.
    auto same = [] (float a, float b) { return std::abs (a - b) <= 1.0e-6f * std::max (std::abs (a), std::abs (b)); };
    return width == o.width && height == o.height && same (fMin, o.fMin) && same (fMax, o.fMax)
           && same (displayBottom, o.displayBottom) && grid == o.grid && title == o.title && theme == o.theme
           && fill == o.fill && flat == o.flat && bands == o.bands && toggle == o.toggle;
}

juce::Rectangle<int> SpectrumPainter::contentArea (int w, int h) noexcept
{
    return { 8, 26, std::max (0, w - 16), std::max (0, h - 49) };
}

juce::Rectangle<float> SpectrumPainter::plotArea (int w, int h) noexcept
{
    const auto c = contentArea (w, h);
    const int labels = std::min (c.getWidth(), 34);
    return { (float) (c.getX() + labels), (float) c.getY(), (float) (c.getWidth() - labels), (float) c.getHeight() };
}

void SpectrumPainter::paintCard (juce::Graphics& g, int w, int h, const juce::String& title)
{
    LayerKey key;
    key.width = w;
    key.height = h;
    key.title = title;
    key.theme = CurrentTheme::snapshot();
    if (! (key == cardKey))
        renderCardLayer (key, {});
    blitCard (g, panelOpaque);
}

namespace
{
const juce::String& spectrumTitle()
{
    static const juce::String title ("Spectrum"); // built once: the key is made every frame
    return title;
}

SpectrumPlotMapping plotFor (int w, int h, const SpectrumFrame& frame) noexcept
{
    const auto area = SpectrumPainter::plotArea (w, h);
    return { area.getX(), area.getY(), area.getWidth(), area.getHeight(), frame.fMin, frame.fMax, frame.displayBottom };
}
} // namespace

SpectrumPainter::LayerKey SpectrumPainter::frameKey (int w, int h, const SpectrumFrame& frame)
{
    LayerKey key { w, h, frame.fMin, frame.fMax, frame.displayBottom, true, spectrumTitle(), CurrentTheme::snapshot() };
    key.toggle = ! frame.compact;
    return key;
}

SpectrumPainter::LayerKey SpectrumPainter::fillKeyFor (const LayerKey& card, const SpectrumFrame& frame)
{
    LayerKey fk = card;
    fk.fill = frame.colouring ? 1 : 0;
    fk.flat = CurrentTheme::flat.getARGB();
    return fk;
}

bool SpectrumPainter::composable (int w, int h, const SpectrumFrame& frame, const SpectrumPlotMapping& plot) const
{
    return useLayers && w > 0 && h > 0 && frame.bands <= 0 && frame.smoothedDb != nullptr && onWholePixels (plot);
}

bool SpectrumPainter::composeAhead (int w, int h, const SpectrumFrame& frame)
{
    // Only a frame whose paint would compose with the layers as they are (no glide, nothing to render).
    const auto plot = plotFor (w, h, frame);
    const auto key = frameKey (w, h, frame);
    if (! (composable (w, h, frame, plot) && key == previousKey && key == cardKey && fillKeyFor (key, frame) == fillKey))
        return false;
    composeFrame (plot, frame, columnsFor (frame, plot));
    return true;
}

void SpectrumPainter::changedArea (juce::RectangleList<int>& area)
{
    if (changedWhole)
    {
        area.add (frameImage.getBounds());
        return;
    }
    // Columns in small groups, the fill with the curve and the history line each along its own line
    // (where the two meet they go as one). Each rectangle costs the window a clear, a blit and a request
    // to the display, about as much as this many pixels: neighbouring groups are joined while the joined
    // rectangle holds fewer than that beyond the groups' own.
    constexpr int group = 8, near = 6, perRect = 2000; // columns, rows, pixels
    const int w = (int) changedTop[0].size();
    const int groups = (w + group - 1) / group;
    for (auto& parts : groupParts)
        parts.assign ((size_t) groups, {});
    for (int k = 0; k < groups; ++k)
    {
        juce::Rectangle<int> part[2];
        for (int line = 0; line < 2; ++line)
        {
            int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min(), left = -1, right = -1;
            for (int x = k * group; x < std::min (w, (k + 1) * group); ++x)
                if (changedTop[line][(size_t) x] < changedBottom[line][(size_t) x])
                {
                    top = std::min (top, changedTop[line][(size_t) x]);
                    bottom = std::max (bottom, changedBottom[line][(size_t) x]);
                    left = left < 0 ? x : left;
                    right = x + 1;
                }
            if (left >= 0)
                part[line] = juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
        }
        if (! part[0].isEmpty() && ! part[1].isEmpty() && part[0].expanded (0, near).intersects (part[1]))
        {
            part[0] = part[0].getUnion (part[1]);
            part[1] = {};
        }
        groupParts[0][(size_t) k] = part[0];
        groupParts[1][(size_t) k] = part[1];
    }
    for (const auto& parts : groupParts)
    {
        juce::Rectangle<int> run;
        int inRun = 0; // the pixels of the groups joined in run
        for (const auto& part : parts)
        {
            if (part.isEmpty())
                continue;
            const auto both = run.getUnion (part);
            const int own = part.getWidth() * part.getHeight();
            if (! run.isEmpty() && part.getX() <= run.getRight() && both.getWidth() * both.getHeight() <= inRun + own + perRect)
            {
                run = both;
                inRun += own;
                continue;
            }
            if (! run.isEmpty())
                area.add (run);
            run = part;
            inRun = own;
        }
        if (! run.isEmpty())
            area.add (run);
    }
}

void SpectrumPainter::paintSpectrum (juce::Graphics& g, int w, int h, const SpectrumFrame& frame)
{
    const auto plot = plotFor (w, h, frame);
    const auto& title = spectrumTitle();
    const auto key = frameKey (w, h, frame);
    // While the range glides every frame differs: the fills are then drawn directly rather than
    // rebuilt as layers that would be used once.
    const bool settled = key == previousKey;
    previousKey = key;
    const auto& columns = columnsFor (frame, plot);
    const auto fk = fillKeyFor (key, frame);
    // The usual frame: the fill and the lines are drawn straight into a copy of the cached card, which is
    // then blitted as the card alone would be.
    const bool composed = composable (w, h, frame, plot) && (key == cardKey || settled) && (fk == fillKey || settled);
    composedLastPaint = composed;
    if (composed)
    {
        if (! (key == cardKey))
            renderCardLayer (key, plot);
        if (! (fk == fillKey))
            renderFillLayer (fk, plot);
        composeFrame (plot, frame, columns);
        blitCardInParts (g, frameImage, frame.repaintParts);
    }
    else
    {
        if (useLayers && (key == cardKey || settled || w <= 0 || h <= 0))
        {
            if (! (key == cardKey))
                renderCardLayer (key, plot);
            blitCard (g, gridOpaque);
        }
        else if (useLayers)
        {
            // Gliding: a grid layer would be used once, so the grid goes straight over the cached panel.
            renderPanelLayer (key);
            blitCard (g, panelOpaque);
            drawGrid (g, plot, w, h, key.toggle);
        }
        else
        {
            drawPanel (g, { 0.0f, 0.0f, (float) w, (float) h }, title);
            drawGrid (g, plot, w, h, key.toggle);
        }

        int firstColumn = 0, lastColumn = 0;
        if (frame.bands > 0)
        {
            drawBars (g, plot, frame, columns, key, settled);
        }
        else if (frame.smoothedDb != nullptr && buildColumnPath (columns.curve, plot, &firstColumn, &lastColumn))
        {
            // The fill stands under the curve only: nothing below the first bin, where no level is known.
            fillPath = path;
            fillPath.lineTo (lastColumn + 1 >= columns.key.count ? plot.x0 + plot.width : plot.x0 + (float) lastColumn,
                             plot.y0 + plot.height);
            fillPath.lineTo (plot.x0 + (float) firstColumn, plot.y0 + plot.height);
            fillPath.closeSubPath();

            if (useLayers && w > 0 && h > 0 && (fk == fillKey || settled))
            {
                if (! (fk == fillKey))
                    renderFillLayer (fk, plot);
                g.saveState();
                g.reduceClipRegion (fillPath);
                g.drawImageAt (fillLayer, 0, 0);
                g.restoreState();
            }
            else
            {
                setCurveFill (g, plot, frame.colouring);
                g.fillPath (fillPath);
            }
            drawCurve (g, plot, frame, columns);
        }

        if (frame.historyOn)
            drawHistory (g, plot, columns);
    }

    if (frame.pianoShown)
    {
        drawPianoStrip (g, plot);
        drawHoveredKey (g, plot, frame.hoverX);
    }

    if (frame.reference != nullptr && frame.reference->valid)
        drawReference (g, plot, frame, columns);

    if (frame.hoverX >= 0.0f)
        drawHover (g, plot, frame);

    if (frame.compact)
        pianoToggleBounds = {};
    else
        drawPianoToggle (g, w, h, frame.pianoShown);
}

void SpectrumPainter::renderCardLayer (const LayerKey& key, const SpectrumPlotMapping& plot)
{
    ++layerGeneration;
    cardKey = key;
    if (key.width <= 0 || key.height <= 0)
    {
        cardLayer = juce::Image (juce::Image::ARGB, 1, 1, true);
        panelOpaque = gridOpaque = {};
        return;
    }

    renderPanelLayer (key);
    if (! key.grid)
        return;
    if (gridOpaque.getWidth() != key.width || gridOpaque.getHeight() != key.height)
        gridOpaque = juce::Image (juce::Image::RGB, key.width, key.height, false);
    juce::Graphics lg (gridOpaque);
    lg.drawImageAt (panelOpaque, 0, 0);
    drawGrid (lg, plot, key.width, key.height, key.toggle);
}

// The panel itself changes only with the size, the title and the colours; a range glide redraws the grid.
void SpectrumPainter::renderPanelLayer (const LayerKey& key)
{
    LayerKey panel;
    panel.width = key.width;
    panel.height = key.height;
    panel.title = key.title;
    panel.theme = key.theme;
    if (panel == panelKey && panelOpaque.isValid())
        return;
    panelKey = panel;
    cardLayer = juce::Image (juce::Image::ARGB, key.width, key.height, true);
    juce::Graphics lg (cardLayer);
    drawPanel (lg, { 0.0f, 0.0f, (float) key.width, (float) key.height }, key.title);
    panelOpaque = cardLayer.convertedToFormat (juce::Image::RGB);

    const int w = key.width, h = key.height;
    cardCorners.clear();
    for (const auto& c : { juce::Rectangle<int> (0, 0, cardCorner, cardCorner), { w - cardCorner, 0, cardCorner, cardCorner },
                           { 0, h - cardCorner, cardCorner, cardCorner }, { w - cardCorner, h - cardCorner, cardCorner, cardCorner } })
        cardCorners.add (c);
    cardBody = juce::RectangleList<int> (juce::Rectangle<int> (w, h));
    cardBody.subtract (cardCorners);
}

// Through a clip of many strips one blit of the whole card costs far more than the pixels it writes:
// the renderer cuts everything the clip leaves out of an edge table of the card's whole area. The
// parts the view asked to repaint are blitted one by one instead; whatever else the clip holds (an
// exposure, a neighbour's repaint) still gets the whole blit.
void SpectrumPainter::blitCardInParts (juce::Graphics& g, const juce::Image& opaque,
                                       const juce::RectangleList<int>* parts) const
{
    if (parts == nullptr || parts->getNumRectangles() < 2 || ! opaque.isValid()
        || opaque.getBounds() != cardLayer.getBounds())
    {
        blitCard (g, opaque);
        return;
    }

    juce::RectangleList<int> done;
    for (const auto& part : *parts)
    {
        auto body = cardBody;
        body.clipTo (part);
        for (const auto& r : body)
        {
            done.add (r);
            drawWithin (g, r, [&]
            {
                g.drawImage (opaque, r.getX(), r.getY(), r.getWidth(), r.getHeight(), r.getX(), r.getY(), r.getWidth(),
                             r.getHeight());
            });
        }
    }

    const juce::Graphics::ScopedSaveState state (g);
    for (const auto& r : done)
        g.excludeClipRegion (r);
    if (! g.isClipEmpty())
        blitCard (g, opaque);
}

void SpectrumPainter::blitCard (juce::Graphics& g, const juce::Image& opaque) const
{
    const int w = cardLayer.getWidth(), h = cardLayer.getHeight();
    if (w <= 2 * cardCorner || h <= 2 * cardCorner || ! opaque.isValid())
    {
        g.drawImageAt (cardLayer, 0, 0);
        return;
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (cardBody);
        g.drawImageAt (opaque, 0, 0);
    }
    // The rounded corners (outside the grid and the title) come from the transparent panel.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (cardCorners);
    g.drawImageAt (cardLayer, 0, 0);
}

namespace
{
const juce::Font& gridFont()
{
    static const juce::Font font = viewFont (12.5f);
    return font;
}

constexpr float labelGap = 2.0f; // between a label and anything else

// The grid's labels come from a small fixed set: their widths are measured once. A glide places the
// labels again every frame, and shaping each text anew was most of that work.
float gridLabelWidth (const juce::String& text)
{
    static std::vector<std::pair<juce::String, float>> widths;
    for (const auto& [known, width] : widths)
        if (known == text)
            return width;
    const float width = gridFont().getStringWidthFloat (text);
    widths.emplace_back (text, width);
    return width;
}
} // namespace

std::vector<SpectrumPainter::GridLabel> SpectrumPainter::gridLabels (const SpectrumPlotMapping& plot, int w, int h,
                                                                     bool toggleShown)
{
    std::vector<GridLabel> labels;
    const float left = 8.0f, right = std::max (left, (float) w - 8.0f);
    const auto toggle = pianoToggleArea (h);
    // The first thing box would touch (the toggle or a placed label), or an empty rectangle.
    auto clash = [&] (juce::Rectangle<float> box) -> juce::Rectangle<float>
    {
        const auto padded = box.expanded (labelGap, 0.0f);
        if (toggleShown && padded.intersects (toggle))
            return toggle;
        for (const auto& l : labels)
            if (padded.intersects (l.box))
                return l.box;
        return {};
    };
    auto clashes = [&] (juce::Rectangle<float> box) { return ! clash (box).isEmpty(); };

    // dB labels: right-aligned against the plot, centred on their line; one that would sit over the
    // toggle or a higher label is left out (the line stays).
    if (plot.bottomDb <= 0.0f)
    {
        const int step = dbLineStep (plot.bottomDb);
        for (int d = 0; (float) d >= plot.bottomDb; d -= step)
        {
            const juce::String text (d);
            const float y = plot.dbToY ((float) d);
            const float tw = std::min (gridLabelWidth (text) + 1.0f, 30.0f);
            const juce::Rectangle<float> box (plot.x0 - 4.0f - tw, y - 7.0f, tw, 14.0f);
            if (box.getX() >= left - 0.01f && ! clashes (box))
                labels.push_back ({ text, box });
        }
    }

    // Frequency labels: centred under their line, moved sideways to stay inside the card and clear of
    // the toggle as long as the text still covers its line; else left out.
    for (float f : gridFrequencies (plot.fMin, plot.fMax))
    {
        if (! isFrequencyShown (f, plot.fMin, plot.fMax))
            continue;
        const auto text = gridFrequencyLabel (f);
        const float x = plot.frequencyToX (f);
        const float tw = gridLabelWidth (text) + 1.0f;
        auto box = juce::Rectangle<float> (x - tw / 2.0f, plot.y0 + plot.height + 1.0f, tw, 12.0f);
        box.setX (juce::jlimit (left, std::max (left, right - tw), box.getX()));
        for (int attempt = 0; attempt < 3 && clashes (box); ++attempt)
            box.setX (clash (box).getRight() + labelGap);
        if (box.getX() <= x && box.getRight() >= x && box.getRight() <= right + 0.01f && ! clashes (box))
            labels.push_back ({ text, box });
    }
    return labels;
}

void SpectrumPainter::drawGrid (juce::Graphics& g, const SpectrumPlotMapping& plot, int w, int h, bool toggleShown)
{
    for (float f : gridFrequencies (plot.fMin, plot.fMax))
    {
        if (! isFrequencyShown (f, plot.fMin, plot.fMax))
            continue;
        const float x = plot.frequencyToX (f);
        const bool decade = f == 100.0f || f == 1000.0f || f == 10000.0f;
        g.setColour (decade ? CurrentTheme::track : CurrentTheme::raised);
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), plot.y0, 1.0f, plot.height));
    }
    if (plot.bottomDb <= 0.0f)
    {
        const int step = dbLineStep (plot.bottomDb);
        g.setColour (CurrentTheme::raised);
        for (int d = 0; (float) d >= plot.bottomDb; d -= step)
            horizontalLine (g, (float) juce::roundToInt (plot.dbToY ((float) d)), plot.x0, plot.width);
    }

    g.setFont (gridFont());
    g.setColour (CurrentTheme::dim);
    for (const auto& label : gridLabels (plot, w, h, toggleShown))
        g.drawText (label.text, label.box, juce::Justification::centred, false);
}

void SpectrumPainter::drawPianoStrip (juce::Graphics& g, const SpectrumPlotMapping& plot)
{
    const float e = plot.y0 + plot.height - pianoHeight;
    g.setColour (juce::Colour (0xf0c2c6cf));
    g.fillRect (juce::Rectangle<float> (plot.x0, e, plot.width, pianoHeight));
    g.setColour (CurrentTheme::line);
    horizontalLine (g, (float) (int) e, plot.x0, plot.width);

    const auto labelFont = viewFont (8.5f, true);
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
            g.setColour (juce::Colour (0x99868a94));
            g.fillRect (juce::Rectangle<float> ((float) (int) key.getX(), e, 1.0f, pianoHeight));
        }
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

void SpectrumPainter::drawHoveredKey (juce::Graphics& g, const SpectrumPlotMapping& plot, float hoverX)
{
    if (! (hoverX >= plot.x0 && hoverX <= plot.x0 + plot.width))
        return;
    const int note = nearestNote (plot.xToFrequency (hoverX));
    const float fn = noteFrequency (note);
    if (fn < plot.fMin || fn > plot.fMax)
        return;

    const float e = plot.y0 + plot.height - pianoHeight;
    g.setColour (CurrentTheme::accent.withAlpha ((juce::uint8) 0xd9));
    g.fillRect (keyRect (plot, fn, e, isBlackKey (note) ? blackKeyHeight : pianoHeight));

    const juce::Rectangle<float> box (noteBoxX (hoverX, plot.x0, plot.width), e - 17.0f, 36.0f, 15.0f);
    g.setColour (CurrentTheme::panel.withAlpha ((juce::uint8) 0xf2));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (CurrentTheme::line);
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    g.setColour (CurrentTheme::accent);
    g.setFont (viewFont (10.0f, true));
    g.drawText (noteNameForFrequency (fn), box, juce::Justification::centred, true);
}

bool SpectrumColumns::Key::operator== (const Key& o) const noexcept
{
    return count == o.count && fMin == o.fMin && fMax == o.fMax && tilt == o.tilt && binHz == o.binHz && curve == o.curve
           && history == o.history && reference == o.reference && bars == o.bars;
}

SpectrumColumns::Key SpectrumPainter::columnsKey (const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept
{
    SpectrumColumns::Key key;
    key.count = std::max (1, (int) plot.width);
    key.fMin = plot.fMin;
    key.fMax = plot.fMax;
    key.tilt = frame.currentTilt;
    key.binHz = frame.sampleRate / frame.fftSize;
    key.curve = frame.bands <= 0;
    key.bars = frame.bands > 0 && frame.smoothedDb != nullptr ? std::min (frame.bands, 1024) : 0;
    key.history = frame.historyOn && frame.historyDb != nullptr;
    key.reference = frame.reference != nullptr && frame.reference->valid && frame.smoothedDb != nullptr;
    return key;
}

void SpectrumPainter::prepareColumns (const SpectrumFrame& frame, const SpectrumPlotMapping& plot, SpectrumColumns& c)
{
    c.key = columnsKey (frame, plot);
    const auto count = (size_t) c.key.count;
    const double binHz = c.key.binHz;
    // Curve, bars, history and reference all read their bins through SpectrumLevels: noise at its level
    // per bin whatever the column's width, tones at their peak.
    // Only the bins the plot's readings take in are converted.
    const int binsRead = frame.smoothedDb != nullptr ? SpectrumLevels::binsRead ((int) frame.smoothedDb->size(), binHz, plot.fMax) : 0;
    if (frame.smoothedDb != nullptr)
    {
        SpectrumLevels::dbToPower (*frame.smoothedDb, c.binPower, binsRead);
        c.firstBinColumn = SpectrumLevels::firstBinColumn ((int) c.binPower.size(), binHz, plot);
    }
    else
    {
        c.binPower.clear();
        c.firstBinColumn = c.key.count;
    }

    if (c.key.curve)
    {
        c.curve.resize (count);
        SpectrumLevels::columnLevels (c.binPower, binHz, frame.currentTilt, plot, c.curve, c.scratch);
    }
    if (c.key.bars > 0)
        SpectrumLevels::barLevels (c.binPower, c.key.bars, frame.fftSize, frame.sampleRate, frame.currentTilt, plot,
                                   c.barLevels, c.scratch);

    if (c.key.history)
    {
        // The history's own columns, raised to the live curve wherever that is higher: peak hold lifts the
        // bins around a tone too, which can take the tone's standing above its neighbourhood. Over bars
        // there is no live curve to stay above.
        // Where the line stands on the live spectrum (rising levels, slow falls) its bins' powers are the
        // live ones; where it does everywhere its columns are the curve's.
        c.history.resize (count);
        bool asLive = false;
        if (frame.smoothedDb != nullptr)
            asLive = SpectrumLevels::dbToPower (*frame.historyDb, c.historyPower, *frame.smoothedDb, c.binPower, binsRead);
        else
            SpectrumLevels::dbToPower (*frame.historyDb, c.historyPower);
        if (asLive && c.key.curve)
        {
            std::copy (c.curve.begin(), c.curve.end(), c.history.begin());
        }
        else
        {
            SpectrumLevels::columnLevels (c.historyPower, binHz, frame.currentTilt, plot, c.history, c.scratch);
            if (c.key.curve)
                for (size_t i = 0; i < count; ++i)
                    c.history[i] = std::max (c.history[i], c.curve[i]);
        }
    }

    // The reference is laid onto, and compared with, the same reading of the slow power average: single
    // bins of noise swing by several dB from frame to frame even after the display's smoothing.
    if (c.key.reference)
    {
        const std::vector<float>* power = frame.averagePower;
        if (power == nullptr || power->size() != frame.smoothedDb->size())
            power = &c.binPower; // no average kept (a frame built without one): the smoothed levels stand in
        c.bandLevels.resize (count);
        SpectrumLevels::columnLevels (*power, binHz, 0.0f, plot, c.bandLevels, c.scratch);
        c.referenceOffset = referenceOffset (c.bandLevels, plot, *frame.reference);
    }
}

// A resize between the view's update() and this paint leaves columns built for another width: they are
// built again here (once per size, into the painter's own vectors) so that the picture stays exact.
const SpectrumColumns& SpectrumPainter::columnsFor (const SpectrumFrame& frame, const SpectrumPlotMapping& plot)
{
    const auto key = columnsKey (frame, plot);
    if (frame.columns != nullptr && frame.columns->key == key)
        return *frame.columns;
    prepareColumns (frame, plot, ownColumns);
    return ownColumns;
}

bool SpectrumPainter::buildColumnPath (const std::vector<float>& levels, const SpectrumPlotMapping& plot, int* firstColumn,
                                       int* lastColumn)
{
    const int count = (int) levels.size();
    path.clear();
    path.preallocateSpace (3 * count + 8);
    bool started = false;
    for (int n = 0; n < count; ++n)
    {
        if (levels[(size_t) n] < columnValidLimit)
            continue;
        const float x = plot.x0 + (float) n, y = plot.dbToY (levels[(size_t) n]);
        if (started)
            path.lineTo (x, y);
        else
            path.startNewSubPath (x, y);
        if (! started && firstColumn != nullptr)
            *firstColumn = n;
        if (lastColumn != nullptr)
            *lastColumn = n;
        started = true;
    }
    return started;
}

void SpectrumPainter::setCurveFill (juce::Graphics& g, const SpectrumPlotMapping& plot, bool colouring)
{
    if (colouring)
    {
        g.setGradientFill (frequencyGradient (plot, 0.25f));
    }
    else
    {
        const auto flat = CurrentTheme::flat.withAlpha ((juce::uint8) 0xff);
        g.setGradientFill (juce::ColourGradient (flat.withAlpha ((juce::uint8) 0x59), plot.x0, plot.y0,
                                                 flat.withAlpha ((juce::uint8) 0x05), plot.x0, plot.y0 + plot.height, false));
    }
}

void SpectrumPainter::renderFillLayer (const LayerKey& key, const SpectrumPlotMapping& plot)
{
    ++layerGeneration;
    fillKey = key;
    fillLayer = gridOpaque.createCopy();
    juce::Graphics lg (fillLayer);
    setCurveFill (lg, plot, key.fill == 1);
    lg.fillRect (juce::Rectangle<float> (plot.x0, plot.y0, plot.width, plot.height));
}

void SpectrumPainter::updateCurveColours (int w, const SpectrumPlotMapping& plot, bool colouring)
{
    const auto theme = CurrentTheme::snapshot();
    const auto flat = CurrentTheme::flat.getARGB();
    if ((int) curveColours.size() == w && coloursX0 == plot.x0 && coloursWidth == plot.width && coloursByFrequency == colouring
        && coloursFlat == flat && coloursTheme == theme)
        return;
    coloursX0 = plot.x0;
    coloursWidth = plot.width;
    coloursByFrequency = colouring;
    coloursFlat = flat;
    coloursTheme = theme;
    ++coloursSerial;
    curveColours.assign ((size_t) std::max (w, 0), {});
    if (w <= 0)
        return;
    // The gradient's own colour per pixel column, as a gradient fill would give it.
    juce::Image row (juce::Image::ARGB, w, 1, true, juce::SoftwareImageType());
    {
        juce::Graphics rg (row);
        if (colouring)
            rg.setGradientFill (frequencyGradient (plot, 1.0f));
        else
            rg.setColour (CurrentTheme::flat.withAlpha ((juce::uint8) 0xff));
        rg.fillRect (row.getBounds());
    }
    const juce::Image::BitmapData pixels (row, juce::Image::BitmapData::readOnly);
    for (int x = 0; x < w; ++x)
        curveColours[(size_t) x] = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, 0));
}

void SpectrumPainter::composeFrame (const SpectrumPlotMapping& plot, const SpectrumFrame& frame, const SpectrumColumns& columns)
{
    using namespace SpectrumCurveRaster;
    const int w = gridOpaque.getWidth(), h = gridOpaque.getHeight();
    const int plotBottom = (int) (plot.y0 + plot.height);
    const auto nothing = (size_t) std::max (w, 0);
    updateCurveColours (w, plot, frame.colouring);
    columnVertices (columns.curve, plot, lineVertices[0]);
    lineVertices[1].clear();
    if (frame.historyOn && columns.key.history)
        columnVertices (columns.history, plot, lineVertices[1]);
    for (int line = 0; line < 2; ++line)
    {
        changedTop[line].assign (nothing, std::numeric_limits<int>::max());
        changedBottom[line].assign (nothing, std::numeric_limits<int>::min());
    }
    changedWhole = false;
    const bool fresh = ! frameImage.isValid() || frameImage.getWidth() != w || frameImage.getHeight() != h
                       || frameGeneration != layerGeneration;
    if (! fresh && composedColours == coloursSerial && lineVertices[0] == composedVertices[0]
        && lineVertices[1] == composedVertices[1])
        return; // the same lines over the same layers
    composedColours = coloursSerial;
    composedVertices[0] = lineVertices[0];
    composedVertices[1] = lineVertices[1];
    const auto& curve = lineVertices[0];
    if (fresh)
    {
        changedWhole = true;
        frameImage = gridOpaque.createCopy();
        frameGeneration = layerGeneration;
        shownTop.assign (nothing, plotBottom);
        shownFull.assign (nothing, plotBottom);
        for (int line = 0; line < 2; ++line)
        {
            strokeTop[line].assign (nothing, std::numeric_limits<int>::max());
            strokeBottom[line].assign (nothing, std::numeric_limits<int>::min());
        }
    }

    // This frame's fill: per column, grid above fillTop, the blend of grid and fill down to fillFull,
    // the fill layer below (the fill layer is the grid outside the plot).
    fillTop.assign (nothing, plotBottom);
    fillFull.assign (nothing, plotBottom);
    edgeLeft.assign (nothing, 0.0f);
    edgeRight.assign (nothing, 0.0f);
    if (! curve.empty())
    {
        const float bottom = plot.y0 + plot.height;
        fillEdge = curve;
        if ((int) (curve.back().x - plot.x0) + 1 >= columns.key.count)
            fillEdge.push_back ({ plot.x0 + plot.width, bottom }); // down to the plot's corner
        for (size_t k = 0; k + 1 < fillEdge.size(); ++k)
        {
            const auto a = fillEdge[k], b = fillEdge[k + 1];
            const float slope = (b.y - a.y) / (b.x - a.x);
            for (int x = std::max (0, (int) a.x); x < std::min (w, (int) b.x); ++x)
            {
                const float yl = a.y + slope * ((float) x - a.x), yr = a.y + slope * ((float) x + 1.0f - a.x);
                edgeLeft[(size_t) x] = yl;
                edgeRight[(size_t) x] = yr;
                fillTop[(size_t) x] = std::clamp ((int) std::floor (std::min (yl, yr)), 0, plotBottom);
                fillFull[(size_t) x] = std::clamp ((int) std::ceil (std::max (yl, yr)), fillTop[(size_t) x], plotBottom);
            }
        }
    }

    juce::Image::BitmapData out (frameImage, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData grid (gridOpaque, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData fill (fillLayer, juce::Image::BitmapData::readOnly);

    // A column runs down the rows: step each image's pointer by its own row stride, with the rows above
    // the fill copied from the grid, those below from the fill layer and only the edge's rows blended.
    auto base = [&] (int x, int from, int to)
    {
        const auto i = (size_t) x;
        const int top = fillTop[i], full = fillFull[i];
        const int y0 = std::max (0, from), y1 = std::min (h, to);
        if (y0 >= y1)
            return;
        auto* o = out.getPixelPointer (x, y0);
        const auto* g = grid.getPixelPointer (x, y0);
        const auto* f = fill.getPixelPointer (x, y0);
        auto copyRows = [&] (int rows, const juce::uint8* src, int srcStride)
        {
            for (int r = 0; r < rows; ++r, o += out.lineStride, src += srcStride)
                *reinterpret_cast<juce::PixelRGB*> (o) = *reinterpret_cast<const juce::PixelRGB*> (src);
        };
        int y = y0;
        if (y < top)
        {
            const int rows = std::min (top, y1) - y;
            copyRows (rows, g, grid.lineStride);
            g += (size_t) rows * (size_t) grid.lineStride;
            f += (size_t) rows * (size_t) fill.lineStride;
            y += rows;
        }
        for (; y < std::min (full, y1); ++y, o += out.lineStride, g += grid.lineStride, f += fill.lineStride)
        {
            auto* px = reinterpret_cast<juce::PixelRGB*> (o);
            const int level = (int) (coverageBelow (edgeLeft[i], edgeRight[i], y) * 255.0f + 0.5f);
            *px = *reinterpret_cast<const juce::PixelRGB*> (g);
            if (level >= 255)
                *px = *reinterpret_cast<const juce::PixelRGB*> (f);
            else if (level > 0)
                px->blend (*reinterpret_cast<const juce::PixelRGB*> (f), (juce::uint32) level);
        }
        if (y < y1)
            copyRows (y1 - y, f, fill.lineStride);
    };
    // A line's coverage of one column, blended over what the column holds now.
    auto strokeColumn = [&] (LineStroker& stroker, int line, int x, const juce::PixelARGB colour)
    {
        stroker.column (x,
                        [&] (int px, int y, const juce::uint8* levels, int rows)
                        {
                            auto* o = out.getPixelPointer (px, y);
                            int first = -1, last = -1;
                            for (int k = 0; k < rows; ++k, o += out.lineStride)
                            {
                                const auto level = (juce::uint32) levels[k];
                                if (level == 0)
                                    continue;
                                auto* p = reinterpret_cast<juce::PixelRGB*> (o);
                                if (level >= 255)
                                    p->blend (colour);
                                else
                                    p->blend (colour, level);
                                first = first < 0 ? k : first;
                                last = k;
                            }
                            if (first >= 0)
                            {
                                strokeTop[line][(size_t) px] = std::min (strokeTop[line][(size_t) px], y + first);
                                strokeBottom[line][(size_t) px] = std::max (strokeBottom[line][(size_t) px], y + last);
                            }
                        });
    };
    LineStroker curveStroker (lineVertices[0], curveWidth, { 0, 0, w, h });
    LineStroker historyStroker (lineVertices[1], historyWidth, { 0, 0, w, h });
    const auto historyColour = CurrentTheme::text.withAlpha ((juce::uint8) 0x80).getPixelARGB();

    // Only what differs from the last frame is written: the rows whose part changed and each of the last
    // lines' rows (the history line is often far above the curve: the rows between them stay). Each
    // column is finished (its base, then the curve over it, then the history line) before the next, while
    // its rows are still at hand.
    for (int x = 0; x < w; ++x)
    {
        const auto i = (size_t) x;
        std::pair<int, int> spans[3] = { { std::min (fillTop[i], shownTop[i]), std::max (fillFull[i], shownFull[i]) },
                                         { strokeTop[0][i], strokeBottom[0][i] + 1 },
                                         { strokeTop[1][i], strokeBottom[1][i] + 1 } };
        if (spans[0].first < spans[0].second)
        {
            changedTop[0][i] = spans[0].first;
            changedBottom[0][i] = spans[0].second;
        }
        for (int line = 0; line < 2; ++line)
        {
            changedTop[line][i] = std::min (changedTop[line][i], spans[line + 1].first);
            changedBottom[line][i] = std::max (changedBottom[line][i], spans[line + 1].second);
        }
        // Three in order, by compare and swap.
        auto order = [] (std::pair<int, int>& a, std::pair<int, int>& b)
        {
            if (b < a)
                std::swap (a, b);
        };
        order (spans[0], spans[1]);
        order (spans[1], spans[2]);
        order (spans[0], spans[1]);
        int from = spans[0].first, to = spans[0].second;
        for (int k = 1; k < 3; ++k)
        {
            if (spans[k].first >= spans[k].second)
                continue;
            if (spans[k].first > to)
            {
                base (x, from, to);
                from = spans[k].first;
            }
            to = std::max (to, spans[k].second);
        }
        base (x, from, to);
        for (int line = 0; line < 2; ++line)
        {
            strokeTop[line][i] = std::numeric_limits<int>::max();
            strokeBottom[line][i] = std::numeric_limits<int>::min();
        }
        strokeColumn (curveStroker, 0, x, curveColours[i]);
        strokeColumn (historyStroker, 1, x, historyColour);
    }
    shownTop.swap (fillTop);
    shownFull.swap (fillFull);

    for (int line = 0; line < 2; ++line)
        for (size_t i = 0; i < nothing; ++i)
        {
            changedTop[line][i] = std::min (changedTop[line][i], strokeTop[line][i]);
            changedBottom[line][i] = std::max (changedBottom[line][i], strokeBottom[line][i] + 1);
        }
}

// Lines drawn over whatever the frame drew so far (bars, a gliding range, direct drawing): rasterised as
// in a composed frame into a transparent layer, which is then drawn over the part it touched.
template <typename ColourAt>
void SpectrumPainter::drawLine (juce::Graphics& g, const std::vector<float>& levels, const SpectrumPlotMapping& plot,
                                float width, ColourAt colourAt)
{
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
                                             overlayTop[(size_t) x] = std::min (overlayTop[(size_t) x], y);
                                             overlayBottom[(size_t) x] = std::max (overlayBottom[(size_t) x], y);
                                         });
    // Drawn in narrow strips, each over the rows its columns touched: the layer's bounding box can be
    // most of the plot.
    constexpr int strip = 16;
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

void SpectrumPainter::drawCurve (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                                 const SpectrumColumns& columns)
{
    updateCurveColours ((int) std::ceil (plot.x0 + plot.width) + 4, plot, frame.colouring);
    drawLine (g, columns.curve, plot, curveWidth,
              [this] (int x) { return curveColours[(size_t) std::min (x, (int) curveColours.size() - 1)]; });
}

juce::Colour SpectrumPainter::barColour (int b, int n, bool colouring) noexcept
{
    if (colouring)
        return accentRampColour (clamp01 (((float) b / (float) n + (float) (b + 1) / (float) n) / 2.0f), 0.9f);
    return CurrentTheme::flat.withAlpha ((juce::uint8) 0xe6);
}

juce::Range<float> SpectrumPainter::barSpan (const SpectrumPlotMapping& plot, int b, int n) noexcept
{
    const float left = plot.x0 + plot.width * (float) b / (float) n;
    const float width = plot.x0 + plot.width * (float) (b + 1) / (float) n - left;
    const float gap = width > 3.0f ? 1.0f : 0.0f;
    return juce::Range<float>::withStartAndLength (left + gap / 2.0f, std::max (width - gap, 1.0f));
}

// Every bar at full height over the card. Bars that leave a gap never share a pixel column, so each
// column holds exactly one bar's blend and the frame's clip to the bar tops gives the direct result.
void SpectrumPainter::renderBarsLayer (const LayerKey& key, const SpectrumPlotMapping& plot)
{
    ++layerGeneration;
    fillKey = key;
    fillLayer = gridOpaque.createCopy();
    juce::Graphics lg (fillLayer);
    for (int b = 0; b < key.bands; ++b)
    {
        const auto span = barSpan (plot, b, key.bands);
        lg.setColour (barColour (b, key.bands, key.fill == 3));
        lg.fillRect (juce::Rectangle<float>::leftTopRightBottom (std::floor (span.getStart()), plot.y0,
                                                                 std::ceil (span.getEnd()), plot.y0 + plot.height));
    }
}

void SpectrumPainter::drawBars (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                                const SpectrumColumns& columns, const LayerKey& card, bool settled)
{
    const int n = columns.key.bars;
    if (n <= 0 || (int) columns.barLevels.size() != n)
        return;
    // A bar that reaches below the first bin starts at the first bin's column.
    const float firstX = plot.x0 + (float) columns.firstBinColumn;
    bars.resize ((size_t) n);
    for (int b = 0; b < n; ++b)
    {
        bars[(size_t) b] = {};
        const float v = columns.barLevels[(size_t) b];
        if (v < columnValidLimit)
            continue;
        auto span = barSpan (plot, b, n);
        if (span.getEnd() <= firstX)
            continue;
        if (span.getStart() < firstX)
            span.setStart (firstX);
        const float y = plot.dbToY (v);
        bars[(size_t) b] = { span.getStart(), y, span.getLength(), plot.y0 + plot.height - y };
    }

    const bool gaps = plot.width / (float) n > 3.0f;
    LayerKey key = card;
    key.fill = frame.colouring ? 3 : 2;
    key.flat = CurrentTheme::flat.getARGB();
    key.bands = n;
    if (useLayers && gaps && card.width > 0 && card.height > 0 && (key == fillKey || settled))
    {
        if (! (key == fillKey))
            renderBarsLayer (key, plot);
        // Whole pixels of each bar come from the layer; its fractional edges are drawn as usual.
        for (int b = 0; b < n; ++b)
        {
            const auto& r = bars[(size_t) b];
            if (r.isEmpty())
                continue;
            const auto inner = juce::Rectangle<int>::leftTopRightBottom ((int) std::ceil (r.getX()), (int) std::ceil (r.getY()),
                                                                         (int) std::floor (r.getRight()),
                                                                         (int) std::floor (r.getBottom()));
            if (! inner.isEmpty())
                g.drawImage (fillLayer, inner.getX(), inner.getY(), inner.getWidth(), inner.getHeight(), inner.getX(),
                             inner.getY(), inner.getWidth(), inner.getHeight());
            g.saveState();
            g.excludeClipRegion (inner);
            g.setColour (barColour (b, n, frame.colouring));
            g.fillRect (r);
            g.restoreState();
        }
        return;
    }

    for (int b = 0; b < n; ++b)
    {
        if (bars[(size_t) b].isEmpty())
            continue;
        g.setColour (barColour (b, n, frame.colouring));
        g.fillRect (bars[(size_t) b]);
    }
}

void SpectrumPainter::drawHistory (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumColumns& columns)
{
    if (! columns.key.history)
        return;
    const auto colour = CurrentTheme::text.withAlpha ((juce::uint8) 0x80).getPixelARGB();
    drawLine (g, columns.history, plot, historyWidth, [colour] (int) { return colour; });
}

float SpectrumPainter::referenceDifference (const std::vector<float>& columns, int n, const SpectrumPlotMapping& plot,
                                            const ReferenceCurve& reference, float offset)
{
    const float f = plot.xToFrequency (plot.x0 + (float) n);
    const float r = reference.valueAt (f);
    const float c = columns[(size_t) n];
    if (r <= ReferenceCurve::noValueLimit || c < columnValidLimit)
        return std::numeric_limits<float>::quiet_NaN();
    return c - r - offset;
}

float SpectrumPainter::referenceOffset (const std::vector<float>& columns, const SpectrumPlotMapping& plot,
                                        const ReferenceCurve& reference)
{
    double sum = 0.0;
    int valid = 0;
    for (int n = 0; n < (int) columns.size(); ++n)
    {
        const float d = referenceDifference (columns, n, plot, reference, 0.0f);
        if (! std::isnan (d))
        {
            sum += (double) d;
            ++valid;
        }
    }
    return valid > 0 ? (float) (sum / valid) : 0.0f;
}

void SpectrumPainter::drawReference (juce::Graphics& g, const SpectrumPlotMapping& plot, const SpectrumFrame& frame,
                                     const SpectrumColumns& columns)
{
    if (! columns.key.reference)
        return;
    const int count = columns.key.count;
    const auto& reference = *frame.reference;
    const float offset = columns.referenceOffset;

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
            return r <= ReferenceCurve::noValueLimit ? std::numeric_limits<float>::quiet_NaN()
                                                     : plot.dbToY (r + offset + tiltedLevel (0.0f, f, frame.currentTilt));
        },
        CurrentTheme::accent2.withAlpha ((juce::uint8) 0xd9));

    g.setColour (CurrentTheme::accent2);
    g.setFont (viewFont (11.0f, true));
    g.drawText ("REF: " + reference.name,
                juce::Rectangle<float> (plot.x0 + 6.0f, plot.y0 + 4.0f, std::max (plot.width - 12.0f, 0.0f),
                                        std::min (std::max (plot.height - 8.0f, 0.0f), 14.0f)),
                juce::Justification::topRight, true);

    if (! frame.showReferenceDiff)
        return;
    const float mid = plot.y0 + plot.height / 2.0f;
    const float scale = plot.height / 48.0f;
    g.setColour (CurrentTheme::raised);
    horizontalLine (g, (float) juce::roundToInt (mid), plot.x0, plot.width);
    strokeThrough (
        [&] (int x)
        {
            const float d = referenceDifference (columns.bandLevels, x, plot, reference, offset);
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
    if (! (hoverX >= plot.x0 && hoverX <= plot.x0 + plot.width) || frame.smoothedDb == nullptr)
        return;

    const float f = plot.xToFrequency (hoverX);
    const auto& levels = *frame.smoothedDb;
    const float level = levels[(size_t) nearestBin (f, frame.fftSize, frame.sampleRate, (int) levels.size())];

    g.setColour (CurrentTheme::text.withAlpha ((juce::uint8) 0x59));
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

void SpectrumPainter::drawPianoToggle (juce::Graphics& g, int, int h, bool shown)
{
    pianoToggleBounds = pianoToggleArea (h);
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
    for (float t : { 0.33f, 0.66f })
        g.fillRect (juce::Rectangle<float> (r.getX() + 26.0f * t - 1.0f, r.getY() + 2.0f, 2.0f, 15.0f * 0.55f));
}
