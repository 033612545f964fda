#include <benchmark/benchmark.h>

#include <random>
#include <vector>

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

// One 10 ms block of captured system audio (the capture thread's work per pass), while music plays
// and in the silence after it: the meter's filters ring down towards zero there, which must cost no
// more than music does.
static void BM_SystemAudioBlock (benchmark::State& state)
{
    constexpr int blockSize = 480;
    const bool silence = state.range (0) != 0;
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, blockSize);

    std::vector<float> left (blockSize), right (blockSize), zeros (blockSize, 0.0f);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    for (int i = 0; i < blockSize; ++i)
    {
        left[(size_t) i] = d (rng);
        right[(size_t) i] = d (rng);
    }
    for (int i = 0; i < 100; ++i) // a second of music
        p.onSystemAudioBlock (left.data(), right.data(), blockSize, 48000.0);
    if (silence)
        for (int i = 0; i < 500; ++i) // five seconds of silence: the filters' tails are far below any level
            p.onSystemAudioBlock (zeros.data(), zeros.data(), blockSize, 48000.0);

    for (auto _ : state)
    {
        if (silence)
            p.onSystemAudioBlock (zeros.data(), zeros.data(), blockSize, 48000.0);
        else
            p.onSystemAudioBlock (left.data(), right.data(), blockSize, 48000.0);
    }
    state.counters["ns_per_frame"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_SystemAudioBlock)->Arg (0)->Arg (1)->ArgName ("silence")->Unit (benchmark::kMicrosecond);
