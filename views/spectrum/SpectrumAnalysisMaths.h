#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/dsp/AnalysisRing.h"
#include "views/spectrum/DecibelKernels.h"

// Pure helpers of the spectrum analysis, shared by the spectrum, the spectrogram and the reference curve.

// Floor of every spectrum level, dB.
inline constexpr float spectrumFloorDb = -120.0f;

// One analysed signal from the pair by "channelMode": 2 Side, 3 Left, 4 Right, any other Mid (l + r) / 2.
inline float monoMix (int mode, float l, float r) noexcept
{
    switch (mode)
    {
        case 2: return (l - r) * 0.5f;
        case 3: return l;
        case 4: return r;
        default: return (l + r) * 0.5f;
    }
}

// The newest n samples of the ring (an AnalysisRing, or a reader's RingMirror of one) mixed to mono by
// the channel mode, oldest first, each multiplied by window (n values): what readLatest, monoMix and the
// window give, read straight from the ring's storage in one pass (no copy of both channels on the way).
// True when some mixed sample (before the window) is not zero. The samples end before the ring's position
// `end` (its write position when last read).
template <typename Ring>
inline bool readLatestMonoWindowed (const Ring& ring, int mode, const float* __restrict window, float* __restrict out,
                                    int n, uint32_t end) noexcept
{
    if (n <= 0)
        return false;
    if (ring.capacity == 0)
    {
        std::fill (out, out + n, 0.0f);
        return false;
    }
    int nonZero = 0;
    ring.forEachRun (end - (uint32_t) n, n, [&] (int slot, int done, int run)
    {
        const auto* __restrict l = ring.left.data() + slot;
        const auto* __restrict r = ring.right.data() + slot;
        const float* __restrict w = window + done;
        float* __restrict o = out + done;
        // The mode chosen once per run, so that each loop has no branch (and vectorises on a mirror's floats).
        auto mixAll = [&] (auto mix)
        {
            for (int i = 0; i < run; ++i)
            {
                const float x = mix (Ring::load (l[i]), Ring::load (r[i]));
                nonZero |= x != 0.0f ? 1 : 0;
                o[i] = x * w[i];
            }
        };
        switch (mode)
        {
            case 2: mixAll ([] (float a, float b) { return (a - b) * 0.5f; }); break;
            case 3: mixAll ([] (float a, float) { return a; }); break;
            case 4: mixAll ([] (float, float b) { return b; }); break;
            default: mixAll ([] (float a, float b) { return (a + b) * 0.5f; }); break;
        }
    });
    return nonZero != 0;
}

template <typename Ring>
inline bool readLatestMonoWindowed (const Ring& ring, int mode, const float* window, float* out, int n) noexcept
{
    return readLatestMonoWindowed (ring, mode, window, out, n, ring.getWritePos());
}

// 20 log10 of a linear magnitude, floored at -120 dB (zero, negative and NaN read as the floor).
inline float magnitudeToDb (float a) noexcept
{
    return DecibelKernels::magnitudeToDb (a);
}

// Per-update smoothing fractions from "specSmooth" (0..0.95): rising levels follow faster than falling.
inline float spectrumAttack (float smoothing) noexcept { return std::clamp (1.0f - 0.5f * smoothing, 0.05f, 1.0f); }
inline float spectrumRelease (float smoothing) noexcept { return std::clamp (1.0f - smoothing, 0.02f, 1.0f); }

// One geometric glide step towards target that lands on it once within epsilon (an exact end value
// keeps grid decisions independent of the direction of the last change, and keeps denormals away).
inline float glideTowards (float value, float target, float fraction, float epsilon) noexcept
{
    const float next = value + (target - value) * fraction;
    return std::abs (target - next) <= epsilon ? target : next;
}

// The same in log frequency; relativeEpsilon is a fraction of the target. The step is taken in double:
// in float the logarithms of value and target meet a few units of precision short of the target.
inline float glideLogTowards (float value, float target, float fraction, float relativeEpsilon) noexcept
{
    const double lv = std::log ((double) value);
    const auto next = (float) std::exp (lv + (std::log ((double) target) - lv) * (double) fraction);
    return std::abs (target - next) <= relativeEpsilon * target ? target : next;
}

// Bin nearest to hz (halves away from zero) for an N-point transform, limited to 1..numBins - 1.
inline int nearestBin (float hz, int fftSize, double sampleRate, int numBins) noexcept
{
    const double q = (double) ((float) fftSize * hz) / sampleRate;
    const int last = std::max (1, numBins - 1);
    if (! (q >= 1.0)) // also NaN
        return 1;
    return q >= (double) last ? last : std::min ((int) std::round (q), last);
}
