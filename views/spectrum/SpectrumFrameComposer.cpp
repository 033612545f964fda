/*
 * Builds each spectrum frame in a kept image and rewrites only the pixels that changed.
 * SpectrumCurveColours samples the plot's gradient into one colour per pixel column. It rebuilds
 * only when width, plot position, colouring, flat colour or theme differ. compose() turns the
 * readings into curve and history vertices and skips all work when they, the colours' serial and
 * the layers' generation match the last call. Otherwise it restores each column from the grid and
 * fill layers and strokes both lines over it. The changed rows it records per column feed
 * changedArea(), which groups them into repaint rectangles.
 */
#include "views/spectrum/SpectrumFrameComposer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "views/style/JoinedRepaints.h"

void SpectrumCurveColours::update (int w, const SpectrumPlotMapping& plot, bool colouring)
{
    // The theme snapshot and flat colour are part of the cache key, so a theme switch with
    // unchanged geometry still rebuilds.
    const auto nowTheme = CurrentTheme::snapshot();
    const auto nowFlat = CurrentTheme::flat.getARGB();
    if ((int) colours.size() == w && x0 == plot.x0 && width == plot.width && byFrequency == colouring && flat == nowFlat
        && theme == nowTheme)
        return;
    x0 = plot.x0;
    width = plot.width;
    byFrequency = colouring;
    flat = nowFlat;
    theme = nowTheme;
    ++updates;
    // Resized before the width check, so a zero or negative width leaves an empty list.
    colours.assign ((size_t) std::max (w, 0), {});
    if (w <= 0)
        return;
    // The gradient's own colour per pixel column, as a gradient fill would give it.
    juce::Image row (juce::Image::ARGB, w, 1, true, juce::SoftwareImageType());
    {
        // The Graphics context is confined to this block, so its drawing is finished before the
        // pixels are read below.
        juce::Graphics rg (row);
        if (colouring)
            rg.setGradientFill (SpectrumLayers::frequencyGradient (plot, 1.0f));
        else
            rg.setColour (CurrentTheme::flat.withAlpha ((juce::uint8) 0xff));
        rg.fillRect (row.getBounds());
    }
    const juce::Image::BitmapData pixels (row, juce::Image::BitmapData::readOnly);
    for (int x = 0; x < w; ++x)
        colours[(size_t) x] = *reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, 0));
}

