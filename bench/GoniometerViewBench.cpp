#include <benchmark/benchmark.h>

#include "common/AllocationCounter.h"
#include "engine/OrvantAudioProcessor.h"
#include "tests/dsp/GoniometerSignals.h"
#include "views/goniometer/GoniometerComponent.h"

// One display frame of the goniometer: 800 new samples of music-like stereo, update(), then paint into
// an offscreen image on the software renderer. Args: width, height, dot size x 10, mode.
// Targets: 362 x 253 under 1 ms at dot size 0.5 and under 2 ms at 4; 1000 x 800 under 5 ms.
// "update_allocs" counts allocations inside update() and must stay 0.
static void setPlain (OrvantAudioProcessor& p, const char* id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

static void BM_GoniometerFrame (benchmark::State& state)
{
    const int width = (int) state.range (0), height = (int) state.range (1);
    constexpr int block = 800;

    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, block);
    setPlain (p, "gonioDotSize", (float) state.range (2) / 10.0f);
    setPlain (p, "gonioMode", (float) state.range (3));
    setPlain (p, "gonioGain", 1.0f);

    const auto music = gonio_signals::musicLike (48000, 48000.0);
    GoniometerComponent view (p);
    view.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    int offset = 0;
    auto pushBlock = [&]
    {
        p.analysisRing.push (music.left.data() + offset, music.right.data() + offset, block);
        offset = (offset + block) % (48000 - block);
    };

    for (int i = 0; i < 4; ++i) // first frames make the trail image and the dot masks
    {
        pushBlock();
        view.update();
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
    }

    long long updateAllocs = 0;
    for (auto _ : state)
    {
        pushBlock();
        const auto before = alloc_counter::count.load();
        view.update();
        updateAllocs += alloc_counter::count.load() - before;

        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        benchmark::DoNotOptimize (image.getPixelAt (width / 2, height / 2));
    }
    state.counters["update_allocs"] = (double) updateAllocs;
    state.SetLabel (state.range (3) == 0 ? "Lissajous" : state.range (3) == 1 ? "Polar Sample" : "Polar Level");
}

BENCHMARK (BM_GoniometerFrame)
    ->ArgNames ({ "w", "h", "dot10", "mode" })
    ->Args ({ 362, 253, 5, 0 })
    ->Args ({ 362, 253, 5, 1 })
    ->Args ({ 362, 253, 15, 0 })
    ->Args ({ 362, 253, 40, 0 })
    ->Args ({ 362, 253, 40, 1 })
    ->Args ({ 362, 253, 5, 2 })
    ->Args ({ 1000, 800, 5, 0 })
    ->Args ({ 1000, 800, 5, 1 })
    ->Args ({ 1000, 800, 40, 0 })
    ->Args ({ 1000, 800, 40, 1 })
    ->Args ({ 1000, 800, 5, 2 })
    ->Unit (benchmark::kMicrosecond);
