#include "engine/dsp/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The per-sample loop is built twice, for AVX2 and for the x86-64 baseline, and picked at load time.
// Neither build contracts into fused multiply-adds, so both give the same results bit for bit.
// The load-time resolver runs before the thread sanitizer's runtime is up, so that build keeps one copy.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
 #define ORVANTA_VECTOR_CLONES __attribute__ ((noinline, target_clones ("avx2", "default")))
#else
 #define ORVANTA_VECTOR_CLONES
#endif

namespace
{
    // Two channels side by side: each lane runs exactly the scalar filter, so stereo and mono agree bit for bit.
    typedef double Vec2 __attribute__ ((vector_size (16)));
    // The four interpolation phases of one channel side by side.
    typedef double Vec4 __attribute__ ((vector_size (32)));

    // BS.1770-4 loudness of a mean square; the running sums are clamped at 0 because subtract-and-add
    // can leave a tiny negative residue after loud programme followed by silence.
    inline double loudnessOf (double sum, int length) noexcept
    {
        return 10.0 * std::log10 (std::max (0.0, sum) / length + 1e-12) - 0.691;
    }

    // Internal and inlined: the vector calling convention does not matter here.
#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif
    inline Vec4 max4 (const Vec4& a, const Vec4& b) noexcept { return a > b ? a : b; }

    inline void exchangeIfGreater (std::atomic<float>& published, float value) noexcept
    {
        if (value > published.load())
            published.exchange (value);
    }

    // K-weighting into energy[0 .. n) and true peak, in one pass so that the interpolator's arithmetic
    // overlaps the filters' dependency chains. Lane 0 is the left channel, lane 1 the right; a mono block
    // runs its left samples through both lanes, as both true-peak delay lines take them, and keeps only
    // the left energy and the left filter memory. Returns the block's largest interpolated magnitude.
    template <bool stereo>
    ORVANTA_VECTOR_CLONES
    double measureFrames (const float* left, const float* right, int n, const Biquad& a, const Biquad& b,
                          double* stateLeft, double* stateRight, double (*history)[2],
                          const double (*taps)[TruePeakInterpolator::numPhases], double* energy) noexcept
    {
        constexpr int numTaps = TruePeakInterpolator::numTaps;
        constexpr int historyLength = TruePeakInterpolator::historyLength;
        Vec2 s1 = { stateLeft[0], stateRight[0] }, s2 = { stateLeft[1], stateRight[1] };
        Vec2 h1 = { stateLeft[2], stateRight[2] }, h2 = { stateLeft[3], stateRight[3] };
        Vec4 peak = {};

        for (int i = 0; i < n; ++i)
        {
            const Vec2 x = { (double) left[i], stereo ? (double) right[i] : (double) left[i] };
            std::memcpy (history[historyLength + i], &x, sizeof (x));

            // Transposed direct form II, shelf then high-pass.
            const Vec2 y = a.b0 * x + s1;
            s1 = a.b1 * x - a.a1 * y + s2;
            s2 = a.b2 * x - a.a2 * y;
            const Vec2 z = b.b0 * y + h1;
            h1 = b.b1 * y - b.a1 * z + h2;
            h2 = b.b2 * y - b.a2 * z;
            const Vec2 squared = z * z;
            energy[i] = stereo ? squared[0] + squared[1] : squared[0];

            // The delay line after pushing frame i is history[i .. i + 11], oldest first; each phase sums
            // its taps in order, j = 0 .. 11, so every build and block size gives the same peak.
            Vec4 yl = {}, yr = {};

#if defined(__GNUC__) && ! defined(__clang__)
 #pragma GCC unroll 12
#endif
            for (int j = 0; j < numTaps; ++j)
            {
                Vec4 h;
                std::memcpy (&h, taps[j], sizeof (h));
                yl += history[i + j][0] * h;

                if constexpr (stereo)
                    yr += history[i + j][1] * h;
            }

            if constexpr (stereo)
                peak = max4 (peak, max4 (max4 (yl, -yl), max4 (yr, -yr)));
            else
                peak = max4 (peak, max4 (yl, -yl));
        }

        stateLeft[0] = s1[0]; stateLeft[1] = s2[0]; stateLeft[2] = h1[0]; stateLeft[3] = h2[0];

        if constexpr (stereo)
        {
            stateRight[0] = s1[1]; stateRight[1] = s2[1]; stateRight[2] = h1[1]; stateRight[3] = h2[1];
        }

        return std::max (std::max (peak[0], peak[1]), std::max (peak[2], peak[3]));
    }
}

