#include "views/scope/ScopeTraceRasteriser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int subPixels = 256; // the renderer's edge resolution: 1/256 pixel in x and y

template <class PixelType>
struct RowWriter
{
    PixelType* line;
    int stride;
    juce::PixelARGB colour;

    PixelType* at (int x) const noexcept { return juce::addBytesToPointer (line, x * stride); }

    // One pixel with a coverage level 1..255 and above.
    forcedinline void pixel (int x, int level) const noexcept
    {
        if (level >= 255)
            at (x)->blend (colour);
        else
            at (x)->blend (colour, (juce::uint32) level);
    }

    // The covered part of a row between two edge crossings x0 < x1 (sub-pixels) at one level.
    forcedinline void span (int x0, int x1, int level) const noexcept
    {
        const int first = x0 / subPixels, last = x1 / subPixels;
        if (first == last)
        {
            if (const int a = (x1 - x0) * level / subPixels; a > 0)
                pixel (first, a);
            return;
        }
        if (const int a = (subPixels - (x0 & (subPixels - 1))) * level / subPixels; a > 0)
            pixel (first, a);
        if (last > first + 1)
            run (first + 1, last - first - 1, level);
        if (const int a = (x1 & (subPixels - 1)) * level / subPixels; a > 0)
            pixel (last, a);
    }

    // A run of pixels at one level.
    forcedinline void run (int x, int count, int level) const noexcept
    {
        auto p = colour;
        p.multiplyAlpha (level);
        auto* d = at (x);
        if (p.getAlpha() >= 0xff)
        {
            for (int n = 0; n < count; ++n, d = juce::addBytesToPointer (d, stride))
                d->set (p);
        }
        else
        {
            for (int n = 0; n < count; ++n, d = juce::addBytesToPointer (d, stride))
                d->blend (p);
        }
    }
};
} // namespace

void ScopeTraceRasteriser::drawLine (const juce::Image::BitmapData& dest, juce::Line<float> line, float thickness,
                                     juce::PixelARGB colour)
{
    // The quad Path::addLineSegment builds: butt ends, thickness / 2 each side.
    const float half = thickness * 0.5f;
    const auto reversed = line.reversed();
    const juce::Point<float> p[4] = { line.getPointAlongLine (0.0f, half), line.getPointAlongLine (0.0f, -half),
                                      reversed.getPointAlongLine (0.0f, half),
                                      reversed.getPointAlongLine (0.0f, -half) };

    const juce::Rectangle<int> clip (0, 0, dest.width, dest.height);
    if (! juce::Rectangle<float>::findAreaContainingPoints (p, 4).getSmallestIntegerContainer().intersects (clip))
        return;

    widthLimit = dest.width * subPixels;
    used = 0;
    bool anything = false;
    for (int i = 0; i < 4; ++i)
    {
        const auto& a = p[i];
        const auto& b = p[(i + 1) & 3];
        edges[i] = describeEdge (a.x, a.y, b.x, b.y, dest.height * subPixels);
        if (! edges[i].isEmpty() && ! edges[i].isSteep())
            addEdgePoints (edges[i], widthLimit);
        edgeEnd[i] = used;
        anything = anything || ! edges[i].isEmpty();
    }
    if (! anything)
        return;

    if (dest.pixelFormat == juce::Image::RGB)
        fillRows<juce::PixelRGB> (dest, colour);
    else if (dest.pixelFormat == juce::Image::ARGB)
        fillRows<juce::PixelARGB> (dest, colour);
}

ScopeTraceRasteriser::Edge ScopeTraceRasteriser::describeEdge (float x1, float y1, float x2, float y2, int heightLimit)
{
    Edge e;
    int top = juce::roundToInt (y1 * 256.0f);
    int bottom = juce::roundToInt (y2 * 256.0f);
    if (top == bottom)
        return e;

    e.startY = top;
    e.direction = -1;
    if (top > bottom)
    {
        std::swap (top, bottom);
        e.direction = 1;
    }
    e.top = std::max (top, 0);
    e.bottom = std::min (bottom, heightLimit);

    // Same precision as the renderer: the slope is a float quotient, the stepping runs in double.
    e.startX = 256.0f * x1;
    e.multiplier = (x2 - x1) / (y2 - y1);
    e.stepSize = juce::jlimit (1, subPixels, subPixels / (1 + (int) std::abs (e.multiplier)));
    return e;
}

ScopeTraceRasteriser::EdgePoint ScopeTraceRasteriser::Edge::pointInRow (int rowIndex, int limit) const noexcept
{
    // A step never crosses a row boundary, so a steep edge has exactly one point per row it covers.
    const int from = std::max (top, rowIndex * subPixels);
    const int step = std::min (bottom, (rowIndex + 1) * subPixels) - from;
    return { rowIndex, xAt (from + (step >> 1), limit), direction * step };
}

void ScopeTraceRasteriser::addEdgePoints (const Edge& edge, int limit)
{
    int top = edge.top;
    const int bottom = edge.bottom;
    const int stepSize = edge.stepSize;

    // At most one point per step and one more per row crossed.
    const size_t needed = used + (size_t) ((bottom - top) / stepSize + (bottom - top) / subPixels + 2);
    if (points.size() < needed)
        points.resize (needed + needed / 2);

    EdgePoint* out = points.data() + used;
    do
    {
        const int step = std::min ({ stepSize, bottom - top, subPixels - (top & (subPixels - 1)) });
        *out++ = { top / subPixels, edge.xAt (top + (step >> 1), limit), edge.direction * step };
        top += step;
    } while (top < bottom);
    used = (size_t) (out - points.data());
}

