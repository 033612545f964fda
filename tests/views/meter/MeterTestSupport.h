#pragma once

#include <cmath>
#include <functional>
#include <utility>

#include "support/ProcessorFixture.h"
#include "views/meter/MeterComponent.h"

// A processor feeding a meter view the way the editor would: 800-sample blocks, one update() per frame.
struct MeterBench
{
    static constexpr int blockSize = 800;
    using Generator = std::function<std::pair<float, float> (long sampleIndex)>;

    explicit MeterBench (double sampleRate = 48000.0) : rate (sampleRate) { processor.prepareToPlay (sampleRate, blockSize); }

    // Feeds enough blocks that the newest 4096 samples all come from gen.
    void fill (const Generator& gen, int blocks = 6)
    {
        juce::AudioBuffer<float> b (2, blockSize);
        juce::MidiBuffer midi;
        for (int k = 0; k < blocks; ++k)
        {
            for (int i = 0; i < blockSize; ++i, ++sampleIndex)
            {
                const auto [l, r] = gen (sampleIndex);
                b.setSample (0, i, l);
                b.setSample (1, i, r);
            }
            processor.processBlock (b, midi);
        }
    }

    void frames (int n)
    {
        for (int i = 0; i < n; ++i)
            meter.update();
    }

    void set (const char* id, float plain) { setPlain (processor, id, plain); }

    // Sets both processor peaks (linear), as the audio thread would publish them.
    void setPeaks (float left, float right)
    {
        processor.peakLevel[0].store (left);
        processor.peakLevel[1].store (right);
    }

    double rate;
    long sampleIndex = 0;
    OrvantAudioProcessor processor;
    MeterComponent meter { processor };
};

// A tone of the given amplitudes; 937.5 Hz fits exactly 80 cycles into 4096 samples at 48 kHz.
inline MeterBench::Generator tone (float left, float right, double freq = 937.5, double fs = 48000.0)
{
    return [=] (long n)
    {
        const float s = (float) std::sin (2.0 * M_PI * freq * (double) n / fs);
        return std::make_pair (left * s, right * s);
    };
}

inline MeterBench::Generator constant (float left, float right)
{
    return [=] (long) { return std::make_pair (left, right); };
}

inline float dbOf (double linear) { return (float) (20.0 * std::log10 (linear)); }