void LoudnessMeter::prepare (double sampleRate)
{
    if (! std::isfinite (sampleRate) || sampleRate <= 0.0)
        return;

    shelf = KWeighting::designShelf (sampleRate);
    highPass = KWeighting::designHighPass (sampleRate);

    momentaryLength = std::max (1, (int) (sampleRate * 0.4));
    shortTermLength = std::max (1, (int) (sampleRate * 3.0));
    momentaryRing.assign ((size_t) momentaryLength, 0.0);
    shortTermRing.assign ((size_t) shortTermLength, 0.0);
    momentaryPos = shortTermPos = 0;
    momentarySum = shortTermSum = 0.0;
    blockHopCounter = 0;
    momentaryFill = shortTermFill = 0;
    momentaryMaxWait = shortTermMaxWait = 0; // the rings start as silence, so maxima count at once

    blockHop = rangeHop = std::max (1, (int) (sampleRate * 0.1));
    rangeHopCounter = 0;

    gatingHistogram.fill (0);
    rangeHistogram.fill (0);

    for (int i = 0; i < numGatingBins; ++i)
        binPower[(size_t) i] = std::pow (10.0, (binLevel (i) + 0.691) / 10.0);

    std::fill (std::begin (stateLeft), std::end (stateLeft), 0.0);
    std::fill (std::begin (stateRight), std::end (stateRight), 0.0);
    std::memset (truePeakHistory, 0, sizeof (truePeakHistory));

    interpolator.buildTaps();

    for (int p = 0; p < TruePeakInterpolator::numPhases; ++p)
        for (int j = 0; j < TruePeakInterpolator::numTaps; ++j)
            truePeakTaps[j][p] = interpolator.tap (p, j);

    momentaryLufs.exchange (-100.0f);
    shortTermLufs.exchange (-100.0f);
    publishNoStatistics();
}

void LoudnessMeter::publishNoStatistics() noexcept
{
    integratedLufs.exchange (-100.0f);
    maxMomentaryLufs.exchange (-100.0f);
    maxShortTermLufs.exchange (-100.0f);
    truePeak.exchange (0.0f);
    loudnessRange.exchange (noLoudnessRange);
}

void LoudnessMeter::resetStatistics() noexcept
{
    publishNoStatistics();
    resetRequested.exchange (true);
}

// Feeding thread, on a reset request: the new measurement must not see audio from before the reset.
// Rings, sums and filter memories stay, so momentary and short-term readings continue without a gap.
void LoudnessMeter::restartStatistics() noexcept
{
    gatingHistogram.fill (0);
    rangeHistogram.fill (0);
    momentaryFill = shortTermFill = 0;
    blockHopCounter = rangeHopCounter = 0;
    momentaryMaxWait = momentaryLength;
    shortTermMaxWait = shortTermLength;
    std::memset (truePeakHistory, 0, sizeof (truePeakHistory[0]) * historyLength);
    // A block that was running when the reset came may have published from the old measurement after
    // the message thread cleared it: the maxima and the true peak only grow, so that would stay.
    publishNoStatistics();
}

void LoudnessMeter::process (const float* left, const float* rightOrNull, int numSamples) noexcept
{
    if (resetRequested.exchange (false))
        restartStatistics();

    // Largest running sums over every sample position whose window counts for the maxima.
    double largestMomentarySum = 0.0, largestShortTermSum = 0.0;

    for (int done = 0; done < numSamples;)
    {
        const int n = std::min (chunkSize, numSamples - done);
        const float* l = left + done;
        const float* r = rightOrNull != nullptr ? rightOrNull + done : nullptr;

        const double peak = r != nullptr
            ? measureFrames<true> (l, r, n, shelf, highPass, stateLeft, stateRight, truePeakHistory, truePeakTaps, energy.data())
            : measureFrames<false> (l, l, n, shelf, highPass, stateLeft, stateRight, truePeakHistory, truePeakTaps, energy.data());
        std::memmove (truePeakHistory[0], truePeakHistory[n], sizeof (truePeakHistory[0]) * historyLength);
        exchangeIfGreater (truePeak, (float) peak);

        accumulateChunk (n, largestMomentarySum, largestShortTermSum);
        done += n;
    }

    const auto momentary = (float) loudnessOf (momentarySum, momentaryLength);
    const auto shortTerm = (float) loudnessOf (shortTermSum, shortTermLength);
    momentaryLufs.exchange (momentary);
    shortTermLufs.exchange (shortTerm);
    exchangeIfGreater (maxMomentaryLufs, (float) loudnessOf (largestMomentarySum, momentaryLength));
    exchangeIfGreater (maxShortTermLufs, (float) loudnessOf (largestShortTermSum, shortTermLength));
}

