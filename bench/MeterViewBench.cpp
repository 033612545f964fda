#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>

#include "common/AllocationCounter.h"
#include "common/BenchMusic.h"
#include "common/CountingContext.h"
#include "engine/OrvantAudioProcessor.h"
#include "common/ScreenWindow.h"
#include "views/meter/MeterComponent.h"

// One display frame of the level meter at the default column size (264 x 588): update() on a full
// window of pink-ish noise plus a tone, then paint into an offscreen image with the software
// renderer. The target is under 1 ms for both together; "update_allocs" must stay 0; "paint_allocs"
// counts a steady-state paint's allocations.
namespace
{
void setPlain (OrvantAudioProcessor& p, const char* id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

struct MeterFrame
{
    explicit MeterFrame (int focus)
    {
        processor.prepareToPlay (48000.0, 800);
        setPlain (processor, "focus", (float) focus);
        setPlain (processor, "loudTarget", 8.0f);

        juce::AudioBuffer<float> b (2, 800);
        juce::MidiBuffer midi;
        std::mt19937 rng (3);
        std::normal_distribution<float> noise (0.0f, 0.1f);
        float lp = 0.0f;
        long n = 0;
        for (int block = 0; block < 8; ++block)
        {
            for (int i = 0; i < 800; ++i, ++n)
            {
                lp = 0.97f * lp + noise (rng) * 0.3f;
                const float t = 0.3f * (float) std::sin (2.0 * M_PI * 440.0 * (double) n / 48000.0);
                b.setSample (0, i, lp + t);
                b.setSample (1, i, 0.8f * lp + t);
            }
            processor.processBlock (b, midi);
        }
        auto& lm = processor.loudnessMeter;
        lm.momentaryLufs = -15.2f;
        lm.shortTermLufs = -16.0f;
        lm.integratedLufs = -17.4f;
        lm.maxMomentaryLufs = -11.0f;
        lm.maxShortTermLufs = -13.5f;
        lm.truePeak = 0.8f;
        lm.loudnessRange = 5.5f;

        meter.setSize (264, 588);
        meter.update();
        paint(); // the first paint builds the cached static layer
    }

    void paint()
    {
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
    }

    OrvantAudioProcessor processor;
    MeterComponent meter { processor };
    // An opaque window's back buffer on Linux is RGB.
    juce::Image image { juce::Image::RGB, 264, 588, true, juce::SoftwareImageType() };
};
} // namespace

static void BM_MeterUpdateAndPaint (benchmark::State& state)
{
    MeterFrame f ((int) state.range (0));
    for (auto _ : state)
    {
        f.meter.update();
        f.paint();
    }
}
BENCHMARK (BM_MeterUpdateAndPaint)->Arg (0)->Arg (3)->ArgName ("focus")->Unit (benchmark::kMicrosecond);

static void BM_MeterUpdate (benchmark::State& state)
{
    MeterFrame f ((int) state.range (0));
    const auto before = alloc_counter::count.load();
    for (auto _ : state)
        f.meter.update();
    state.counters["update_allocs"] = (double) (alloc_counter::count.load() - before);
}
BENCHMARK (BM_MeterUpdate)->Arg (0)->Arg (3)->ArgName ("focus")->Unit (benchmark::kMicrosecond);

static void BM_MeterPaint (benchmark::State& state)
{
    MeterFrame f (0);
    if (state.range (0) != 0)
    {
        f.image = juce::Image (juce::Image::ARGB, 264, 588, true, juce::SoftwareImageType());
        f.paint();
    }
    long long allocs = 0, paints = 0;
    for (auto _ : state)
    {
        const auto before = alloc_counter::count.load();
        f.paint();
        allocs += alloc_counter::count.load() - before;
        ++paints;
    }
    state.counters["paint_allocs"] = (double) allocs / (double) std::max (paints, 1LL);
}
BENCHMARK (BM_MeterPaint)->Arg (0)->Arg (1)->ArgName ("argbTarget")->Unit (benchmark::kMicrosecond);

// BM_MeterDirtyFrame is the meter's frame as an X window gets it: music through the processor (its
// loudness meter runs), update(), then only the rectangles the meter asked for cleared in an ARGB
// image and painted through a clip of them; the time is update and paint alone. Sizes: the meter
// column at 1200 x 660 and the compact strip; "sweep" fades the music down 24 dB over and over, so the
// readouts keep showing readings they have not shown lately. Counters per frame: repainted area (kpx)
// and rectangles, image blits, path and shape fills (lines included), rectangle fills, glyphs drawn and
// allocations in update and paint.
namespace
{
struct MeterWindow
{
    MeterWindow (int w, int h)
    {
        processor.prepareToPlay (48000.0, 800);
        meter.setBounds (0, 0, w, h);
        screen = std::make_unique<ScreenWindow> (meter);
        window = screen->image;
        for (int i = 0; i < 240; ++i)
            frame (nullptr);
    }

    // Returns the repainted region.
    juce::RectangleList<int> frame (CountingContext* counts)
    {
        music.feed (processor);
        return updateAndPaint (counts);
    }

    juce::RectangleList<int> updateAndPaint (CountingContext* counts)
    {
        meter.update();
        return screen->present (counts);
    }

    OrvantAudioProcessor processor;
    MeterComponent meter { processor };
    std::unique_ptr<ScreenWindow> screen;
    juce::Image window; // the screen's image
    BenchMusic music;
};
} // namespace

static void BM_MeterDirtyFrame (benchmark::State& state)
{
    MeterWindow f ((int) state.range (0), (int) state.range (1));
    const bool sweep = state.range (2) != 0;
    long frame = 0;
    double pixels = 0.0, rects = 0.0;
    long long allocs = 0;
    CountingContext total (f.window);
    for (auto _ : state)
    {
        if (sweep)
            f.music.gain = std::pow (10.0f, -1.2f * (float) (frame++ % 500) / 500.0f); // 0 to -24 dB in 10 s
        f.music.feed (f.processor);
        CountingContext counts (f.window);
        const auto start = std::chrono::steady_clock::now();
        const auto before = alloc_counter::count.load();
        const auto region = f.updateAndPaint (&counts);
        allocs += alloc_counter::count.load() - before;
        state.SetIterationTime (std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        for (const auto& r : region)
            pixels += (double) r.getWidth() * (double) r.getHeight();
        rects += region.getNumRectangles();
        total.images += counts.images;
        total.paths += counts.paths;
        total.rects += counts.rects;
        total.glyphs += counts.glyphs;
    }
    const auto frames = (double) state.iterations();
    state.counters["kpx"] = pixels / frames / 1000.0;
    state.counters["rects"] = rects / frames;
    state.counters["images"] = (double) total.images / frames;
    state.counters["paths"] = (double) total.paths / frames;
    state.counters["fills"] = (double) total.rects / frames;
    state.counters["glyphs"] = (double) total.glyphs / frames;
    state.counters["allocs"] = (double) allocs / frames;
}
BENCHMARK (BM_MeterDirtyFrame)
    ->Args ({ 264, 588, 0 })->Args ({ 272, 154, 0 })->Args ({ 264, 588, 1 })->Args ({ 272, 154, 1 })
    ->ArgNames ({ "w", "h", "sweep" })->UseManualTime()->Unit (benchmark::kMicrosecond);
