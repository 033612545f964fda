#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "views/spectrum/FourLanes.h"
#include "views/spectrum/SpectrumPlotMapping.h"

// Anti-aliased coverage of the spectrum's lines and of the area under the curve, worked out per pixel
// column. Every vertex of these lines sits on its own pixel column, so a column meets at most a few
// segments: this is far cheaper than stroking a path with thousands of round joints and filling the
// resulting outline through an edge table, and it gives the same shape (a round-jointed, round-capped
// line of the given width; the exact area under the line).
namespace SpectrumCurveRaster
{
struct Vertex
{
    float x, y;
    bool operator== (const Vertex& o) const noexcept { return x == o.x && y == o.y; }
};

// The line through the drawn columns, one vertex per column from plot.x0; columns below
// columnValidLimit are bridged.
void columnVertices (const std::vector<float>& levels, const SpectrumPlotMapping& plot, std::vector<Vertex>& vertices);

// A segment of the line with its round ends (a capsule), for coverage tests.
struct Capsule
{
    float ax, ay, bx, by, ux, uy, length; // ends, unit direction, length
    bool steep;                           // more vertical than horizontal: measured across pixel rows

    Capsule (Vertex a, Vertex b) noexcept : ax (a.x), ay (a.y), bx (b.x), by (b.y)
    {
        const float dx = b.x - a.x, dy = b.y - a.y;
        length = std::sqrt (dx * dx + dy * dy);
        ux = length > 0.0f ? dx / length : 1.0f;
        uy = length > 0.0f ? dy / length : 0.0f;
        steep = std::abs (dy) > std::abs (dx) || length <= 0.0f;
    }

    // Where the horizontal line at y (or the vertical line at x) runs inside the capsule of radius r;
    // false when it misses.
    bool acrossRow (float y, float r, float& from, float& to) const noexcept;
    bool acrossColumn (float x, float r, float& from, float& to) const noexcept;
};

// Length of the union of the intervals clipped to lo..lo + 1; sorts them.
float unionWithin (std::pair<float, float>* intervals, int count, float lo) noexcept;

// The pixels a stroke may touch (any rectangle type with the framework's getters converts).
struct PixelArea
{
    int x = 0, y = 0, width = 0, height = 0;

    PixelArea() = default;
    PixelArea (int x0, int y0, int w, int h) noexcept : x (x0), y (y0), width (w), height (h) {}
    template <typename Rectangle>
    PixelArea (const Rectangle& r) noexcept : PixelArea (r.getX(), r.getY(), r.getWidth(), r.getHeight())
    {
    }

