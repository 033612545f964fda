/*
 * Paints one triggered trace over a cached card. When the trace reaches translucent card rows, it
 * draws through the graphics context. Otherwise it rasterises straight into a reusable canvas copy
 * of the card's opaque rows. The canvas is rebuilt only when the card's generation changes, and
 * each frame restores just the rows the previous trace dirtied, so rowsTouched must cover every
 * pixel a line can reach. Both paths take the same lines and colours from forEachSegment.
 */
#include "views/scope/ScopeTracePainter.h"

#include <cmath>
#include <cstring>

#include "views/style/CurrentTheme.h"
#include "views/scope/ScopeMaths.h"

namespace
{
// Shared by both drawing paths so that they stroke the same width.
constexpr float lineThickness = 1.5f;

void copyRows (const juce::Image& from, juce::Image& to, juce::Range<int> rows)
{
    // Only rows that both images have are copied, and an empty intersection copies nothing.
    rows = rows.getIntersectionWith ({ 0, std::min (from.getHeight(), to.getHeight()) });
    if (rows.isEmpty())
        return;
    const juce::Image::BitmapData src (from, 0, rows.getStart(), from.getWidth(), rows.getLength());
    juce::Image::BitmapData dst (to, 0, rows.getStart(), to.getWidth(), rows.getLength(),
                                 juce::Image::BitmapData::writeOnly);
    // Rows are copied as raw bytes over the narrower width, using the source's pixel stride for
    // both images.
    const auto bytes = (size_t) (std::min (src.width, dst.width) * src.pixelStride);
    for (int y = 0; y < rows.getLength(); ++y)
        std::memcpy (dst.getLinePointer (y), src.getLinePointer (y), bytes);
}
} // namespace

template <typename DrawLine>
void ScopeTracePainter::forEachSegment (const Trace& t, const ScopeColourSettings& colours, int pw, float yc,
                                        float scale, DrawLine&& drawLine)
{
    const int n = t.samples;
    const float left = (float) ScopeMaths::plotLeft, right = left + (float) pw;
    // The plot width spans n - 1 sample steps shifted right by lead, so the last sample lies lead
    // steps past the right edge; callers need n of at least 2.
    auto xOf = [&] (int i) { return left + (float) pw * ((float) i + t.lead) / (float) (n - 1); };
    // Values are clipped to ±1 before scaling, the same bound rowsTouched assumes.
    auto yOf = [&] (float v) { return yc - juce::jlimit (-1.0f, 1.0f, v) * scale; };
    float x0 = xOf (0);
    float y0 = yOf (t.display[0]);
    if (t.lead > 0.0f) // from the sample before, across the left edge, in the first sample's colour
        drawLine (juce::Line<float> (xOf (-1), yOf (t.before), x0, y0),
                  ScopeColours::segmentColour (std::abs (t.low[0]), std::abs (t.mid[0]), std::abs (t.high[0]), colours));
    // Stops once a segment would start at or past the right edge; the last one drawn may cross it
    // and is cut by the clip or the bitmap window.
    for (int i = 0; i < n - 1 && x0 < right; ++i)
    {
        const float x1 = xOf (i + 1), y1 = yOf (t.display[i + 1]);
        drawLine (juce::Line<float> (x0, y0, x1, y1),
                  ScopeColours::segmentColour (std::abs (t.low[i]), std::abs (t.mid[i]), std::abs (t.high[i]), colours));
        x0 = x1;
        y0 = y1;
    }
}

