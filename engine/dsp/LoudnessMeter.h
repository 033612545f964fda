#pragma once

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

    void prepare (double sampleRate);
    void process (const float* left, const float* rightOrNull, int numSamples) noexcept;
    void resetStatistics() noexcept;

    // Published results. -100 LUFS = nothing measured yet; 0 for true peak / range = no value yet.
    std::atomic<float> momentaryLufs { -100.0f };
    std::atomic<float> shortTermLufs { -100.0f };
    std::atomic<float> integratedLufs { -100.0f };
    std::atomic<float> maxMomentaryLufs { -100.0f };
    std::atomic<float> maxShortTermLufs { -100.0f };
    std::atomic<float> truePeak { 0.0f };      // linear magnitude, 1.0 = full scale
    std::atomic<float> loudnessRange { 0.0f }; // LU
    std::atomic<bool> resetRequested { false };
};