    bool isEmpty() const noexcept { return width <= 0 || height <= 0; }
    int getX() const noexcept { return x; }
    int getY() const noexcept { return y; }
    int getRight() const noexcept { return x + width; }
    int getBottom() const noexcept { return y + height; }
};

// The coverage of a round-jointed, round-capped line of this width along the vertices (x increasing),
// column by column inside clip: column (x, y, levels, rows) gets the covered part (0..255, 0: untouched)
// of rows y.. y + rows - 1 of pixel column x, a column in one or more calls of at most maxRun rows, rows
// increasing. Near one straight stretch of the line the covered part follows from the distance to it; where
// parts of the line meet at an angle it is measured along the pixel's centre row for the steep segments and
// along its centre column for the others, each as the union of what the segments cover there, the two
// combined as overlapping bands: the two flanks of a narrow peak that each cover part of a pixel cover it
// together.
constexpr int maxRun = 64;

inline namespace ORVANTA_KERNEL_PATH
{
// strokeColumns one column at a time, columns asked left to right (each at most once), so that a caller can
// lay each column over what it has just written there.
class LineStroker
{
public:
    LineStroker (const std::vector<Vertex>& vertices, float width, PixelArea clipArea) noexcept
        : v (vertices), n ((int) vertices.size()), clip (clipArea), r (width * 0.5f), reach (r + 0.5f)
    {
        if (n == 0 || clip.isEmpty())
            return;
        firstX = std::max (clip.getX(), (int) std::floor (v.front().x - reach));
        lastX = std::min (clip.getRight() - 1, (int) std::ceil (v.back().x + reach));
        segments = std::max (n - 1, 1); // a single vertex is a dot
    }

    int firstColumn() const noexcept { return firstX; }
    int lastColumn() const noexcept { return lastX; }

    template <typename ColumnFn>
    void column (int px, ColumnFn&& fn)
    {
        if (px < firstX || px > lastX)
            return;
        const float cx = (float) px + 0.5f;
        const float left = (float) px - r, right = (float) px + 1.0f + r;
        while (seg + 1 < segments && v[(size_t) seg + 1].x < left)
            ++seg;

        int count = 0;
        float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
        for (int s = seg; s < segments && count < maxNear; ++s)
        {
            const auto& a = v[(size_t) s];
            const auto& b = v[(size_t) std::min (s + 1, n - 1)];
            if (a.x > right)
                break;
            if (b.x < left)
                continue;
            if (builtFor[s % maxNear] != s)
            {
                built[s % maxNear] = Capsule (a, b);
                builtFor[s % maxNear] = s;
            }
            near[count++] = &built[s % maxNear];
            // The segment's extent within reach of this column.
            const float dx = b.x - a.x, dy = b.y - a.y;
            // Neighbouring columns are one apart, where dividing by dx changes nothing.
            auto yAt = [&] (float x)
            {
                if (dx == 1.0f)
                    return a.y + dy * (std::clamp (x, a.x, b.x) - a.x);
                return dx > 0.0f ? a.y + dy * (std::clamp (x, a.x, b.x) - a.x) / dx : a.y;
            };
            const float y0 = yAt (left), y1 = yAt (right);
            lo = std::min ({ lo, y0, y1 });
            hi = std::max ({ hi, y0, y1 });
        }
        if (count == 0)
            return;

        bool downKnown = false;
        const int top = std::max (clip.getY(), (int) std::floor (lo - r));
        const int bottom = std::min (clip.getBottom() - 1, (int) std::floor (hi + r));
        const float reach2 = reach * reach;
        int runTop = top, run = 0;
        using namespace FourLanes;
        // Four rows at a time: the distance to each segment and which segments come within reach, lane by
        // lane the same arithmetic in the same order as one row at a time.
        for (int groupTop = top; groupTop <= bottom; groupTop += 4)
        {
            if (run == maxRun)
            {
                fn (px, runTop, (const std::uint8_t*) levels, run);
                runTop = groupTop;
                run = 0;
            }
            const Floats cy4 = toFloats (splat (groupTop) + zeroToThree()) + splat (0.5f);
            const Floats reach4 = splat (reach2), zero = splat (0.0f);
            Floats best4 = reach4, minDot4 = splat (1.0f), firstUx4 = zero, firstUy4 = zero;
            Ints within4 = splat (0);
            for (int k = 0; k < count; ++k)
            {
                const auto& c = *near[k];
                const Floats rx = splat (cx - c.ax), ry = cy4 - splat (c.ay);
                const Floats ux = splat (c.ux), uy = splat (c.uy), length = splat (c.length);
                const Floats along = rx * ux + ry * uy;
                // std::clamp (along, 0, length)
                const Floats t = select (less (along, zero), zero, select (less (length, along), length, along));
                const Floats ex = rx - t * ux, ey = ry - t * uy;
                const Floats d2 = ex * ex + ey * ey;
                const Ints in = notGreaterOrEqual (d2, reach4);
                if (! any (in))
                    continue;
                best4 = select (in, min (d2, best4), best4);
                const Ints none = equal (within4, splat (0));
                const Floats dot = ux * firstUx4 + uy * firstUy4;
                minDot4 = select (andNot (none, in), min (dot, minDot4), minDot4);
                const Ints firstIn = in & none;
                firstUx4 = select (firstIn, ux, firstUx4);
                firstUy4 = select (firstIn, uy, firstUy4);
                within4 = within4 - in; // the mask is -1 where in
            }
            // The level near one straight stretch, for all four (std::min (x, 1) as min (1, x) keeps its NaN).
            const Floats near4 = min (splat (1.0f), splat (reach) - sqrt (best4));
            float minDot[4];
            std::int32_t within[4], straight[4];
            store (minDot, minDot4);
            store (within, within4);
            store (straight, truncate (near4 * splat (255.0f) + splat (0.5f)));
            const int rowsHere = std::min (4, bottom + 1 - groupTop);
            for (int lane = 0; lane < rowsHere; ++lane)
            {
                const int py = groupTop + lane;
                levels[run++] = 0;
                if (within[lane] == 0)
                    continue;
                int level;
                if (within[lane] == 1 || minDot[lane] > 0.9f)
                {
                    level = straight[lane];
                }
                else
                {
                    const float cy = (float) py + 0.5f;
                    // Parts of the line that meet at an angle, as the flanks of a narrow peak. Where the
                    // column's centre line runs inside each flat segment is the same for all its rows.
                    if (! downKnown)
                    {
                        for (int k = 0; k < count; ++k)
                            downHit[k] = ! near[k]->steep && near[k]->acrossColumn (cx, r, down[k].first, down[k].second);
                        downKnown = true;
                    }
                    int numRows = 0, numColumns = 0;
                    for (int k = 0; k < count; ++k)
                    {
                        float from, to;
                        if (near[k]->steep)
                        {
                            if (near[k]->acrossRow (cy, r, from, to) && to > (float) px && from < (float) px + 1.0f)
                                rows[numRows++] = { from, to };
                        }
                        else if (downHit[k] && down[k].second > (float) py && down[k].first < (float) py + 1.0f)
                        {
                            columns[numColumns++] = down[k];
                        }
                    }
                    const float across = unionWithin (rows, numRows, (float) px);
                    const float downward = unionWithin (columns, numColumns, (float) py);
                    const float covered = across + downward - across * downward;
                    level = (int) (covered * 255.0f + 0.5f);
                }
                if (level > 0)
                    levels[run - 1] = (std::uint8_t) std::min (level, 255);
            }
        }
        if (run > 0)
            fn (px, runTop, (const std::uint8_t*) levels, run);
    }

private:
    static constexpr int maxNear = 8;
    const std::vector<Vertex>& v;
    const int n;
    const PixelArea clip;
    const float r, reach; // a pixel whose centre is reach off the line is untouched
    int firstX = 0, lastX = -1, segments = 0, seg = 0;
    // A segment meets several neighbouring columns: its capsule is worked out once, for the first.
    Capsule built[maxNear] = { Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}),
                               Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}) };
    int builtFor[maxNear] = { -1, -1, -1, -1, -1, -1, -1, -1 };
    const Capsule* near[maxNear] {};
    bool downHit[maxNear] {};
    std::pair<float, float> down[maxNear], rows[maxNear], columns[maxNear];
    std::uint8_t levels[maxRun] {};
};