void SpectrumFrameComposer::compose (const SpectrumLayers& layers, const SpectrumCurveColours& colours,
                                     const SpectrumPlotMapping& plot, bool historyOn, const SpectrumReadings& readings)
{
    using namespace SpectrumCurveRaster;
    const auto& gridOpaque = layers.grid();
    const int w = gridOpaque.getWidth(), h = gridOpaque.getHeight();
    const int plotBottom = (int) (plot.y0 + plot.height);
    const auto nothing = (size_t) std::max (w, 0);
    const auto& curveColours = colours.all();
    // The colours must have been updated for this same width before composing.
    jassert ((int) curveColours.size() == w);
    columnVertices (readings.curve, plot, lineVertices[0]);
    lineVertices[1].clear();
    // The history line exists only when shown and the readings carry one; otherwise its vertex
    // list stays empty and nothing is stroked for it.
    if (historyOn && readings.key.history)
        columnVertices (readings.history, plot, lineVertices[1]);
    for (int line = 0; line < 2; ++line)
    {
        // Changed spans start empty (max above min) on every call, so the early return below
        // reports nothing to repaint.
        changedTop[line].assign (nothing, std::numeric_limits<int>::max());
        changedBottom[line].assign (nothing, std::numeric_limits<int>::min());
    }
    changedWhole = false;
    const bool fresh = ! frameImage.isValid() || frameImage.getWidth() != w || frameImage.getHeight() != h
                       || frameGeneration != layers.generation();
    if (! fresh && composedColours == colours.serial() && lineVertices[0] == composedVertices[0]
        && lineVertices[1] == composedVertices[1])
        return; // the same lines over the same layers
    composedColours = colours.serial();
    composedVertices[0] = lineVertices[0];
    composedVertices[1] = lineVertices[1];
    const auto& curve = lineVertices[0];
    // A fresh image is a plain grid copy with no fill and no strokes in it yet, so the shown fill
    // starts at the plot bottom and the stroke spans start empty.
    if (fresh)
    {
        changedWhole = true;
        frameImage = gridOpaque.createCopy();
        frameGeneration = layers.generation();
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
    // Both values at the plot bottom mean no fill in any column the curve does not reach.
    fillFull.assign (nothing, plotBottom);
    edgeLeft.assign (nothing, 0.0f);
    edgeRight.assign (nothing, 0.0f);
    if (! curve.empty())
    {
        const float bottom = plot.y0 + plot.height;
        fillEdge = curve;
        // When the curve's last vertex lies in or past the last counted column, the edge gets one
        // more segment down to the plot's bottom-right corner.
        if ((int) (curve.back().x - plot.x0) + 1 >= readings.key.count)
            fillEdge.push_back ({ plot.x0 + plot.width, bottom }); // down to the plot's corner
        for (size_t k = 0; k + 1 < fillEdge.size(); ++k)
        {
            const auto a = fillEdge[k], b = fillEdge[k + 1];
            const float slope = (b.y - a.y) / (b.x - a.x);
            // Each segment covers the columns from a.x up to, but not including, b.x, clipped to
            // the image.
            for (int x = std::max (0, (int) a.x); x < std::min (w, (int) b.x); ++x)
            {
                const float yl = a.y + slope * ((float) x - a.x), yr = a.y + slope * ((float) x + 1.0f - a.x);
                edgeLeft[(size_t) x] = yl;
                edgeRight[(size_t) x] = yr;
                // Top is the floor of the higher end and full the ceiling of the lower: yl 100.3
                // and yr 102.6 give top 100 and full 103, so rows 100..102 are blended and row 103
                // down is pure fill.
                fillTop[(size_t) x] = std::clamp ((int) std::floor (std::min (yl, yr)), 0, plotBottom);
                fillFull[(size_t) x] = std::clamp ((int) std::ceil (std::max (yl, yr)), fillTop[(size_t) x], plotBottom);
            }
        }
    }

    juce::Image::BitmapData out (frameImage, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData grid (gridOpaque, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData fill (layers.fillLayer(), juce::Image::BitmapData::readOnly);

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
        // Each pixel is read and written as PixelRGB, which relies on all three images holding RGB
        // pixels.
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
            // The grid and fill pointers advance past the copied rows so that all three pointers
            // stay on row y.
            g += (size_t) rows * (size_t) grid.lineStride;
            f += (size_t) rows * (size_t) fill.lineStride;
            y += rows;
        }
        for (; y < std::min (full, y1); ++y, o += out.lineStride, g += grid.lineStride, f += fill.lineStride)
        {
            auto* px = reinterpret_cast<juce::PixelRGB*> (o);
            // This is the row's coverage by the area below the edge, rounded to 0..255. At 255 the
            // fill pixel is taken, at 0 the grid pixel is kept, and any value between blends fill
            // over grid.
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
        // For each run of coverage levels the stroker hands back, the touched rows are blended in,
        // and the first and last of them widen this line's stroke span for the column.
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
    // The history line uses the theme's text colour at half alpha.
    const auto historyColour = CurrentTheme::text.withAlpha ((juce::uint8) 0x80).getPixelARGB();

    // Only what differs from the last frame is written: the rows whose part changed and each of the last
    // lines' rows (the history line is often far above the curve: the rows between them stay). Each
    // column is finished (its base, then the curve over it, then the history line) before the next, while
    // its rows are still at hand.
    for (int x = 0; x < w; ++x)
    {
        const auto i = (size_t) x;
        // Strokes are blended into the image, so the last frame's stroke rows, still held in
        // strokeTop and strokeBottom here, must be rebuilt from the layers. The same holds for the
        // union of the old and new fill edges. The +1 turns an inclusive bottom row into an end.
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
        // Sorted spans merge while they overlap or touch, and a gap starts a new run. For (40,
        // 43), (120, 130) and (128, 131), base rebuilds rows 40..42 and then 120..130. Empty spans
        // are skipped.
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
        // Cleared now so that strokeColumn records only this frame's strokes for the next frame to
        // erase.
        for (int line = 0; line < 2; ++line)
        {
            strokeTop[line][i] = std::numeric_limits<int>::max();
            strokeBottom[line][i] = std::numeric_limits<int>::min();
        }
        // The curve is stroked first and the history second, so the history line lies over the
        // curve.
        strokeColumn (curveStroker, 0, x, curveColours[i]);
        strokeColumn (historyStroker, 1, x, historyColour);
    }
    // This frame's fill becomes the shown fill that the next compose compares against; the
    // swapped-out vectors are reassigned before they are used again.
    shownTop.swap (fillTop);
    shownFull.swap (fillFull);

    // The newly drawn strokes join the changed spans so that they are repainted too.
    for (int line = 0; line < 2; ++line)
        for (size_t i = 0; i < nothing; ++i)
        {
            changedTop[line][i] = std::min (changedTop[line][i], strokeTop[line][i]);
            changedBottom[line][i] = std::max (changedBottom[line][i], strokeBottom[line][i] + 1);
        }
}

void SpectrumFrameComposer::changedArea (juce::RectangleList<int>& area) const
{
    // A fresh image was rebuilt in full, so the whole image is repainted.
    if (changedWhole)
    {
        area.add (frameImage.getBounds());
        return;
    }
    // Columns in small groups, the fill with the curve and the history line each along its own line
    // (where the two meet they go as one). Each rectangle costs the window about as much as perRect
    // pixels: neighbouring groups of a line are joined while the joined rectangle wastes fewer than that.
    constexpr int group = 8, near = 6;  // columns, rows
    constexpr double perRect = 2000.0; // pixels
    const auto emit = [&area] (juce::Rectangle<int> r) { area.add (r); };
    using Joined = JoinedRepaints<decltype (emit)>;
    Joined lines[2] = { Joined::allowance (perRect, emit), Joined::allowance (perRect, emit) };
    const int w = (int) changedTop[0].size();
    // Each group's rectangle for a line bounds the columns that changed. If columns 9..12 of group
    // 8..15 change rows 100..109, the rectangle is left 9, right 13, top 100, bottom 110.
    for (int from = 0; from < w; from += group)
    {
        juce::Rectangle<int> part[2];
        for (int line = 0; line < 2; ++line)
        {
            int top = std::numeric_limits<int>::max(), bottom = std::numeric_limits<int>::min(), left = -1, right = -1;
            for (int x = from; x < std::min (w, from + group); ++x)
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
        lines[0].add (part[0]);
        lines[1].add (part[1]);
    }
    lines[0].finish();
    lines[1].finish();
}
