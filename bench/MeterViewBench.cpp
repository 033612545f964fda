#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "common/AllocationCounter.h"
#include "engine/OrvantAudioProcessor.h"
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