template <typename ColumnFn>
void strokeColumns (const std::vector<Vertex>& v, float width, PixelArea clip, ColumnFn&& column)
{
    LineStroker stroker (v, width, clip);
    for (int px = stroker.firstColumn(); px <= stroker.lastColumn(); ++px)
        stroker.column (px, column);
}

// Calls pixel (x, y, level) once for every pixel inside clip that the line of strokeColumns covers (level
// 1..255), columns left to right, rows top to bottom.
template <typename PixelFn>
void strokeVertices (const std::vector<Vertex>& v, float width, PixelArea clip, PixelFn&& pixel)
{
    strokeColumns (v, width, clip,
                   [&] (int x, int y, const std::uint8_t* levels, int rows)
                   {
                       for (int i = 0; i < rows; ++i)
                           if (levels[i] > 0)
                               pixel (x, y + i, (int) levels[i]);
                   });
}
} // namespace ORVANTA_KERNEL_PATH

// The part (0..1) of pixel row `row` that lies below (at greater y than) the straight line from yLeft at
// the pixel's left edge to yRight at its right edge.
inline float coverageBelow (float yLeft, float yRight, int row) noexcept
{
    // The covered height in the row, u = row + 1 - y, clamped to 0..1 and averaged across the pixel;
    // the integral of clamp (u, 0, 1) du from 0 in closed form.
    auto clampedIntegral = [] (float u) { return u <= 0.0f ? 0.0f : (u >= 1.0f ? u - 0.5f : 0.5f * u * u); };
    const float u0 = (float) row + 1.0f - yLeft, u1 = (float) row + 1.0f - yRight;
    if (std::abs (u1 - u0) < 1.0e-4f)
        return std::clamp (0.5f * (u0 + u1), 0.0f, 1.0f);
    return std::clamp ((clampedIntegral (u1) - clampedIntegral (u0)) / (u1 - u0), 0.0f, 1.0f);
}
} // namespace SpectrumCurveRaster
