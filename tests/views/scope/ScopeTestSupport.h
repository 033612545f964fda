#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "support/ProcessorFixture.h"
#include "views/style/CurrentTheme.h"
#include "views/scope/ScopeComponent.h"

// A processor at 48 kHz (ring of 524288 samples) and one scope on it. Samples go straight into the
// ring, so every test controls exactly what was written and where the write counter stands.
class ScopeFixture : public ::testing::Test
{
protected:
    static constexpr double fs = 48000.0;

    ScopeFixture()
    {
        processor.prepareToPlay (fs, 800);
        scope.setSize (542, 253);
    }

    ~ScopeFixture() override { CurrentTheme::reset(); }

    void set (const char* id, float plain) { setPlain (processor, id, plain); }

    // Pushes n samples of signal(t) (t in samples since the first push) into both channels.
    void push (int n, const std::function<float (double)>& signal)
    {
        left.resize ((size_t) n);
        right.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
            left[(size_t) i] = right[(size_t) i] = signal ((double) (clock + i));
        clock += n;
        processor.analysisRing.push (left.data(), right.data(), n);
    }

    void pushStereo (int n, const std::function<float (double)>& l, const std::function<float (double)>& r)
    {
        left.resize ((size_t) n);
        right.resize ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = l ((double) (clock + i));
            right[(size_t) i] = r ((double) (clock + i));
        }
        clock += n;
        processor.analysisRing.push (left.data(), right.data(), n);
    }

    static std::function<float (double)> sine (double hz, float amplitude)
    {
        return [=] (double t) { return amplitude * (float) std::sin (2.0 * M_PI * hz * t / fs); };
    }

    static std::function<float (double)> constant (float v)
    {
        return [=] (double) { return v; };
    }

    // Moves the write counter without writing samples.
    void advanceCounter (uint32_t n)
    {
        processor.analysisRing.setWritePosForTesting (processor.analysisRing.getWritePos() + n);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, scope.getWidth(), scope.getHeight(), true);
        juce::Graphics g (image);
        scope.paintEntireComponent (g, false);
        return image;
    }

    ScopedCaptureFactory idleCapture;
    OrvantAudioProcessor processor;
    ScopeComponent scope { processor };
    std::vector<float> left, right;
    int64_t clock = 0;
};

inline bool near (juce::Colour a, juce::Colour b, int slack)
{
    return std::abs (a.getRed() - b.getRed()) <= slack && std::abs (a.getGreen() - b.getGreen()) <= slack
           && std::abs (a.getBlue() - b.getBlue()) <= slack;
}

inline std::string describe (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}
