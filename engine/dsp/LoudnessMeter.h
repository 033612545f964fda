#pragma once

#include "engine/dsp/KWeighting.h"
#include "engine/dsp/TruePeakInterpolator.h"

#include <array>
#include <atomic>
#include <vector>

// Loudness after ITU-R BS.1770-4 / EBU R128: momentary (400 ms), short-term (3 s), gated integrated,
// loudness range and 4x-oversampled true peak. Framework-free.
//
// Threads: prepare() on whichever thread (re)prepares the processor, never while process() runs;
// process() on the one thread that feeds the analysis; resetStatistics() on the message thread;
// the published atomics are read from any thread.
class LoudnessMeter
{
public:
    LoudnessMeter() = default;

    // Complete restart for a new rate. Allocates. A non-finite or non-positive rate is ignored.
    void prepare (double sampleRate);

    // Measures one block; rightOrNull == nullptr means a mono block (left energy only).
    // numSamples <= 0 only republishes momentary and short-term loudness. Never allocates or locks.
    void process (const float* left, const float* rightOrNull, int numSamples) noexcept;

    // Message thread: clears the published statistics now; the feeding thread restarts the
    // measurement (histograms, gating and range eligibility, maxima, true peak) at its next block.
    void resetStatistics() noexcept;

    // Published results. -100 LUFS = nothing measured yet; 0 for true peak = no value yet. The range has
    // a marker of its own: 0 LU is what a steady signal measures, so it cannot also mean "none yet".
    static constexpr float noLoudnessRange = -1.0f;
    std::atomic<float> momentaryLufs { -100.0f };
    std::atomic<float> shortTermLufs { -100.0f };
    std::atomic<float> integratedLufs { -100.0f };
    std::atomic<float> maxMomentaryLufs { -100.0f };
    std::atomic<float> maxShortTermLufs { -100.0f };
    std::atomic<float> truePeak { 0.0f };      // linear magnitude, 1.0 = full scale
    std::atomic<float> loudnessRange { noLoudnessRange }; // LU
    std::atomic<bool> resetRequested { false };

    // Histograms of 0.1 LU bins, bin i standing for -70 + 0.1 i LUFS.
    static constexpr int numGatingBins = 800; // -70.0 .. +9.9 LUFS
    static constexpr int numRangeBins = 700;  // -70.0 .. -0.1 LUFS

private:
    // Audio is measured in chunks of at most this many samples, through fixed scratch buffers.
    static constexpr int chunkSize = 512;
    static constexpr int historyLength = TruePeakInterpolator::historyLength;

    void restartStatistics() noexcept;
    void publishNoStatistics() noexcept;
    void accumulateChunk (int n, double& largestMomentarySum, double& largestShortTermSum) noexcept;
    void addGatingBlock (double meanSquare) noexcept;
    void addRangeEntry() noexcept;
    void updateLoudnessRange() noexcept;

    static double binLevel (int bin) noexcept { return -70.0 + 0.1 * bin; }

    Biquad shelf, highPass;
    double stateLeft[4] {};  // shelf s1, s2, high-pass s1, s2
    double stateRight[4] {};

    // True peak: the taps by tap index, the four phases side by side, and the raw samples as interleaved
    // left/right doubles (the last historyLength frames of the previous chunk, then the current chunk).
    TruePeakInterpolator interpolator;
    alignas (32) double truePeakTaps[TruePeakInterpolator::numTaps][TruePeakInterpolator::numPhases] {};
    alignas (16) double truePeakHistory[historyLength + chunkSize][2] {};

    int momentaryLength = 1, shortTermLength = 1;
    int momentaryPos = 0, shortTermPos = 0;
    std::vector<double> momentaryRing, shortTermRing; // per-sample K-weighted energy
    double momentarySum = 0.0, shortTermSum = 0.0;    // running sums; may drift a hair below 0

    int blockHop = 1, blockHopCounter = 0;
    int rangeHop = 1, rangeHopCounter = 0;
    int momentaryFill = 0, shortTermFill = 0;       // samples since prepare or reset, saturating
    int momentaryMaxWait = 0, shortTermMaxWait = 0; // samples until a window holds only post-reset audio

    std::array<int, numGatingBins> gatingHistogram {};
    std::array<int, numRangeBins> rangeHistogram {};
    std::array<double, numGatingBins> binPower {}; // 10^((l(i) + 0.691) / 10), mean square of bin i

    std::array<double, chunkSize> energy {}; // K-weighted energy of the current chunk, channels summed
};
