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

// monoMix over a block, the mode chosen once (a branch per sample would keep the loop from vectorising).
inline void monoMixBlock (int mode, const float* __restrict left, const float* __restrict right, float* __restrict out,
                          int n) noexcept
{
    switch (mode)
    {
        case 2: for (int i = 0; i < n; ++i) out[i] = (left[i] - right[i]) * 0.5f; break;
        case 3: std::copy (left, left + n, out); break;
        case 4: std::copy (right, right + n, out); break;
        default: for (int i = 0; i < n; ++i) out[i] = (left[i] + right[i]) * 0.5f; break;
    }
}

// The newest n samples of the ring mixed to mono by the channel mode, oldest first: what readLatest and
// monoMixBlock give, read straight from the ring's storage (no copy of both channels on the way).
inline void readLatestMono (const AnalysisRing& ring, int mode, float* out, int n) noexcept
{
    if (n <= 0)
        return;
    if (ring.capacity == 0)
    {
        std::fill (out, out + n, 0.0f);
        return;
    }
    const uint32_t start = ring.getWritePos() - (uint32_t) n;
    const auto m = (uint32_t) ring.mask;
    for (int done = 0; done < n;)
    {
        const uint32_t slot = (start + (uint32_t) done) & m;
        const int run = (int) std::min<uint32_t> ((uint32_t) (n - done), (uint32_t) ring.capacity - slot);
        monoMixBlock (mode, ring.left.data() + slot, ring.right.data() + slot, out + done, run);
        done += run;
    }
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
