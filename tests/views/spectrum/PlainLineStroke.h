#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "views/spectrum/SpectrumCurveRaster.h"

// The line rasteriser in its plain form: every pixel of a column's span is tested against every segment
// near the column. The view's own rasteriser must give exactly the same pixels and levels.
namespace PlainLineStroke
{
using SpectrumCurveRaster::Capsule;
using SpectrumCurveRaster::Vertex;
using SpectrumCurveRaster::unionWithin;

template <typename PixelFn>
void strokeVertices (const std::vector<Vertex>& v, float width, juce::Rectangle<int> clip, PixelFn&& pixel)
{
    const int n = (int) v.size();
    if (n == 0 || clip.isEmpty())
        return;
    const float r = width * 0.5f;
    const float reach = r + 0.5f; // a pixel whose centre is this far off the line is untouched
    const int firstX = std::max (clip.getX(), (int) std::floor (v.front().x - reach));
    const int lastX = std::min (clip.getRight() - 1, (int) std::ceil (v.back().x + reach));
    const int segments = std::max (n - 1, 1); // a single vertex is a dot
    int seg = 0;

    constexpr int maxNear = 8;
    Capsule near[maxNear] = { Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}),
                              Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}) };
    std::pair<float, float> rows[maxNear], columns[maxNear];
    // A segment meets several neighbouring columns: its capsule is worked out once, for the first.
    Capsule built[maxNear] = { Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}),
                               Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}), Capsule ({}, {}) };
    int builtFor[maxNear] = { -1, -1, -1, -1, -1, -1, -1, -1 };

    for (int px = firstX; px <= lastX; ++px)
    {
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
            near[count++] = built[s % maxNear];
            // The segment's extent within reach of this column.
            const float dx = b.x - a.x, dy = b.y - a.y;
            auto yAt = [&] (float x) { return dx > 0.0f ? a.y + dy * (std::clamp (x, a.x, b.x) - a.x) / dx : a.y; };
            const float y0 = yAt (left), y1 = yAt (right);
            lo = std::min ({ lo, y0, y1 });
            hi = std::max ({ hi, y0, y1 });
        }
        if (count == 0)
            continue;

        const int top = std::max (clip.getY(), (int) std::floor (lo - r));
        const int bottom = std::min (clip.getBottom() - 1, (int) std::floor (hi + r));
        for (int py = top; py <= bottom; ++py)
        {
            const float cy = (float) py + 0.5f;
            // Distance to the line first: most pixels are plainly off it, or near one straight stretch of it,
            // where the distance alone gives the covered part.
            float best = reach * reach;
            int within = 0;
            float minDot = 1.0f, firstUx = 0.0f, firstUy = 0.0f;
            for (int k = 0; k < count; ++k)
            {
                const auto& c = near[k];
                const float rx = cx - c.ax, ry = cy - c.ay;
                const float t = std::clamp (rx * c.ux + ry * c.uy, 0.0f, c.length);
                const float ex = rx - t * c.ux, ey = ry - t * c.uy;
                const float d2 = ex * ex + ey * ey;
                if (d2 >= reach * reach)
                    continue;
                best = std::min (best, d2);
                if (within++ == 0)
                {
                    firstUx = c.ux;
                    firstUy = c.uy;
                }
                else
                {
                    minDot = std::min (minDot, c.ux * firstUx + c.uy * firstUy);
                }
            }
            if (within == 0)
                continue;
            float covered;
            if (within == 1 || minDot > 0.9f)
            {
                covered = std::min (reach - std::sqrt (best), 1.0f);
            }
            else
            {
                // Parts of the line that meet at an angle, as the flanks of a narrow peak.
                int numRows = 0, numColumns = 0;
                for (int k = 0; k < count; ++k)
                {
                    float from, to;
                    if (near[k].steep)
                    {
                        if (near[k].acrossRow (cy, r, from, to) && to > (float) px && from < (float) px + 1.0f)
                            rows[numRows++] = { from, to };
                    }
                    else if (near[k].acrossColumn (cx, r, from, to) && to > (float) py && from < (float) py + 1.0f)
                    {
                        columns[numColumns++] = { from, to };
                    }
                }
                const float across = unionWithin (rows, numRows, (float) px);
                const float down = unionWithin (columns, numColumns, (float) py);
                covered = across + down - across * down;
            }
            const int level = (int) (covered * 255.0f + 0.5f);
            if (level > 0)
                pixel (px, py, std::min (level, 255));
        }
    }
}
} // namespace PlainLineStroke
