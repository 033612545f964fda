#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "views/SpectrogramDisplay.h"
#include "views/SpectrumPainter.h"

// Spectrum paint and spectrogram column at the reference size (910 x 329) and the largest full-mode editor
// (2910 x 1542), software renderer into an offscreen image. Targets: under 2 ms and under 8 ms per frame.
namespace
{
std::vector<float> musicLikeLevels (int numBins, double fs, int fftSize)
{
    std::mt19937 rng (3);
    std::normal_distribution<float> ripple (0.0f, 3.0f);
    std::vector<float> levels ((size_t) numBins);
    for (int j = 0; j < numBins; ++j)
    {
        const float f = std::max (1.0f, (float) (j * fs / fftSize));
        levels[(size_t) j] = -45.0f - 3.0f * std::log2 (f / 1000.0f) + ripple (rng);
    }
    for (float tone : { 110.0f, 440.0f, 1760.0f, 5000.0f })
        levels[(size_t) std::lround (tone * fftSize / fs)] = -8.0f;
    return levels;
}

void BM_SpectrumPaint (benchmark::State& state)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    const bool bars = state.range (2) != 0;
    const int fftSize = 16384;
    auto levels = musicLikeLevels (fftSize / 2, 48000.0, fftSize);
    auto history = levels;
    for (auto& v : history)
        v += 4.0f;

    SpectrumFrame frame;
    frame.smoothedDb = &levels;
    frame.historyDb = &history;
    frame.fftSize = fftSize;
    frame.currentTilt = 2.0f;
    frame.bands = bars ? 96 : 0;
    frame.historyOn = true;
    frame.pianoShown = true;
    frame.hoverX = (float) w * 0.4f;

    SpectrumPainter painter;
    // The editor's window is an opaque RGB image on Linux.
    juce::Image image (state.range (3) != 0 ? juce::Image::ARGB : juce::Image::RGB, w, h, true);
    {
        juce::Graphics g (image); // first frame renders the cached layers
        painter.paintSpectrum (g, w, h, frame);
    }
    int tick = 0;
    for (auto _ : state)
    {
        // Levels move every frame, as they would after update().
        levels[(size_t) (100 + (tick++ % 50))] += 0.01f;
        juce::Graphics g (image);
        painter.paintSpectrum (g, w, h, frame);
    }
}

void BM_SpectrogramFrame (benchmark::State& state)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    AnalysisRing ring;
    ring.prepare (65536);
    std::vector<float> noise (40000);
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> d (-0.3f, 0.3f);
    for (auto& s : noise)
        s = d (rng);
    ring.push (noise.data(), noise.data(), (int) noise.size());

    SpectrogramDisplay display;
    SpectrumPainter card;
    juce::Image image (juce::Image::RGB, w, h, true);
    const juce::Rectangle<int> area { 8, 26, std::max (0, w - 16), std::max (0, h - 49) };
    for (auto _ : state)
    {
        display.update (ring, 0, 48000.0, false, area, 2.0f, 20.0f, 20000.0f);
        juce::Graphics g (image);
        card.paintCard (g, w, h, "Spectrogram");
        display.drawImage (g, { 8, 26 });
        display.drawAxis (g, area.toFloat(), 20.0f, 20000.0f);
    }
}
} // namespace

BENCHMARK (BM_SpectrumPaint)->Args ({ 910, 329, 0, 0 })->Args ({ 910, 329, 1, 0 })->Args ({ 2910, 1542, 0, 0 })
    ->Args ({ 2910, 1542, 1, 0 })->Args ({ 2910, 1542, 0, 1 })
    ->ArgNames ({ "w", "h", "bars", "argb" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectrogramFrame)->Args ({ 910, 329 })->Args ({ 2910, 1542 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMillisecond);
