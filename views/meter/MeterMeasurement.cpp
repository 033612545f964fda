/*
 * Level arithmetic for the meter: amplitude to decibels with a floor, ballistic constants blended
 * by a speed setting, clip lamp decay per frame, K-scale offsets, crest and peak-to-loudness
 * readouts.
 */
#include "views/meter/MeterMeasurement.h"

#include <algorithm>
#include <cmath>

namespace
{
// s = 0 gives atFast and s = 1 gives atSlow; e.g. a1 at s = 0.5 is 0.06 + (0.012 - 0.06) * 0.5 =
// 0.036.
float lerp (float atFast, float atSlow, float s) noexcept { return atFast + (atSlow - atFast) * s; }

float ratio (float truePeakDb, float loudness) noexcept
{
    if (loudness <= loudnessFloorDb || truePeakDb <= loudnessFloorDb)
        return noRatioDb;
    return truePeakDb - loudness;
}
} // namespace

float meterLevelDb (float x, float floorDb) noexcept
{
    // Written as a negated test so that NaN, for which x > 0 is false, also lands on the floor.
    if (! (x > 0.0f))
        return floorDb;
    return std::max (20.0f * std::log10 (x), floorDb);
}

MeterBallistics meterBallistics (float s) noexcept
{
    return { lerp (0.06f, 0.012f, s), lerp (0.05f, 0.012f, s), lerp (0.15f, 0.025f, s),
             lerp (0.4f, 0.09f, s),   lerp (0.12f, 0.02f, s),  lerp (0.09f, 0.03f, s) };
}

float clipLampStep (float lamp, float peakDb) noexcept
{
    return peakDb >= clipSetLevelDb ? 1.0f : std::max (lamp - clipLampFall, 0.0f);
}

float kScaleOffset (int meterScale) noexcept
{
    switch (meterScale)
    {
        case 1: return 20.0f;
        case 2: return 14.0f;
        case 3: return 12.0f;
        default: return 0.0f;
    }
}

float dynamicsDb (float peakHoldDb, float displayRmsDb) noexcept
{
    return std::max (peakHoldDb - displayRmsDb, 0.0f);
}

float peakToLoudnessRatio (float truePeakDb, float integratedLufs) noexcept { return ratio (truePeakDb, integratedLufs); }

float peakToShortTermRatio (float truePeakDb, float shortTermLufs) noexcept { return ratio (truePeakDb, shortTermLufs); }