// Running sums, maxima, gating blocks and range entries, in runs between ring wraps and hops.
void LoudnessMeter::accumulateChunk (int n, double& largestMomentarySum, double& largestShortTermSum) noexcept
{
    for (int i = 0; i < n;)
    {
        int run = std::min ({ n - i,
                              momentaryLength - momentaryPos, shortTermLength - shortTermPos,
                              blockHop - blockHopCounter, rangeHop - rangeHopCounter });

        if (momentaryMaxWait > 0) run = std::min (run, momentaryMaxWait);
        if (shortTermMaxWait > 0) run = std::min (run, shortTermMaxWait);

        const double* e = energy.data() + i;
        double* momentary = momentaryRing.data() + momentaryPos;
        double* shortTerm = shortTermRing.data() + shortTermPos;
        double mSum = momentarySum, sSum = shortTermSum;
        double mLargest = 0.0, sLargest = 0.0;

        for (int k = 0; k < run; ++k)
        {
            mSum = (e[k] - momentary[k]) + mSum;
            momentary[k] = e[k];
            sSum = (e[k] - shortTerm[k]) + sSum;
            shortTerm[k] = e[k];
            mLargest = mSum > mLargest ? mSum : mLargest;
            sLargest = sSum > sLargest ? sSum : sLargest;
        }

        momentarySum = mSum;
        shortTermSum = sSum;

        // A window counts for the maxima once it holds only audio from after the last reset.
        if (momentaryMaxWait == 0)
            largestMomentarySum = std::max (largestMomentarySum, mLargest);
        else if ((momentaryMaxWait -= run) == 0)
            largestMomentarySum = std::max (largestMomentarySum, mSum);

        if (shortTermMaxWait == 0)
            largestShortTermSum = std::max (largestShortTermSum, sLargest);
        else if ((shortTermMaxWait -= run) == 0)
            largestShortTermSum = std::max (largestShortTermSum, sSum);

        momentaryPos += run;
        if (momentaryPos == momentaryLength) momentaryPos = 0;
        shortTermPos += run;
        if (shortTermPos == shortTermLength) shortTermPos = 0;
        momentaryFill = std::min (momentaryLength, momentaryFill + run);
        shortTermFill = std::min (shortTermLength, shortTermFill + run);
        blockHopCounter += run;
        rangeHopCounter += run;
        i += run;

        if (blockHopCounter == blockHop)
        {
            blockHopCounter = 0;

            if (momentaryFill >= momentaryLength)
                addGatingBlock (std::max (0.0, momentarySum) / momentaryLength);
        }

        if (rangeHopCounter == rangeHop)
        {
            rangeHopCounter = 0;

            if (shortTermFill >= shortTermLength)
                addRangeEntry();
        }
    }
}

// One 400 ms gating block; the integrated loudness is re-evaluated from the whole histogram.
void LoudnessMeter::addGatingBlock (double meanSquare) noexcept
{
    const double level = 10.0 * std::log10 (meanSquare + 1e-12) - 0.691;

    if (level >= -70.0)
    {
        const auto bin = std::clamp (std::lround ((level + 70.0) / 0.1), 0L, (long) numGatingBins - 1);
        ++gatingHistogram[(size_t) bin];
    }

    long long count = 0;
    double power = 0.0;

    for (int i = 0; i < numGatingBins; ++i)
    {
        const int c = gatingHistogram[(size_t) i];
        if (c == 0) continue;
        count += c;
        power += c * binPower[(size_t) i];
    }

    double integrated = -100.0;

    if (count > 0)
    {
        const double relativeGate = 10.0 * std::log10 (power / (double) count) - 0.691 - 10.0;
        long long gatedCount = 0;
        double gatedPower = 0.0;

        for (int i = 0; i < numGatingBins; ++i)
        {
            const int c = gatingHistogram[(size_t) i];
            if (c == 0 || binLevel (i) < relativeGate) continue;
            gatedCount += c;
            gatedPower += c * binPower[(size_t) i];
        }

        if (gatedCount > 0)
            integrated = 10.0 * std::log10 (gatedPower / (double) gatedCount + 1e-12) - 0.691;
    }

    integratedLufs.exchange ((float) integrated);
}

// One short-term value per 100 ms once the 3 s window is full.
void LoudnessMeter::addRangeEntry() noexcept
{
    const double level = loudnessOf (shortTermSum, shortTermLength);

    if (level >= -70.0)
    {
        const auto bin = std::clamp ((int) ((level + 70.0) * 10.0), 0, numRangeBins - 1);
        ++rangeHistogram[(size_t) bin];
    }

    updateLoudnessRange();
}

// EBU Tech 3342: 10th to 95th percentile of the short-term values above the -20 LU relative gate.
void LoudnessMeter::updateLoudnessRange() noexcept
{
    long long count = 0;
    double power = 0.0;

    for (int i = 0; i < numRangeBins; ++i)
    {
        const int c = rangeHistogram[(size_t) i];
        count += c;
        power += c * binPower[(size_t) i];
    }

    if (count < 20)
    {
        loudnessRange.exchange (noLoudnessRange);
        return;
    }

    const double relativeGate = 10.0 * std::log10 (power / (double) count) - 0.691 - 20.0;
    long long gatedCount = 0;

    for (int i = 0; i < numRangeBins; ++i)
        if (binLevel (i) >= relativeGate)
            gatedCount += rangeHistogram[(size_t) i];

    if (gatedCount < 20)
    {
        loudnessRange.exchange (noLoudnessRange);
        return;
    }

    double low = 0.0, high = 0.0;
    bool haveLow = false;
    long long running = 0;

    for (int i = 0; i < numRangeBins; ++i)
    {
        if (binLevel (i) < relativeGate)
            continue;

        running += rangeHistogram[(size_t) i];

        if (! haveLow && (double) running >= 0.1 * (double) gatedCount)
        {
            low = binLevel (i);
            haveLow = true;
        }

        if ((double) running >= 0.95 * (double) gatedCount)
        {
            high = binLevel (i);
            break;
        }
    }

    loudnessRange.exchange ((float) std::max (0.0, high - low));
}
