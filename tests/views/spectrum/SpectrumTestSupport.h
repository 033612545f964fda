#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "support/ProcessorFixture.h"
#include "tools/common/PinkNoiseFilter.h"
#include "views/spectrum/SpectrumComponent.h"
#include "views/spectrum/SpectrumGrid.h"
#include "views/spectrum/SpectrumReadings.h"

// The readings the view's own code builds for given per-bin levels, at a view size and tilt.
struct PreparedSpectrum
{
    const std::vector<float>* smoothedDb = nullptr;
    const std::vector<float>* historyDb = nullptr;
    const std::vector<float>* averagePower = nullptr;
    const std::vector<float>* toneAverage = nullptr;
    int toneAveragedFrames = 0;
    const ReferenceCurve* reference = nullptr;
    int fftSize = 16384;
    double sampleRate = 48000.0;
    float fMin = 20.0f, fMax = 20000.0f, displayBottom = -84.0f;

    SpectrumPlotMapping plot (int width, int height) const
    {
        return SpectrumGrid::plotMapping (width, height, fMin, fMax, displayBottom);
    }

    SpectrumFrame frame (float tilt, int bands = 0) const
    {
        SpectrumFrame f;
        f.smoothedDb = smoothedDb;
        f.historyDb = historyDb;
        f.historyOn = historyDb != nullptr;
        f.averagePower = averagePower;
        f.toneAverage = toneAverage;
        f.toneAveragedFrames = toneAveragedFrames;
        f.reference = reference;
        f.fftSize = fftSize;
        f.sampleRate = sampleRate;
        f.fMin = fMin;
        f.fMax = fMax;
        f.displayBottom = displayBottom;
        f.currentTilt = tilt;
        f.bands = bands;
        return f;
    }

    SpectrumReadings columns (int width, int height, float tilt, int bands = 0) const
    {
        SpectrumReadings r;
        r.build (frame (tilt, bands), plot (width, height));
        return r;
    }

    static PreparedSpectrum of (const SpectrumComponent& view)
    {
        PreparedSpectrum p;
        p.smoothedDb = &view.getSmoothedDb();
        p.historyDb = view.isHistoryOn() ? &view.getHistoryDb() : nullptr;
        p.averagePower = &view.getAveragePower();
        p.toneAverage = &view.getToneAverage();
        p.toneAveragedFrames = view.getToneAveragedFrames();
        p.reference = &view.getReference();
        p.fftSize = view.getFftSize();
        p.fMin = view.getMinFrequency();
        p.fMax = view.getMaxFrequency();
        p.displayBottom = view.getDisplayBottom();
        return p;
    }
};

// The curve as drawn: columns without a bin take the straight line the path draws across them.
inline std::vector<float> drawnCurve (std::vector<float> c)
{
    int previous = -1;
    for (int i = 0; i < (int) c.size(); ++i)
    {
        if (c[(size_t) i] < columnValidLimit)
            continue;
        if (previous >= 0)
            for (int k = previous + 1; k < i; ++k)
                c[(size_t) k] = c[(size_t) previous]
                                + (c[(size_t) i] - c[(size_t) previous]) * (float) (k - previous) / (float) (i - previous);
        previous = i;
    }
    return c;
}

// How far column i of a drawn curve stands above the median of the columns 3 to 6 away on both sides,
// in dB; NaN where the column or any of those holds no level. around is scratch.
inline float standOut (const std::vector<float>& c, int i, std::vector<float>& around)
{
    if (i < 6 || i + 6 >= (int) c.size() || c[(size_t) i] < columnValidLimit)
        return std::numeric_limits<float>::quiet_NaN();
    around.clear();
    for (int k = 3; k <= 6; ++k)
        if (c[(size_t) (i - k)] >= columnValidLimit && c[(size_t) (i + k)] >= columnValidLimit)
            around.push_back (c[(size_t) (i - k)]), around.push_back (c[(size_t) (i + k)]);
    if (around.size() < 8)
        return std::numeric_limits<float>::quiet_NaN();
    std::sort (around.begin(), around.end());
    return c[(size_t) i] - 0.5f * (around[3] + around[4]);
}

// A processor prepared like the editor's host (48 kHz, 800-sample frames) and a spectrum view fed one
// block per display frame.
class SpectrumViewTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int frameSamples = 800;
    static constexpr double centredHz = 937.5; // a bin centre for every FFT size at 48 kHz

    using Generator = std::function<void (float* left, float* right, int n, long long start)>;

    void SetUp() override { processor.prepareToPlay (rate, frameSamples); }

    // Updates `also` after each frame too (a second view on the same processor).
    void feed (const Generator& gen, int frames, SpectrumComponent* also = nullptr)
    {
        juce::AudioBuffer<float> buffer (2, frameSamples);
        juce::MidiBuffer midi;
        for (int f = 0; f < frames; ++f)
        {
            gen (buffer.getWritePointer (0), buffer.getWritePointer (1), frameSamples, samplesFed);
            samplesFed += frameSamples;
            processor.processBlock (buffer, midi);
            view.update();
            if (also != nullptr)
                also->update();
        }
    }

    // Sine at the given peak gains per channel (right may be the negated left).
    static Generator sine (double hz, float gainLeft, float gainRight)
    {
        return [=] (float* l, float* r, int n, long long start)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto s = (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) (start + i) / rate);
                l[i] = gainLeft * s;
                r[i] = gainRight * s;
            }
        };
    }

    // Pink noise (Kellet's filter) at about levelDb RMS on both channels, the same on each; seeded.
    static Generator pink (float levelDb, unsigned seed)
    {
        struct State
        {
            std::mt19937 rng;
            std::normal_distribution<float> gauss { 0.0f, 1.0f };
            PinkNoiseFilter filter;
        };
        auto state = std::make_shared<State>();
        state->rng.seed (seed);
        const float gain = std::pow (10.0f, levelDb / 20.0f) * 0.328f; // the filter's gain is about 3
        return [state, gain] (float* l, float* r, int n, long long)
        {
            for (int i = 0; i < n; ++i)
                l[i] = r[i] = gain * state->filter.next (state->gauss (state->rng));
        };
    }

    // The sample-wise sum of two signals.
    static Generator sum (Generator a, Generator b)
    {
        auto scratch = std::make_shared<std::vector<float>>();
        return [a, b, scratch] (float* l, float* r, int n, long long start)
        {
            scratch->resize ((size_t) (2 * n));
            a (l, r, n, start);
            b (scratch->data(), scratch->data() + n, n, start);
            for (int i = 0; i < n; ++i)
            {
                l[i] += (*scratch)[(size_t) i];
                r[i] += (*scratch)[(size_t) (n + i)];
            }
        };
    }

    static Generator silence()
    {
        return [] (float* l, float* r, int n, long long)
        {
            std::fill (l, l + n, 0.0f);
            std::fill (r, r + n, 0.0f);
        };
    }

    // Frames that fill the largest transform and let the smoothing settle.
    static constexpr int settleFrames = 60;

    int binOf (double hz) const { return (int) std::lround (hz * view.getFftSize() / rate); }
    float levelAtBin (int bin) const { return view.getSmoothedDb()[(size_t) bin]; }

    OrvantAudioProcessor processor;
    SpectrumComponent view { processor };
    long long samplesFed = 0;
};
