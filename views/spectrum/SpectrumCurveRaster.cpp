#include "views/spectrum/SpectrumCurveRaster.h"

namespace SpectrumCurveRaster
{
void columnVertices (const std::vector<float>& levels, const SpectrumPlotMapping& plot, std::vector<Vertex>& vertices)
{
    vertices.clear();
    for (size_t n = 0; n < levels.size(); ++n)
        if (levels[n] >= columnValidLimit)
            vertices.push_back ({ plot.x0 + (float) n, plot.dbToY (levels[n]) });
}

namespace
{
// Where a line on which the first coordinate runs free and the second is `fixed` stays within r of the
// segment a..b (unit direction u, length L): the hull of the band's part and the two end discs (a capsule
// is convex).
bool capsuleSpan (float a0, float a1, float b0, float b1, float u0, float u1, float length, float fixed, float r,
                  float& from, float& to) noexcept
{
    float lo = std::numeric_limits<float>::max(), hi = std::numeric_limits<float>::lowest();
    auto disc = [&] (float c0, float c1)
    {
        const float d = fixed - c1;
        if (std::abs (d) > r)
            return;
        const float half = std::sqrt (r * r - d * d);
        lo = std::min (lo, c0 - half);
        hi = std::max (hi, c0 + half);
    };
    disc (a0, a1);
    disc (b0, b1);
    // The band: |u x q| <= r and 0 <= u . q <= L, with q = (t - a0, fixed - a1).
    const float q1 = fixed - a1;
    if (u1 != 0.0f && u0 != 0.0f)
    {
        // u0 q1 - u1 (t - a0) within +-r
        float c0 = (u0 * q1 - r) / u1, c1 = (u0 * q1 + r) / u1;
        if (c0 > c1)
            std::swap (c0, c1);
        // u0 (t - a0) + u1 q1 within 0..L
        float d0 = -u1 * q1 / u0, d1 = (length - u1 * q1) / u0;
        if (d0 > d1)
            std::swap (d0, d1);
        const float s0 = std::max (c0, d0), s1 = std::min (c1, d1);
        if (s0 <= s1)
        {
            lo = std::min (lo, a0 + s0);
            hi = std::max (hi, a0 + s1);
        }
    }
    else if (u1 == 0.0f)
    {
        // Along the line: the band runs on it for the segment's length.
        if (std::abs (q1) <= r)
        {
            lo = std::min (lo, a0 + std::min (0.0f, length * u0));
            hi = std::max (hi, a0 + std::max (0.0f, length * u0));
        }
    }
    else
    {
        // Across the line: the band's width where the line meets the segment.
        const float along = u1 * q1;
        if (along >= 0.0f && along <= length)
        {
            const float half = r / std::abs (u1);
            lo = std::min (lo, a0 - half);
            hi = std::max (hi, a0 + half);
        }
    }
    if (lo > hi)
        return false;
    from = lo;
    to = hi;
    return true;
}
} // namespace

bool Capsule::acrossRow (float y, float r, float& from, float& to) const noexcept
{
    return capsuleSpan (ax, ay, bx, by, ux, uy, length, y, r, from, to);
}

bool Capsule::acrossColumn (float x, float r, float& from, float& to) const noexcept
{
    return capsuleSpan (ay, ax, by, bx, uy, ux, length, x, r, from, to);
}

float unionWithin (std::pair<float, float>* intervals, int count, float lo) noexcept
{
    const float hi = lo + 1.0f;
    std::sort (intervals, intervals + count);
    float total = 0.0f, end = lo;
    for (int i = 0; i < count; ++i)
    {
        const float a = std::max (intervals[i].first, end), b = std::min (intervals[i].second, hi);
        if (b > a)
        {
            total += b - a;
            end = b;
        }
    }
    return std::min (total, 1.0f);
}
} // namespace SpectrumCurveRaster
