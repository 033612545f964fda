#pragma once

#include <cstdint>

#include "views/spectrum/FourLanes.h"
#include "views/spectrum/SpectrumLevels.h"

namespace SpectrumLevels
{
inline namespace ORVANTA_KERNEL_PATH
{
// The tone test of classifyBins for bins from..to, each with its whole neighbourhood inside the prefix sums
// (prefix[k] is the sum of the powers of bins 0..k - 1): tonePeak for a local maximum whose power exceeds
// scaled times the sum of its neighbourhood (both sides), else broadband.
inline void markTonePeaks (const float* power, const double* prefix, double scaled, int from, int to, std::uint8_t* kinds) noexcept
{
    int j = from;
#if ORVANTA_SSE2_KERNELS
    // Four bins at a time, the same comparisons of the same sums (the compiler leaves this loop scalar).
    const __m128d scaledPair = _mm_set1_pd (scaled);
    const auto sumsAt = [prefix] (int b) noexcept
    {
        return _mm_add_pd (_mm_sub_pd (_mm_loadu_pd (prefix + b - lobeBins), _mm_loadu_pd (prefix + b - neighbourhoodBins)),
                           _mm_sub_pd (_mm_loadu_pd (prefix + b + neighbourhoodBins + 1), _mm_loadu_pd (prefix + b + lobeBins + 1)));
    };
    for (; j + 3 <= to; j += 4)
    {
        const __m128 p = _mm_loadu_ps (power + j);
        const int peaks = _mm_movemask_ps (_mm_and_ps (_mm_cmpge_ps (p, _mm_loadu_ps (power + j - 1)),
                                                       _mm_cmpgt_ps (p, _mm_loadu_ps (power + j + 1))));
        const __m128d low = _mm_cvtps_pd (p), high = _mm_cvtps_pd (_mm_movehl_ps (p, p));
        const int above = _mm_movemask_pd (_mm_cmpgt_pd (low, _mm_mul_pd (scaledPair, sumsAt (j))))
                          | (_mm_movemask_pd (_mm_cmpgt_pd (high, _mm_mul_pd (scaledPair, sumsAt (j + 2)))) << 2);
        const int tones = peaks & above;
        for (int i = 0; i < 4; ++i)
            kinds[j + i] = (tones >> i) & 1 ? tonePeak : broadband;
    }
#endif
    for (; j <= to; ++j)
    {
        const double sum = (prefix[j - lobeBins] - prefix[j - neighbourhoodBins])
                           + (prefix[j + neighbourhoodBins + 1] - prefix[j + lobeBins + 1]);
        const float p = power[j];
        const bool tone = (p >= power[j - 1]) & (p > power[j + 1]) & ((double) p > scaled * sum);
        kinds[j] = tone ? tonePeak : broadband;
    }
}
} // namespace ORVANTA_KERNEL_PATH
} // namespace SpectrumLevels
