#pragma once

#include <cmath>
#include <random>

#include "engine/OrvantAudioProcessor.h"
#include "tools/common/PinkNoiseFilter.h"

// The benchmarks' music: pink noise with a 220 Hz tone, a little narrower on the right, fed through a
// processor in blocks of 800 samples (one 60 Hz frame at 48 kHz).
struct BenchMusic
{
    void feed (OrvantAudioProcessor& processor)
    {
        for (int i = 0; i < 800; ++i, ++n)
        {
            const float tone = 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * (double) n / 48000.0);
            buffer.setSample (0, i, gain * (0.25f * pink[0].next (noise (rng)) + tone));
            buffer.setSample (1, i, gain * (0.25f * pink[1].next (noise (rng)) + 0.8f * tone));
        }
        processor.processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> buffer { 2, 800 };
    juce::MidiBuffer midi;
    std::mt19937 rng { 7 };
    std::normal_distribution<float> noise { 0.0f, 0.3f };
    PinkNoiseFilter pink[2];
    long n = 0;
    float gain = 1.0f;
};