juce::Range<int> ScopeTracePainter::rowsTouched (const float* display, int samples, int height) noexcept
{
    using namespace ScopeMaths;
    const int ph = plotHeight (height);
    const float yc = (float) plotTop + (float) ph * 0.5f;
    const float scale = (float) ph * 0.46f;
    const int centreRow = roundHalfEven (yc);
    float lowest = 0.0f, highest = 0.0f;
    if (samples > 0)
    {
        lowest = highest = juce::jlimit (-1.0f, 1.0f, display[0]);
        for (int i = 1; i < samples; ++i)
        {
            const float v = juce::jlimit (-1.0f, 1.0f, display[i]);
            lowest = std::min (lowest, v);
            highest = std::max (highest, v);
        }
    }
    // Example: yc = 100, scale 46 and values in -0.5..1 give rows 52 up to 126 (end exclusive),
    // widened to include the centre row.
    return juce::Range<int> ((int) std::floor (yc - highest * scale) - 2, (int) std::ceil (yc - lowest * scale) + 3)
        .getUnionWith ({ centreRow, centreRow + 1 });
}

void ScopeTracePainter::paint (juce::Graphics& g, const ScopeCardCache& card, int width, int height,
                               const Trace& trace, const ScopeColourSettings& colours)
{
    using namespace ScopeMaths;
    const int pw = plotWidth (width), ph = plotHeight (height);
    // No plot width means there is nothing to trace, so only the card is shown.
    if (pw <= 0)
    {
        card.draw (g);
        return;
    }

    const float yc = (float) plotTop + (float) ph * 0.5f;
    const float scale = (float) ph * 0.46f;
    const int centreRow = roundHalfEven (yc);
    const float left = (float) plotLeft, right = (float) (plotLeft + pw);
    const auto rows = rowsTouched (trace.display, trace.samples, height);

    // The canvas holds only opaque rows, so any touched row outside them sends the frame through
    // the renderer.
    if (! card.opaqueRows().contains (rows))
    {
        // A translucent card cannot be copied: draw through the renderer (the same pixels, slower).
        card.draw (g);
        g.setColour (CurrentTheme::raised);
        g.drawHorizontalLine (centreRow, left, right);
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (plotLeft, 0, pw, height);
        if (trace.samples >= 2)
            forEachSegment (trace, colours, pw, yc, scale, [&g] (juce::Line<float> line, juce::Colour c)
                            {
                                g.setColour (c);
                                g.drawLine (line, lineThickness);
                            });
        return;
    }

    // A new card generation makes the canvas stale; a fresh copy has no earlier trace to undo.
    if (canvasGeneration != card.generation())
    {
        canvas = card.opaqueCopy().createCopy();
        canvasGeneration = card.generation();
        dirtyRows = {};
    }
    // Undoes the previous frame's trace first; dirtyRows then records this frame's rows for the
    // next restore.
    copyRows (card.opaqueCopy(), canvas, dirtyRows);
    dirtyRows = rows;

    {
        juce::Graphics cg (canvas);
        cg.setColour (CurrentTheme::raised);
        cg.drawHorizontalLine (centreRow, left, right);
    }

    if (trace.samples >= 2)
    {
        // The plot's columns only: the trace's ends reach a sample step beyond its edges.
        const int plotColumns = std::min (pw, canvas.getWidth() - plotLeft);
        if (plotColumns > 0)
        {
            const juce::Image::BitmapData pixels (canvas, plotLeft, 0, plotColumns, canvas.getHeight(),
                                                  juce::Image::BitmapData::readWrite);
            const float dx = (float) plotLeft; // a whole-pixel shift: the same coverage as on the canvas
            forEachSegment (trace, colours, pw, yc, scale, [&] (juce::Line<float> line, juce::Colour c)
                            {
                                rasteriser.drawLine (pixels,
                                                     { line.getStartX() - dx, line.getStartY(), line.getEndX() - dx,
                                                       line.getEndY() },
                                                     lineThickness, c.getPixelARGB());
                            });
        }
    }

    // Translucent rows come from the card through the renderer, and the canvas supplies only the
    // opaque rows at their own positions.
    card.drawTranslucentRows (g);
    const auto opaque = card.opaqueRows();
    g.drawImage (canvas, 0, opaque.getStart(), canvas.getWidth(), opaque.getLength(), 0, opaque.getStart(),
                 canvas.getWidth(), opaque.getLength());
}
