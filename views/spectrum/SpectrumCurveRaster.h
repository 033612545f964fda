#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <juce_graphics/juce_graphics.h>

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
};

// The line through the drawn columns, one vertex per column from plot.x0; columns below
// columnValidLimit are bridged.
void columnVertices (const std::vector<float>& levels, const SpectrumPlotMapping& plot, std::vector<Vertex>& vertices);

// Calls pixel (x, y, level) once for every pixel inside clip that a line of this width along the
// vertices (x increasing) touches; level is the covered part, 1..255.
template <typename PixelFn>
void strokeVertices (const std::vector<Vertex>& v, float width, juce::Rectangle<int> clip, PixelFn&& pixel)
{
    const int n = (int) v.size();
    if (n == 0 || clip.isEmpty())
        return;
    const float reach = width * 0.5f + 0.5f; // a pixel whose centre is this far off the line is untouched
    const float reach2 = reach * reach;
    const int firstX = std::max (clip.getX(), (int) std::floor (v.front().x - reach));
    const int lastX = std::min (clip.getRight() - 1, (int) std::ceil (v.back().x + reach));
    const int segments = std::max (n - 1, 1); // a single vertex is a dot
    int seg = 0;

    struct Near
    {
        float ax, ay, dx, dy, inverseLength2;
    };
    constexpr int maxNear = 8;
    Near near[maxNear];

    for (int px = firstX; px <= lastX; ++px)
    {
        const float cx = (float) px + 0.5f;
        const float left = cx - reach, right = cx + reach;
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
            const float dx = b.x - a.x, dy = b.y - a.y;
            const float length2 = dx * dx + dy * dy;
            near[count++] = { a.x, a.y, dx, dy, length2 > 0.0f ? 1.0f / length2 : 0.0f };
            // The segment's extent within reach of this column.
            auto yAt = [&] (float x) { return dx > 0.0f ? a.y + dy * (std::clamp (x, a.x, b.x) - a.x) / dx : a.y; };
            const float y0 = yAt (left), y1 = yAt (right);
            lo = std::min ({ lo, y0, y1 });
            hi = std::max ({ hi, y0, y1 });
        }
        if (count == 0)
            continue;

        const int top = std::max (clip.getY(), (int) std::ceil (lo - reach - 0.5f));
        const int bottom = std::min (clip.getBottom() - 1, (int) std::floor (hi + reach - 0.5f));
        for (int py = top; py <= bottom; ++py)
        {
            const float cy = (float) py + 0.5f;
            float best = reach2;
            for (int k = 0; k < count; ++k)
            {
                const auto& s = near[k];
                const float rx = cx - s.ax, ry = cy - s.ay;
                const float t = std::clamp ((rx * s.dx + ry * s.dy) * s.inverseLength2, 0.0f, 1.0f);
                const float ex = rx - t * s.dx, ey = ry - t * s.dy;
                best = std::min (best, ex * ex + ey * ey);
            }
            if (best >= reach2)
                continue;
            const float covered = std::min (reach - std::sqrt (best), 1.0f);
            const int level = (int) (covered * 255.0f + 0.5f);
            if (level > 0)
                pixel (px, py, level);
        }
    }
}

// The part (0..1) of pixel row `row` that lies below (at greater y than) the straight line from yLeft at
// the pixel's left edge to yRight at its right edge.
float coverageBelow (float yLeft, float yRight, int row) noexcept;
} // namespace SpectrumCurveRaster
