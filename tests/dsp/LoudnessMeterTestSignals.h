#pragma once

// Test signals and a block-wise driver for the loudness meter tests.

#include "engine/dsp/LoudnessMeter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace loudness_test
{
    constexpr double pi = 3.14159265358979323846;

    inline double dbToGain (double db) { return std::pow (10.0, db / 20.0); }

    inline int samplesFor (double seconds, double sampleRate) { return (int) std::lround (seconds * sampleRate); }

    // A stretch of sine at a peak level in dBFS.
    struct ToneSegment
    {
        double seconds;
        double dbfs;
    };

    // Sine segments with continuous phase (1 kHz unless stated), as used by the EBU test signals.
    inline std::vector<float> toneSequence (const std::vector<ToneSegment>& segments, double sampleRate,
                                            double frequency = 1000.0)
    {
        std::vector<float> out;
        double phase = 0.0;
        const double step = 2.0 * pi * frequency / sampleRate;

        for (const auto& s : segments)
        {
            const double gain = dbToGain (s.dbfs);
            const int n = samplesFor (s.seconds, sampleRate);

            for (int i = 0; i < n; ++i)
            {
                out.push_back ((float) (gain * std::sin (phase)));
                phase = std::fmod (phase + step, 2.0 * pi);
            }
        }

        return out;
    }

    inline std::vector<ToneSegment> repeated (const std::vector<ToneSegment>& pattern, int times)
    {
        std::vector<ToneSegment> out;

        for (int i = 0; i < times; ++i)
            out.insert (out.end(), pattern.begin(), pattern.end());

        return out;
    }

    // Sine at sampleRate / period with a linear 10 ms fade at both ends.
    inline std::vector<float> fadedSine (double sampleRate, double period, double peak, double startPhaseDegrees,
                                         double seconds)
    {
        const int n = samplesFor (seconds, sampleRate);
        const int fade = samplesFor (0.01, sampleRate);
        std::vector<float> out ((size_t) n);

        for (int i = 0; i < n; ++i)
        {
            const double envelope = std::min ({ 1.0, (double) i / fade, (double) (n - 1 - i) / fade });
            out[(size_t) i] = (float) (envelope * peak * std::sin (2.0 * pi * i / period + startPhaseDegrees * pi / 180.0));
        }

        return out;
    }

    struct Readings
    {
        float momentary, shortTerm, integrated, maxMomentary, maxShortTerm, truePeak, range;
    };

    inline Readings readingsOf (const LoudnessMeter& m)
    {
        return { m.momentaryLufs.load(), m.shortTermLufs.load(), m.integratedLufs.load(), m.maxMomentaryLufs.load(),
                 m.maxShortTermLufs.load(), m.truePeak.load(), m.loudnessRange.load() };
    }

    // Feeds left (and right, or mono when null) from sample `from` to `to` in blocks of blockSize;
    // afterBlock gets the number of samples fed so far after each block.
    inline void feed (LoudnessMeter& meter, const std::vector<float>& left, const std::vector<float>* right,
                      int blockSize, const std::function<void (int)>& afterBlock = {}, int from = 0, int to = -1)
    {
        if (to < 0)
            to = (int) left.size();

        for (int pos = from; pos < to;)
        {
            const int n = std::min (blockSize, to - pos);
            meter.process (left.data() + pos, right != nullptr ? right->data() + pos : nullptr, n);
            pos += n;

            if (afterBlock)
                afterBlock (pos);
        }
    }

    inline double toDb (double linear) { return 20.0 * std::log10 (linear); }
}
