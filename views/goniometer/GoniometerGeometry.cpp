#include "views/goniometer/GoniometerGeometry.h"

#include <algorithm>
#include <cmath>

GonioLayout goniometerLayout (float width, float height) noexcept
{
    const float pw = std::max (width - 16.0f, 0.0f);
    const float h0 = std::max (std::max (height - 16.0f, 0.0f) - 16.0f, 0.0f);
    const float bh = std::min (h0, 24.0f);
    const float by = 24.0f + h0 - bh;
    const float ph = (h0 - bh) - std::min (h0 - bh, 6.0f);
    return { { 8.0f, 24.0f, pw, ph }, { 8.0f, by, pw, bh } };
}

GonioDisc goniometerDisc (float x, float y, float w, float h) noexcept
{
    return { x + w * 0.5f, y + h * 0.5f, std::min (w, h) * 0.46f };
}

GonioPoint lissajousPoint (float l, float r, float norm, const GonioDisc& d) noexcept
{
    const float side = (r - l) * 0.70711f * norm;
    const float mid = (r + l) * 0.70711f * norm;
    return { d.cx + std::clamp (side, -1.0f, 1.0f) * d.radius, d.cy - std::clamp (mid, -1.0f, 1.0f) * d.radius };
}

bool polarSamplePoint (float l, float r, bool normalise, float norm, const GonioDisc& d, GonioPoint& out) noexcept
{
    const float mag = std::sqrt (l * l + r * r);
    if (mag < 1.0e-6f)
        return false;

    // The sine and cosine of the pair's mid/side angle, without working out the angle.
    const float side = (r - l) * 0.70711f, mid = (r + l) * 0.70711f;
    const float length = std::sqrt (side * side + mid * mid);
    const float u = normalise ? mag * norm : std::sqrt (std::min (mag, 1.0f));
    const float radius = d.radius * std::clamp (u, 0.0f, 1.0f) / length;
    out = { d.cx + side * radius, d.cy - mid * radius };
    return true;
}

float dotLevel (float magnitude, float norm) noexcept
{
    return std::clamp (magnitude * norm, 0.0f, 1.0f);
}

float trailFadeFactor (float persistence) noexcept
{
    return 0.7f + 0.27f * persistence;
}

CorrelationBarGeometry correlationBarGeometry (float x, float y, float w, float h, float correlation) noexcept
{
    CorrelationBarGeometry g {};
    g.valueBoxW = std::min (w, 56.0f);
    g.trackW = std::max (w - g.valueBoxW - 40.0f, 0.0f);
    g.trackX = x + 20.0f;
    g.centreY = y + std::max (h, 0.0f) / 2.0f;
    g.v = std::clamp (correlation, -1.0f, 1.0f);
    g.centreX = g.trackX + g.trackW / 2.0f;

    // The labels stand 3 px off the track's ends; the glow keeps 1 px clear of them.
    constexpr float labelGap = 3.0f, labelW = 15.0f, clearance = 1.0f;
    const float between = g.trackW + 2.0f * (labelGap - clearance);
    g.glowSize = std::min (13.0f, between);
    g.dotSize = std::min (7.0f, g.glowSize);
    const float travel = std::max (between - g.glowSize, 0.0f) / 2.0f;
    g.valueX = g.centreX + g.v * travel;

    const float h0 = std::max (h, 0.0f);
    g.minusLabel = { g.trackX - labelGap - labelW, y, labelW, h0 };
    g.plusLabel = { g.trackX + g.trackW + labelGap, y, labelW, h0 };
    if (w >= CorrelationBarGeometry::minLabelledWidth)
        return g;

    // Too narrow for the labels beside the readout (a small goniometer in the compact strip): the
    // readout keeps its text width at the right, the track and marker take what is left, and without
    // room for the marker only the readout stays.
    constexpr float edge = 2.0f, gapToText = 4.0f;
    g.hasLabels = false;
    g.minusLabel = g.plusLabel = {};
    g.valueBoxW = std::min (w, CorrelationBarGeometry::valueTextWidth);
    g.trackX = x + edge;
    g.trackW = std::max (w - g.valueBoxW - gapToText - edge, 0.0f);
    g.centreX = g.trackX + g.trackW / 2.0f;
    g.hasTrack = g.trackW >= CorrelationBarGeometry::minTrackWidth;
    g.glowSize = g.hasTrack ? std::min (13.0f, g.trackW) : 0.0f;
    g.dotSize = std::min (7.0f, g.glowSize);
    // No labels to keep clear of: the dot ends 1 px inside the track's end, as on a wide bar.
    g.valueX = g.centreX + g.v * std::max (g.trackW / 2.0f - g.dotSize / 2.0f - 1.0f, 0.0f);
    if (! g.hasTrack)
        g.trackW = 0.0f;
    return g;
}

float printedCorrelation (float v) noexcept
{
    const float r = std::round (v * 100.0f) / 100.0f;
    return r == 0.0f ? 0.0f : r; // -0.0 is zero: no sign, no warning
}

bool correlationIsNegative (float v) noexcept
{
    return printedCorrelation (v) < 0.0f;
}

juce::String correlationText (float v)
{
    const float r = printedCorrelation (v);
    return (r >= 0.0f ? "+" : "") + juce::String (r, 2);
}
