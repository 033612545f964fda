#pragma once

// Level maths of the level meter: conversions, per-frame ballistics and derived readouts.
// Every rate is per display frame (one update()), never scaled by the time between frames.

inline constexpr float meterFloorDb = -60.0f;    // levels and the bar geometry
inline constexpr float loudnessFloorDb = -100.0f; // true peak and "nothing measured" loudness
inline constexpr float noRatioDb = -1000.0f;     // PLR / PSR without a value

// 20 log10(x) in float, raised to floorDb; x <= 0 gives floorDb. Not limited above 0 dBFS.
float meterLevelDb (float linear, float floorDb = meterFloorDb) noexcept;

// Ballistic constants for "meterSpeed" s (0 fast .. 1 slow), each linear in s.
struct MeterBallistics
{
    float a1; // meanRmsDb smoothing (rise and fall)
    float f1; // meanRmsHoldDb fall, dB per frame
    float f2; // peakHoldDb fall, dB per frame
    float a2; // displayRmsDb smoothing while rising
    float a3; // displayRmsDb smoothing while falling or equal
    float a4; // slowRmsDb smoothing (rise and fall)
};
MeterBallistics meterBallistics (float speed) noexcept;

inline constexpr float fallingPeakFallDb = 0.4f; // per frame
inline constexpr float clipSetLevelDb = -0.1f;   // a peak at or above this lights the lamp
inline constexpr float clipLampFall = 0.012f;    // per frame: out on the 84th frame

// A held value falls by fallDb per frame with no wait; a higher fresh value replaces it at once.
inline float fallingHold (float held, float fresh, float fallDb) noexcept
{
    const float fallen = held - fallDb;
    return fallen > fresh ? fallen : fresh;
}

// One-pole glide of current towards target.
inline float glide (float current, float target, float coeff) noexcept
{
    return current + (target - current) * coeff;
}

// Clip lamp 0..1: set to 1 by a peak at or above -0.1 dBFS, else falls to 0.
float clipLampStep (float lamp, float peakDb) noexcept;

// "meterScale" choice (Normal, K-20, K-14, K-12) to the K-scale offset added to scale labels.
float kScaleOffset (int meterScale) noexcept;

// Crest of the held peak over the smoothed RMS, never negative.
float dynamicsDb (float peakHoldDb, float displayRmsDb) noexcept;

// Peak-to-loudness ratios; noRatioDb when either side has no value (<= -100).
float peakToLoudnessRatio (float truePeakDb, float integratedLufs) noexcept;
float peakToShortTermRatio (float truePeakDb, float shortTermLufs) noexcept;
