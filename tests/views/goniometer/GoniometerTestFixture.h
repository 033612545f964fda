#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/ProcessorFixture.h"
#include "tests/dsp/GoniometerSignals.h"
#include "views/style/CurrentTheme.h"
#include "views/goniometer/GoniometerComponent.h"

// A processor at 48 kHz fed 800-sample blocks, and a goniometer on it at the card's reference size.
class GoniometerFixture : public testing::Test
{
protected:
    static constexpr int width = 362, height = 253;
    static constexpr double fs = 48000.0;
    static constexpr int block = 800;

    GoniometerFixture()
    {
        processor.prepareToPlay (fs, block);
        view.setSize (width, height);
    }

    ~GoniometerFixture() override { CurrentTheme::reset(); }

    void set (const char* id, float plain) { setPlain (processor, id, plain); }

    // Pushes the signal through processBlock in blocks (the last one may be short).
    void feed (const std::vector<float>& left, const std::vector<float>& right)
    {
        const int n = (int) left.size();
        juce::MidiBuffer midi;
        for (int start = 0; start < n; start += block)
        {
            const int len = std::min (block, n - start);
            juce::AudioBuffer<float> buffer (2, len);
            buffer.copyFrom (0, 0, left.data() + start, len);
            buffer.copyFrom (1, 0, right.data() + start, len);
            processor.processBlock (buffer, midi);
        }
    }

    void feedSilence (int n)
    {
        const std::vector<float> zeros ((size_t) n);
        feed (zeros, zeros);
    }

    // One display frame: the next 800 samples of a continuous signal, then update().
    void frame (const gonio_signals::Stereo& s, int index)
    {
        const auto from = (size_t) (index * block) % (s.left.size() - block);
        feed ({ s.left.begin() + (long) from, s.left.begin() + (long) from + block },
              { s.right.begin() + (long) from, s.right.begin() + (long) from + block });
        view.update();
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }

    // Runs frames of a signal, painting each one, and returns the last picture.
    juce::Image renderFrames (const gonio_signals::Stereo& s, int frames)
    {
        juce::Image last;
        for (int i = 0; i < frames; ++i)
        {
            frame (s, i);
            last = render();
        }
        return last;
    }

    ScopedCaptureFactory idleCapture;
    OrvantAudioProcessor processor;
    GoniometerComponent view { processor };
};

// Largest per-channel difference of two colours (alpha ignored).
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// A stereo signal of n samples from per-channel sample functions.
template <typename L, typename R>
gonio_signals::Stereo makeStereo (int n, L left, R right)
{
    gonio_signals::Stereo s { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    for (int i = 0; i < n; ++i)
    {
        s.left[(size_t) i] = left (i);
        s.right[(size_t) i] = right (i);
    }
    return s;
}
