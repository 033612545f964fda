/*
 * Fills the four-cornered outline of a thick line straight into bitmap rows with anti-aliased
 * coverage. drawLine builds the quad and skips it if it misses the bitmap. addEdge turns each side
 * into points, each covering some 1/256-pixel sub-rows of one row, and edgeEnd marks where each
 * side stops. fillRows walks the rows, gathers each row's points and turns their winding into
 * blends through RowWriter. The buffers are reused members, so each drawLine must finish before
 * the next.
 */
#include "views/ScopeTraceRasteriser.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Must stay a power of two, as masks like x & (subPixels - 1) take the fraction within a pixel;
// addEdge scales by a literal 256 that has to match.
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
        // Levels below 255 scale the colour's alpha; 128 on an opaque colour gives about half
        // coverage.
        if (level >= 255)
            at (x)->blend (colour);
        else
            at (x)->blend (colour, (juce::uint32) level);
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
    // The far corners come from the reversed line, whose sides are swapped, so p[0..3] run round
    // the quad rather than crossing it.
    const auto reversed = line.reversed();
    const juce::Point<float> p[4] = { line.getPointAlongLine (0.0f, half), line.getPointAlongLine (0.0f, -half),
                                      reversed.getPointAlongLine (0.0f, half),
                                      reversed.getPointAlongLine (0.0f, -half) };

    const juce::Rectangle<int> clip (0, 0, dest.width, dest.height);
    if (! juce::Rectangle<float>::findAreaContainingPoints (p, 4).getSmallestIntegerContainer().intersects (clip))
        return;

    used = 0;
    for (int i = 0; i < 4; ++i)
    {
        const auto& a = p[i];
        const auto& b = p[(i + 1) & 3];
        addEdge (a.x, a.y, b.x, b.y, dest.width * subPixels, dest.height * subPixels);
        edgeEnd[i] = used;
    }
    if (used == 0)
        return;

    if (dest.pixelFormat == juce::Image::RGB)
        fillRows<juce::PixelRGB> (dest, colour);
    else if (dest.pixelFormat == juce::Image::ARGB)
        fillRows<juce::PixelARGB> (dest, colour);
}

void ScopeTraceRasteriser::addEdge (float x1, float y1, float x2, float y2, int widthLimit, int heightLimit)
{
    // Heights are in 1/256 pixels; a side whose ends round to the same sub-row adds no winding and
    // is skipped.
    int top = juce::roundToInt (y1 * 256.0f);
    int bottom = juce::roundToInt (y2 * 256.0f);
    if (top == bottom)
        return;

    const int startY = top;
    // Downward sides count -1 per sub-row and upward ones +1; a side from y 1.0 to 3.0 gives top
    // 256, bottom 768, direction -1.
    int direction = -1;
    if (top > bottom)
    {
        std::swap (top, bottom);
        direction = 1;
    }
    top = std::max (top, 0);
    bottom = std::min (bottom, heightLimit);
    if (top >= bottom)
        return;

    // Same precision as the renderer: the slope is a float quotient, the stepping runs in double.
    const double startX = 256.0f * x1;
    const double multiplier = (x2 - x1) / (y2 - y1);
    // Flatter sides, more x per y, take shorter steps: a slope of 3 gives 256 / 4 = 64 sub-rows
    // per step, a steep side whole rows.
    const int stepSize = juce::jlimit (1, subPixels, subPixels / (1 + (int) std::abs (multiplier)));

    // At most one point per step and one more per row crossed.
    const size_t needed = used + (size_t) ((bottom - top) / stepSize + (bottom - top) / subPixels + 2);
    if (points.size() < needed)
        points.resize (needed + needed / 2);

    EdgePoint* out = points.data() + used;
    do
    {
        // A step also stops at the side's end or the next row: top 500 is 244 into row 1, so the
        // step is 12 and the next starts row 2 at 512.
        const int step = std::min ({ stepSize, bottom - top, subPixels - (top & (subPixels - 1)) });
        // x is taken at the step's middle, measured from the unclipped start, and clamped into the
        // bitmap.
        const int x = juce::jlimit (0, widthLimit - 1, juce::roundToInt (startX + multiplier * ((top + (step >> 1)) - startY)));
        *out++ = { top / subPixels, x, direction * step };
        top += step;
    } while (top < bottom);
    used = (size_t) (out - points.data());
}

template <class PixelType>
void ScopeTraceRasteriser::fillRows (const juce::Image::BitmapData& dest, juce::PixelARGB colour)
{
    // Each edge's points run down the rows, so one cursor per edge gathers a row without a full sort.
    size_t cursor[4], end[4];
    int firstRow = std::numeric_limits<int>::max(), lastRow = -1;
    for (int e = 0; e < 4; ++e)
    {
        cursor[e] = e == 0 ? 0 : edgeEnd[e - 1];
        end[e] = edgeEnd[e];
        if (cursor[e] < end[e])
        {
            firstRow = std::min (firstRow, points[cursor[e]].row);
            lastRow = std::max (lastRow, points[end[e] - 1].row);
        }
    }

    if (row.size() < used)
        row.resize (used);
    EdgePoint* items = row.data();

    for (int y = firstRow; y <= lastRow; ++y)
    {
        int n = 0;
        for (int e = 0; e < 4; ++e)
            for (; cursor[e] < end[e] && points[cursor[e]].row == y; ++cursor[e])
                items[n++] = points[cursor[e]];
        if (n < 2)
            continue; // a lone point merges to level 0: nothing to draw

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
            if (x0 == x1)
                continue;
            // With x0 300, x1 900 and level 256: pixel 1 gets 212 * 255 / 256 = 211, pixel 2 a
            // full run, pixel 3 gets 132 * 255 / 256 = 131.
            level = std::min (std::abs (level), 255);
            const int first = x0 / subPixels, last = x1 / subPixels;
            if (first == last)
            {
                if (const int a = (x1 - x0) * level / subPixels; a > 0)
                    out.pixel (first, a);
                continue;
            }
            if (const int a = (subPixels - (x0 & (subPixels - 1))) * level / subPixels; a > 0)
                out.pixel (first, a);
            if (last > first + 1)
                out.run (first + 1, last - first - 1, level);
            if (const int a = (x1 & (subPixels - 1)) * level / subPixels; a > 0)
                out.pixel (last, a);
            continue;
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
            // A summed winding of 256 or more means every sub-row is covered and becomes 255.
            items[merged++] = { y, x, corrected >= subPixels ? 255 : corrected };
        }
        if (merged < 2)
            continue;
        // The last point only closes the final span, so it carries no coverage.
        items[merged - 1].level = 0;

        int x = items[0].x;
        int accumulator = 0;
        // accumulator holds width times level for the pixel being built; when a span reaches a new
        // pixel it is flushed, and whole pixels inside the span go out as one run.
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

                // A zero-level span between two parts of the outline writes no run.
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
}
