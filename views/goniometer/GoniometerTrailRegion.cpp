/*
 * Keeps a ring of the bounding boxes of the dots stamped in each of the last 128 paints, together
 * with the fade length each paint began with. beginPaint moves to the next slot and clears it,
 * addDot grows that slot's box, and area unions the boxes still young enough to hold alpha under
 * the slowest remembered fade.
 */
#include "views/goniometer/GoniometerTrailRegion.h"

#include <algorithm>
#include <climits>
#include <cmath>

void GoniometerTrailRegion::reset() noexcept
{
    std::fill (std::begin (boxes), std::end (boxes), Box {});
    std::fill (std::begin (vanish), std::end (vanish), 0);
}

void GoniometerTrailRegion::beginPaint (int paintsToVanish) noexcept
{
    current = (current + 1) % history;
    boxes[current] = Box {};
    vanish[current] = paintsToVanish;
}

void GoniometerTrailRegion::addDot (float x, float y, float extent) noexcept
{
    if (! std::isfinite (x) || ! std::isfinite (y) || std::abs (x) > 1.0e6f || std::abs (y) > 1.0e6f)
        return;

    // This leaves one spare pixel each way past the dot's reach. Worked: x = 10.3 with extent 0.75
    // gives columns 8 .. 13.
    const int x0 = (int) std::floor (x - extent) - 1, x1 = (int) std::ceil (x + extent) + 1;
    const int y0 = (int) std::floor (y - extent) - 1, y1 = (int) std::ceil (y + extent) + 1;
    auto& b = boxes[current];
    if (b.x0 > b.x1)
    {
        b = { x0, y0, x1, y1 };
        return;
    }
    b = { std::min (b.x0, x0), std::min (b.y0, y0), std::max (b.x1, x1), std::max (b.y1, y1) };
}

juce::Rectangle<int> GoniometerTrailRegion::area (juce::Rectangle<int> whole) const noexcept
{
    // The slowest fade among the remembered paints decides how far back a box can still show.
    const int paintsToVanish = *std::max_element (std::begin (vanish), std::end (vanish));
    if (paintsToVanish >= history)
        return whole;

    Box u;
    // These are the current paint plus paintsToVanish earlier ones; anything older has faded to 0.
    for (int i = 0; i <= paintsToVanish; ++i)
    {
        const auto& b = boxes[(current - i + history) % history];
        if (b.x0 > b.x1)
            continue;
        u = u.x0 > u.x1 ? b : Box { std::min (u.x0, b.x0), std::min (u.y0, b.y0), std::max (u.x1, b.x1), std::max (u.y1, b.y1) };
    }
    if (u.x0 > u.x1)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (u.x0, u.y0, u.x1, u.y1).getIntersection (whole);
}

int GoniometerTrailRegion::paintsToVanish (float fadeFactor) noexcept
{
    const int m = (int) (fadeFactor * 255.0f);
    // Factors that give m = 255 never lose alpha, since 255 x 256 >> 8 stays 255.
    if (m + 1 >= 256)
        return INT_MAX;

    int alpha = 255, paints = 0;
    while (alpha > 0)
    {
        alpha = (alpha * (std::max (m, -1) + 1)) >> 8;
        ++paints;
    }
    return paints;
}
