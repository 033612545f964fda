#pragma once

#include <juce_graphics/juce_graphics.h>

// Geometry of the level meter for a component of W x H px (floats throughout). The content area
// starts at (8, 30) inside the card; its sections are taken from the top (dial, lamp, PK, RMS and
// DYN rows) and from the bottom (loudness panel, gap, label row); the bars get the rest. A row left
// out for a short meter has height 0.
struct MeterLayout
{
    static constexpr float dialHeight = 98.0f, dialGap = 6.0f;
    static constexpr float loudnessHeight = 170.0f;
    // The loudness panel's title row and each of its M, S and I rows.
    static constexpr float loudnessHeaderHeight = 17.0f, loudnessRowHeight = 23.0f;
    static constexpr float vuMinContent = 420.0f, loudnessMinContent = 480.0f;
    static constexpr float labelRowHeight = 16.0f, labelGap = 4.0f;
    // Below this the DYN row, then the RMS row, are left out (height 0) to give the bars room.
    static constexpr float minBarHeight = 20.0f;

    float innerW = 0, contentH = 0;
    bool hasVu = false, hasLoudness = false;

    juce::Rectangle<float> dial;        // full inner width
    juce::Rectangle<float> labelColumn; // "PK", "RMS", "DYN"
    juce::Rectangle<float> scaleColumn; // dB numbers
    float midX = 38.0f, midW = 0;       // bars and loudness panel

    juce::Rectangle<float> lampRow, peakRow, rmsRow, dynRow; // middle column
    juce::Rectangle<float> barArea, labelRow, loudnessPanel;

    static MeterLayout compute (float width, float height) noexcept;
};

// The parts of the meter that change independently, in whole pixels: each holds everything the
// per-frame paint draws for its values (bars with their markers, clip lamps, the channel and mid/side
// readouts, the loudness rows and readouts under the panel's title, the VU needles). Empty when absent.
struct MeterRegions
{
    juce::Rectangle<int> bars, lamps, readouts, loudness, needles;
};
MeterRegions meterRegions (const MeterLayout& layout, float width) noexcept;

// The cell of a channel's readout (PK, RMS or DYN row) under its main bar, and of a mid or side
// readout, which keeps to its own narrow bar.
juce::Rectangle<float> channelReadoutCell (juce::Rectangle<float> bar, juce::Rectangle<float> row) noexcept;
juce::Rectangle<float> midSideReadoutCell (juce::Rectangle<float> bar, juce::Rectangle<float> row) noexcept;

// The VU dial: its drawing area inside the dial section, the needles' pivot and the scale's radius.
struct VuDial
{
    juce::Rectangle<float> area;
    juce::Point<float> pivot;
    float radius = 0.0f;
};
VuDial vuDial (const MeterLayout& layout) noexcept;
// The point at distance from the pivot at the angle of vu (see vuAngle).
juce::Point<float> vuDialPoint (const VuDial& dial, float distance, float vu) noexcept;
// The tip of a needle showing vu.
juce::Point<float> vuNeedleTip (const VuDial& dial, float vu) noexcept;

// y of level d (dBFS) in a bar rectangle: 0 dBFS at the top, -60 and below at the bottom.
float meterLevelToY (juce::Rectangle<float> bar, float db) noexcept;

// The five stereo bars (L, RMS, R, M, S), each spanning the full bar area; in a middle column too
// narrow for them at their smallest width, bars and gaps shrink together to fit it.
struct StereoBars
{
    juce::Rectangle<float> left, mean, right, mid, side;
};
StereoBars stereoBarRects (const MeterLayout& layout) noexcept;

// The single centred bar of the mono channel modes.
juce::Rectangle<float> monoBarRect (const MeterLayout& layout) noexcept;

// VU dial angle in radians (clockwise from straight up) of a reading in VU: -20 VU at -58 degrees,
// +3 VU at +58; readings outside rest at the ends.
float vuAngle (float vu) noexcept;

// Bounds of the loudness-target box; empty when the box is hidden (content under 480 px high).
juce::Rectangle<int> targetBoxBounds (float width, float height) noexcept;

// The "0K" label's box, centred on the K-scale's zero line at y, in the scale column.
juce::Rectangle<float> kLabelBox (juce::Rectangle<float> scaleColumn, float yK) noexcept;
// Whether the scale label centred on y (its text about 12 px tall) stays clear of the "0K" label.
bool scaleLabelClearOf (juce::Rectangle<float> kLabel, float y) noexcept;
// The ink of a scale label centred on y: 12 px tall across the scale column.
juce::Rectangle<float> scaleLabelBox (juce::Rectangle<float> scaleColumn, float y) noexcept;

// The dB ticks of the scale (0 down to -60) and which of them carry a label: a label is left out
// where it would touch the one above it or the "0K" label, which on a K-scale takes their place.
struct MeterScale
{
    static constexpr int numTicks = 8;
    static constexpr float ticks[numTicks] { 0.0f, -6.0f, -12.0f, -18.0f, -24.0f, -36.0f, -48.0f, -60.0f };
    float y[numTicks] {};
    bool labelled[numTicks] {};
    juce::Rectangle<float> kLabel; // empty without a K-scale
    float yK = 0.0f;
};
MeterScale meterScale (const MeterLayout& layout, float kOffset) noexcept;

// Loudness panel: a 17-px header, the rows M, S and I of 23 px, a separator, three readout rows.
struct LoudnessRowGeometry
{
    juce::Rectangle<float> label, bar, value;
};
juce::Rectangle<float> loudnessRowRect (const MeterLayout& layout, int index) noexcept;
LoudnessRowGeometry loudnessRowGeometry (juce::Rectangle<float> row) noexcept;
// The loudness panel's readout rows under the separator (TP/LRA, PLR/PSR, Mx/Sx): the half cell of
// row 0..2, left or right, and the part of it right of the label where the value stands.
juce::Rectangle<float> loudnessReadoutCell (const MeterLayout& layout, int row, bool right) noexcept;
juce::Rectangle<float> loudnessReadoutValue (juce::Rectangle<float> cell) noexcept;
// The label's part of a readout cell.
juce::Rectangle<float> loudnessReadoutLabel (juce::Rectangle<float> cell) noexcept;
// x of a target (LUFS) on a row bar of -36..0 LUFS, and the 2-px marker drawn there.
float loudnessTargetX (juce::Rectangle<float> bar, float targetLufs) noexcept;
juce::Rectangle<float> loudnessTargetMarker (juce::Rectangle<float> bar, float tx) noexcept;

// The box of the target's number on the "I" row: in the 10 px between its bar and the "S" row's bar,
// beside the marker at tx (right of it, or left when the bar's end is near), never across the marker
// that the rows above draw at the same x. Empty when it fits on neither side within the bar.
juce::Rectangle<float> targetNumberBox (juce::Rectangle<float> bar, float tx, float textWidth) noexcept;
