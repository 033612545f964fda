#include <benchmark/benchmark.h>

#include <random>

#include "common/AllocationCounter.h"
#include "engine/OrvantAudioProcessor.h"

// processBlock on 512-sample stereo blocks: at defaults (pure pass-through plus analysis) and with
// every monitoring stage active. "allocs" must stay 0: the audio thread never allocates.
static void setPlain (OrvantAudioProcessor& p, const char* id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

static void BM_ProcessBlock (benchmark::State& state)
{
    constexpr int blockSize = 512;
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, blockSize);
    if (state.range (0) != 0)
    {
        setPlain (p, "inputGain", 3.0f);
        setPlain (p, "channelMode", 2.0f);
        setPlain (p, "dim", 1.0f);
        setPlain (p, "outputGain", -2.0f);
    }

    juce::AudioBuffer<float> buffer (2, blockSize);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, d (rng));
    juce::MidiBuffer midi;

    p.processBlock (buffer, midi); // first block outside the measurement
    const auto allocsBefore = alloc_counter::count.load();
    for (auto _ : state)
    {
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.counters["allocs"] = (double) (alloc_counter::count.load() - allocsBefore);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_ProcessBlock)->Arg (0)->Arg (1)->ArgName ("monitoring");
