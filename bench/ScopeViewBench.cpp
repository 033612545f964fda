/*
 * Times one oscilloscope display frame: a fixed music-like signal is pushed into the processor's
 * analysis ring, the scope component updates from it, and the whole component is painted into an
 * offscreen image. runScopeFrames sets the scope parameters through the processor's parameter tree
 * before the component is built, runs 300 warm-up frames, then measures feed, update and paint on
 * each iteration. Allocations are counted only inside update(). Two further benchmarks time the
 * trace rasteriser's line drawing against Graphics::drawLine over the same lines.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/AllocationCounter.h"
#include "engine/OrvantAudioProcessor.h"
#include "tools/common/PinkNoiseFilter.h"
#include "views/scope/ScopeComponent.h"
#include "views/scope/ScopeTraceRasteriser.h"

// One display frame of the oscilloscope: 800 new samples (48 kHz), update(), then paint into an
// offscreen ARGB image on the software renderer. Music-like input: pink noise plus three tones.
// Targets: 542 x 253 under 1 ms in both modes; 2400 x 900 triggered under 6 ms.
// "update_allocs" counts allocations inside update() after warm-up and must stay 0.
namespace
{
constexpr double fs = 48000.0;
constexpr int frameSamples = 800;

// Fixed seed and a time base taken from the sample index, so every run and every benchmark sees
// the same samples.
std::vector<float> musicLikeSignal (int n)
{
    std::vector<float> out ((size_t) n);
    std::mt19937 rng (11);
    std::uniform_real_distribution<float> white (-1.0f, 1.0f);
    PinkNoiseFilter pinkFilter;
    for (int i = 0; i < n; ++i)
    {
        const float pink = pinkFilter.next (white (rng));
        const double t = (double) i / fs;
        const float tones = (float) (0.30 * std::sin (2.0 * M_PI * 110.0 * t) + 0.15 * std::sin (2.0 * M_PI * 440.0 * t)
                                     + 0.05 * std::sin (2.0 * M_PI * 3000.0 * t));
        out[(size_t) i] = 0.05f * pink + tones;
    }
    return out;
}

// The parameter takes a normalised value, so the plain value (a window length, a mode index, 0 or
// 1 for a switch) is converted through the parameter's own range first.
void setPlain (OrvantAudioProcessor& p, const char* id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

struct ScopeBenchSetup
{
    int width, height;
    float ms;
    bool freeRun, peakHistory;
    int colourMode;
};

void runScopeFrames (benchmark::State& state, const ScopeBenchSetup& s)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (fs, frameSamples);
    setPlain (p, ParamIds::scopeMs, s.ms);
    setPlain (p, ParamIds::scopeFree, s.freeRun ? 1.0f : 0.0f);
    setPlain (p, ParamIds::scopePeakHist, s.peakHistory ? 1.0f : 0.0f);
    setPlain (p, ParamIds::scopeColorMode, (float) s.colourMode);

    ScopeComponent scope (p);
    scope.setSize (s.width, s.height);
    juce::Image target (juce::Image::ARGB, s.width, s.height, true);

    // Four seconds is 192000 samples, 240 frames of 800; feed wraps to the start when the next
    // frame would run past the end, so the 300 warm-up frames already wrap once.
    const auto signal = musicLikeSignal ((int) fs * 4);
    size_t readPos = 0;
    auto feed = [&]
    {
        if (readPos + frameSamples > signal.size())
            readPos = 0;
        // The same pointer goes in for both channels, so left and right carry identical samples.
        p.analysisRing.push (signal.data() + readPos, signal.data() + readPos, frameSamples);
        readPos += frameSamples;
    };
    auto frame = [&]
    {
        feed();
        scope.update();
        juce::Graphics g (target);
        scope.paintEntireComponent (g, false);
    };

    for (int i = 0; i < 300; ++i) // fill the ring and settle caches
        frame();

    long long updateAllocs = 0;
    for (auto _ : state)
    {
        feed();
        // Only update() sits between the two counter reads; allocations made by feed or paint are
        // not counted.
        const auto before = alloc_counter::count.load();
        scope.update();
        updateAllocs += alloc_counter::count.load() - before;
        juce::Graphics g (target);
        scope.paintEntireComponent (g, false);
        // Reading a pixel of the painted image keeps the paint from being treated as unused work.
        benchmark::DoNotOptimize (target.getPixelAt (s.width / 2, s.height / 2));
    }
    state.counters["update_allocs"] = (double) updateAllocs;
    state.counters["image_mode"] = scope.isImageMode() ? 1.0 : 0.0;
    state.counters["window"] = scope.getWindowSamples();
}
} // namespace

// Triggered: the longest window that still triggers at each width (N <= 2 x width).
static void BM_ScopeTriggered542 (benchmark::State& state)
{
    // 22 ms at 48 kHz is 1056 samples, within 2 x 542 = 1084; at 2400 px, 100 ms is exactly 4800 =
    // 2 x 2400.
    runScopeFrames (state, { 542, 253, 22.0f, false, false, (int) state.range (0) });
}
BENCHMARK (BM_ScopeTriggered542)->ArgName ("colourMode")->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

static void BM_ScopeTriggered2400 (benchmark::State& state)
{
    runScopeFrames (state, { 2400, 900, 100.0f, false, false, (int) state.range (0) });
}
BENCHMARK (BM_ScopeTriggered2400)->ArgName ("colourMode")->DenseRange (0, 3)->Unit (benchmark::kMicrosecond);

// Free-scroll at the default 3000 ms window, with and without the peak-history strip.
static void BM_ScopeFreeScroll542 (benchmark::State& state)
{
    // Colour mode stays fixed at 3; only the peak-history switch varies between the two runs.
    runScopeFrames (state, { 542, 253, 3000.0f, false, state.range (0) != 0, 3 });
}
BENCHMARK (BM_ScopeFreeScroll542)->ArgName ("peakHistory")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

static void BM_ScopeFreeScroll2400 (benchmark::State& state)
{
    runScopeFrames (state, { 2400, 900, 3000.0f, false, state.range (0) != 0, 3 });
}
BENCHMARK (BM_ScopeFreeScroll2400)->ArgName ("peakHistory")->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// Short free-running window: many columns per frame (about 440 at 542 px).
static void BM_ScopeFreeRunShort542 (benchmark::State& state)
{
    // 20 ms is 960 samples at 48 kHz.
    runScopeFrames (state, { 542, 253, 20.0f, true, false, 1 });
}
BENCHMARK (BM_ScopeFreeRunShort542)->Unit (benchmark::kMicrosecond);

// The trace rasteriser alone: 4800 lines 0.5 px apart and range(0) px tall, into an RGB canvas.
static void BM_ScopeTraceRasteriser (benchmark::State& state)
{
    juce::Image canvas (juce::Image::RGB, 2400, 900, true);
    ScopeTraceRasteriser r;
    const float dy = (float) state.range (0);
    // The pixel data is locked once, outside the timed loop, so the loop measures drawing alone.
    const juce::Image::BitmapData pixels (canvas, juce::Image::BitmapData::readWrite);
    for (auto _ : state)
    {
        for (int i = 0; i < 4800; ++i)
        {
            const float x = 8.0f + 0.5f * (float) i;
            // Odd and even lines sit dy/2 above and below row 450, and each ends at 900 - y, so
            // every line spans dy rows: for dy = 20, from row 460 to 440 or from 440 to 460.
            const float y = 450.0f + ((i & 1) ? dy * 0.5f : -dy * 0.5f);
            r.drawLine (pixels, { x, y, x + 0.5f, 900.0f - y }, 1.5f, juce::PixelARGB (255, 200, 100, 50));
        }
    }
    // Counts dy + 2 rows per line: 4800 x 22 = 105600 rows per iteration for dy = 20.
    state.counters["rows_per_s"] = benchmark::Counter ((double) state.iterations() * 4800.0 * (dy + 2.0),
                                                        benchmark::Counter::kIsRate);
}
BENCHMARK (BM_ScopeTraceRasteriser)->Arg (2)->Arg (20)->Arg (100)->Unit (benchmark::kMicrosecond);

// The same lines through Graphics::drawLine, for comparison.
static void BM_ScopeTraceGraphicsDrawLine (benchmark::State& state)
{
    juce::Image canvas (juce::Image::RGB, 2400, 900, true);
    const float dy = (float) state.range (0);
    for (auto _ : state)
    {
        // Unlike the rasteriser run, a Graphics context is created on every iteration, so its
        // setup cost falls inside the measurement.
        juce::Graphics g (canvas);
        for (int i = 0; i < 4800; ++i)
        {
            const float x = 8.0f + 0.5f * (float) i;
            const float y = 450.0f + ((i & 1) ? dy * 0.5f : -dy * 0.5f);
            // The same colour as the rasteriser's PixelARGB (255, 200, 100, 50), written as one
            // ARGB hex value.
            g.setColour (juce::Colour (0xffc86432));
            g.drawLine (x, y, x + 0.5f, 900.0f - y, 1.5f);
        }
    }
}
BENCHMARK (BM_ScopeTraceGraphicsDrawLine)->Arg (2)->Arg (20)->Arg (100)->Unit (benchmark::kMicrosecond);
