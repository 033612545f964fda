#pragma once

// Per-angle level histogram of the goniometer's "Polar Level" mode. Message thread; no allocation.
//
// A sample pair (l, r) sits on the mid/side plane at X = (r + l) x 0.70711 (mid) and
// Y = (r - l) x 0.70711 (side). Its angle atan2 (Y, X) maps to one of 180 bins of 2 degrees:
// bin 90 is in phase (X > 0, Y = 0); the anti-phase direction (angle pi) clamps into bin 179.
// "gonioDetect" choices.
enum class GonioDetection
{
    Peak = 0,
    Rms = 1,
    Envelope = 2
};

namespace PolarHistogram
{
    inline constexpr int numBins = 180;

    inline float midOf (float l, float r) noexcept { return (r + l) * 0.70711f; }
    inline float sideOf (float l, float r) noexcept { return (r - l) * 0.70711f; }

    // Bin of the direction (mid x, side y).
    int binOf (float x, float y) noexcept;

    // Per-frame bin decay: 0.6 at persistence 0, 0.97 at 1.
    float decayFactor (float persistence) noexcept;

    // One display frame: decays every bin, then folds in the window's pairs scaled by gain.
    // Pairs below 1e-6 in magnitude (and non-finite ones) are ignored. Peak and RMS hold the larger of the decayed bin and
    // the frame's level; Envelope rises half-way and falls 5 percent of the way per frame.
    // detection is the "gonioDetect" index (anything but RMS and Envelope detects peaks).
    void update (float* bins, const float* left, const float* right, int numSamples, float gain, float persistence,
                 int detection) noexcept;
} // namespace PolarHistogram
