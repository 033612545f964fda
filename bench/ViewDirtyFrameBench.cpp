#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/OrvantAudioProcessor.h"
#include "tools/common/PinkNoiseFilter.h"
#include "common/ScreenWindow.h"
#include "views/goniometer/GoniometerComponent.h"
#include "views/scope/ScopeComponent.h"

// One view alone as the X window gets it (the rectangles it asked for cleared in an ARGB image, then
// painted through a clip of them), fed with the music scripts/measure-cpu.sh plays: a chord whose notes
// swell, two high notes, pink noise and a pulsing low sine, 960 samples a frame (50 frames a second).
// Sizes are the views' at the default 1200 x 660 window. "kpx" is the area repainted per frame,
// "rects" the rectangles per frame (each a separate clear and put to the X server).
namespace
{
constexpr double fs = 48000.0;
constexpr int frameSamples = 960;

struct Music
{
    std::vector<float> left, right;
};

// sox's tremolo: the gain swings between 1 - depth and 1 at speed Hz.
float tremolo (double t, double speed, double depth)
{
    return (float) (1.0 - depth * 0.5 * (1.0 + std::sin (2.0 * juce::MathConstants<double>::pi * speed * t)));
}

Music measureMusic (int seconds)
{
    const int n = (int) fs * seconds;
    Music m { std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> white (-1.0f, 1.0f);
    PinkNoiseFilter pink[2];
    const double twoPi = 2.0 * juce::MathConstants<double>::pi;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) i / fs;
        const float chord = 0.25f * tremolo (t, 0.7, 0.6) * (float) (std::sin (twoPi * 110.0 * t) + std::sin (twoPi * 165.0 * t));
        const float high = 0.08f * tremolo (t, 3.0, 0.8) * (float) (std::sin (twoPi * 880.0 * t) + std::sin (twoPi * 1320.0 * t));
        const float kick = 0.5f * tremolo (t, 2.0, 1.0) * (float) std::sin (twoPi * 55.0 * t);
        const float common = chord + high + kick;
        m.left[(size_t) i] = common + 0.12f * pink[0].next (white (rng));
        m.right[(size_t) i] = common + 0.12f * pink[1].next (white (rng));
        peak = std::max ({ peak, std::abs (m.left[(size_t) i]), std::abs (m.right[(size_t) i]) });
    }
    const float gain = 0.5f / std::max (peak, 1.0e-6f); // normalised to -6 dBFS
    for (int i = 0; i < n; ++i)
    {
        m.left[(size_t) i] *= gain;
        m.right[(size_t) i] *= gain;
    }
    return m;
}

template <typename View>
void runDirtyFrames (benchmark::State& state, int width, int height, float scopeMs = 0.0f)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (fs, frameSamples);
    if (scopeMs > 0.0f)
    {
        auto* param = p.apvts.getParameter (ParamIds::scopeMs);
        param->setValueNotifyingHost (param->convertTo0to1 (scopeMs));
    }
    View view (p);
    view.setBounds (0, 0, width, height);
    ScreenWindow window (view);

    static const auto music = measureMusic (12);
    size_t readPos = 0;
    double pixels = 0.0, rects = 0.0;
    auto frame = [&]
    {
        if (readPos + frameSamples > music.left.size())
            readPos = 0;
        p.analysisRing.push (music.left.data() + readPos, music.right.data() + readPos, frameSamples);
        readPos += frameSamples;
        view.update();
        const auto region = window.present();
        pixels += ScreenWindow::areaOf (region);
        rects += region.getNumRectangles();
    };

    for (int i = 0; i < 300; ++i) // the scope's 3-s image filled, trails and holds settled
        frame();
    pixels = rects = 0.0;
    for (auto _ : state)
        frame();

    const auto frames = (double) state.iterations();
    state.counters["kpx"] = pixels / frames / 1000.0;
    state.counters["rects"] = rects / frames;
}
} // namespace

static void BM_ScopeDirtyFrame (benchmark::State& state) { runDirtyFrames<ScopeComponent> (state, 542, 253); }
BENCHMARK (BM_ScopeDirtyFrame)->Unit (benchmark::kMicrosecond);

// A 20-ms window: the triggered trace.
static void BM_ScopeTriggeredDirtyFrame (benchmark::State& state) { runDirtyFrames<ScopeComponent> (state, 542, 253, 20.0f); }
BENCHMARK (BM_ScopeTriggeredDirtyFrame)->Unit (benchmark::kMicrosecond);

static void BM_GoniometerDirtyFrame (benchmark::State& state) { runDirtyFrames<GoniometerComponent> (state, 362, 253); }
BENCHMARK (BM_GoniometerDirtyFrame)->Unit (benchmark::kMicrosecond);