template <class PixelType>
void ScopeTraceRasteriser::fillRows (const juce::Image::BitmapData& dest, juce::PixelARGB colour)
{
    // Shallow edges' points run down the rows, so one cursor per edge gathers a row without a full
    // sort; steep edges are evaluated in the row itself.
    size_t cursor[4], end[4];
    int firstRow = std::numeric_limits<int>::max(), lastRow = -1;
    for (int e = 0; e < 4; ++e)
    {
        cursor[e] = e == 0 ? 0 : edgeEnd[e - 1];
        end[e] = edgeEnd[e];
        if (! edges[e].isEmpty())
        {
            firstRow = std::min (firstRow, edges[e].firstRow());
            lastRow = std::max (lastRow, edges[e].lastRow());
        }
    }

    if (row.size() < used + 4)
        row.resize (used + 4);
    const auto generalRow = [&] (int y) { fillGeneralRow<PixelType> (dest, colour, y, cursor, end); };

    // Rows crossed only by the two long sides, both steep and covering the whole row: the bulk of a
    // trace of short, steep segments. Each is one span between the sides' crossings at the row's centre.
    int fastFirst = 0, fastLast = -1;
    const Edge &sideA = edges[1], &sideB = edges[3];
    if (sideA.isSteep() && sideB.isSteep() && ! sideA.isEmpty() && ! sideB.isEmpty())
    {
        fastFirst = (std::max (sideA.top, sideB.top) + subPixels - 1) / subPixels;
        fastLast = std::min (sideA.bottom, sideB.bottom) / subPixels - 1;
        for (const int e : { 0, 2 })
            if (! edges[e].isEmpty())
            {
                // The butt ends sit at the ends of the long sides: trim the interior away from them.
                if (edges[e].firstRow() <= fastFirst + (fastLast - fastFirst) / 2)
                    fastFirst = std::max (fastFirst, edges[e].lastRow() + 1);
                else
                    fastLast = std::min (fastLast, edges[e].firstRow() - 1);
            }
    }

    fastFirst = std::max (fastFirst, firstRow);
    fastLast = std::min (fastLast, lastRow);
    if (fastFirst > fastLast)
        fastFirst = lastRow + 1, fastLast = lastRow;

    for (int y = firstRow; y < fastFirst; ++y)
        generalRow (y);

    for (int y = fastFirst; y <= fastLast; ++y)
    {
        const int centre = y * subPixels + subPixels / 2;
        const int xa = sideA.xAt (centre, widthLimit), xb = sideB.xAt (centre, widthLimit);
        if (xa != xb)
        {
            const RowWriter<PixelType> out { reinterpret_cast<PixelType*> (dest.getLinePointer (y)), dest.pixelStride, colour };
            out.span (std::min (xa, xb), std::max (xa, xb), 255);
        }
    }

    for (int y = fastLast + 1; y <= lastRow; ++y)
        generalRow (y);
}

template <class PixelType>
void ScopeTraceRasteriser::fillGeneralRow (const juce::Image::BitmapData& dest, juce::PixelARGB colour, int y,
                                           size_t (&cursor)[4], const size_t (&end)[4])
{
    EdgePoint* items = row.data();
    int n = 0;
    for (int e = 0; e < 4; ++e)
    {
        const auto& edge = edges[e];
        if (edge.isSteep())
        {
            if (! edge.isEmpty() && y >= edge.firstRow() && y <= edge.lastRow())
                items[n++] = edge.pointInRow (y, widthLimit);
        }
        else
        {
            for (; cursor[e] < end[e] && points[cursor[e]].row == y; ++cursor[e])
                items[n++] = points[cursor[e]];
        }
    }
    if (n < 2)
        return; // a lone point merges to level 0: nothing to draw

    const RowWriter<PixelType> out { reinterpret_cast<PixelType*> (dest.getLinePointer (y)), dest.pixelStride, colour };

    if (n == 2)
    {
        // The usual row of a steep line: one span between its two long edges.
        int x0 = items[0].x, x1 = items[1].x, level = items[0].level;
        if (x0 > x1)
        {
            std::swap (x0, x1);
            level = items[1].level;
        }
        if (x0 != x1)
            out.span (x0, x1, std::min (std::abs (level), 255));
        return;
    }

    // Insertion sort by x: a row holds a handful of points.
    for (int i = 1; i < n; ++i)
    {
        const auto item = items[i];
        int j = i;
        for (; j > 0 && items[j - 1].x > item.x; --j)
            items[j] = items[j - 1];
        items[j] = item;
    }

    // Winding sums to coverage levels; points at the same x merge; non-zero winding caps at 255.
    int merged = 0, level = 0;
    for (int i = 0; i < n;)
    {
        const int x = items[i].x;
        while (i < n && items[i].x == x)
            level += items[i++].level;
        const int corrected = std::abs (level);
        items[merged++] = { y, x, corrected >= subPixels ? 255 : corrected };
    }
    if (merged < 2)
        return;
    items[merged - 1].level = 0;

    int x = items[0].x;
    int accumulator = 0;
    for (int k = 0; k + 1 < merged; ++k)
    {
        const int segLevel = items[k].level;
        const int endX = items[k + 1].x;
        const int endOfRun = endX / subPixels;

        if (endOfRun == x / subPixels)
        {
            accumulator += (endX - x) * segLevel;
        }
        else
        {
            accumulator += (subPixels - (x & (subPixels - 1))) * segLevel;
            accumulator /= subPixels;
            x /= subPixels;
            if (accumulator > 0)
                out.pixel (x, accumulator);

            if (segLevel > 0)
            {
                ++x;
                if (endOfRun > x)
                    out.run (x, endOfRun - x, segLevel);
            }
            accumulator = (endX & (subPixels - 1)) * segLevel;
        }
        x = endX;
    }

    accumulator /= subPixels;
    if (accumulator > 0)
        out.pixel (x / subPixels, accumulator);
}
