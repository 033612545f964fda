#pragma once

#include <juce_graphics/juce_graphics.h>

// Pure view maths of the goniometer: card layout, where a sample pair lands in each dot mode, dot
// levels, the trail fade and the correlation bar. Units are pixels; sample values are after the gain.

// "gonioMode" choices.
enum class GonioMode
{
    Lissajous = 0,
    PolarSample = 1,
    PolarLevel = 2
};

struct GonioRect
{
    float x, y, w, h;
};

struct GonioLayout
{
    GonioRect plot, bar;
};

// Plot under the title, a bar of up to 24 px at the bottom, a gap of up to 6 px between them.
GonioLayout goniometerLayout (float width, float height) noexcept;

struct GonioPoint
{
    float x, y;
};

// Plot centre and radius (0.46 of the shorter side) of a w x h area whose top-left is (x, y).
struct GonioDisc
{
    float cx, cy, radius;
};
GonioDisc goniometerDisc (float x, float y, float w, float h) noexcept;

// Lissajous: side sideways, mid upwards, each clamped to the circle's square. norm is 1 unless normalising.
GonioPoint lissajousPoint (float l, float r, float norm, const GonioDisc& d) noexcept;

// Polar Sample: the pair's mid/side angle, radius sqrt-compressed (mag x norm when normalising).
// Returns false for pairs below 1e-6 in magnitude, which are not drawn.
bool polarSamplePoint (float l, float r, bool normalise, float norm, const GonioDisc& d, GonioPoint& out) noexcept;

// Colour level of a dot, 0..1. norm is 1 unless normalising.
float dotLevel (float magnitude, float norm) noexcept;

// Either sample beyond 0.999 after the gain: the dot is drawn in the warning colour.
inline bool isClipped (float l, float r) noexcept { return std::abs (l) > 0.999f || std::abs (r) > 0.999f; }

// Alpha multiplier applied to the trail once per paint: 0.7 at persistence 0, 0.97 at 1.
float trailFadeFactor (float persistence) noexcept;

// Horizontal positions of the correlation bar for a value v (clamped to -1..1). The marker travels
// only so far that its glow stays 1 px clear of the "-1" and "+1" labels at the track's ends. A bar
// narrower than minLabelledWidth drops the labels; one with no room for the marker beside the
// readout drops the track and marker too.
struct CorrelationBarGeometry
{
    static constexpr float minLabelledWidth = 96.0f; // labels, a track of 0 and the 56-px value box
    static constexpr float valueTextWidth = 40.0f;   // "+0.00" in the 12.5-px monospaced font, with slack
    static constexpr float minTrackWidth = 7.0f;     // the marker's dot

    bool hasLabels = true, hasTrack = true;
    float valueBoxW;  // text box at the right
    float trackX, trackW;
    float centreY;
    float centreX;    // track centre, correlation 0
    float valueX;     // marker position
    float v;          // clamped value
    float glowSize, dotSize; // marker diameters: 13 and 7, less when the labels stand closer
    juce::Rectangle<float> minusLabel, plusLabel; // "-1" and "+1"

    juce::Rectangle<float> glowBox() const noexcept
    {
        return { valueX - glowSize / 2.0f, centreY - glowSize / 2.0f, glowSize, glowSize };
    }
};
CorrelationBarGeometry correlationBarGeometry (float x, float y, float w, float h, float correlation) noexcept;

// The box the correlation's value is printed in, right-aligned, in the bar area (x, y, w, h) of geometry.
inline juce::Rectangle<float> correlationValueCell (juce::Rectangle<float> area, const CorrelationBarGeometry& geometry) noexcept
{
    return { area.getRight() - geometry.valueBoxW, area.getY(), geometry.valueBoxW, area.getHeight() };
}

// The correlation as printed: rounded to two decimals, a rounded zero without sign.
float printedCorrelation (float v) noexcept;
// The warning colour goes with a minus sign on screen, never with "+0.00".
bool correlationIsNegative (float v) noexcept;
// "+0.87", "-0.35", "+0.00": a plus sign unless the printed value is negative, two decimals.
juce::String correlationText (float v);
