#pragma once

#include <map>
#include <memory>
#include <random>
#include <vector>

#include <juce_core/juce_core.h>

#include "tools/common/PinkNoiseFilter.h"

// Synthetic stereo test signals for the renderer, described as NAME[:key=value,...] (see usage()).
// Levels are dBFS: the peak of tones, the RMS of noise.
class SignalGenerator
{
public:
    // Null, with a message in error, when the description is not understood.
    static std::unique_ptr<SignalGenerator> create (const juce::String& description, double sampleRate,
                                                    juce::String& error);
    static juce::String usage();

    void render (float* left, float* right, int numSamples);

private:
    struct Tone
    {
        double frequency, amplitude, phaseLeft, phaseRight;
    };

    enum class Kind
    {
        silence,
        tones,
        square,
        pink,
        white,
        mix
    };

    SignalGenerator (Kind, double sampleRate, unsigned seed);
    float nextWhite();
    float nextPink();
    float squareAt (double phase) const;

    Kind kind;
    double sampleRate;
    double time = 0.0; // samples since start
    std::vector<Tone> tones;
    bool rightSilent = false;
    float noiseGain = 0.0f;
    std::mt19937 rng;
    std::normal_distribution<float> gauss { 0.0f, 1.0f };
    PinkNoiseFilter pinkFilter;
};
