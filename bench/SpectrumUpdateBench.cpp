#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include <fftw3.h>

#include "common/AllocationCounter.h"
#include "common/BenchMusic.h"
#include "engine/OrvantAudioProcessor.h"
#include "views/spectrum/RealTransform.h"
#include "views/spectrum/SpectrogramAnalyser.h"
#include "views/spectrum/SpectrumComponent.h"

// The spectrum view's per-frame update (transform, smoothing and the plot's columns) at the default (16384)
// and largest (32768) FFT size, the bare transform on both FFT engines, and the analysis of a dropped
// 6000-block WAV (the message thread is blocked for that long). "allocs" of a steady-state update must stay 0.

// --- the framework's fallback FFT, beside the FFTW engine the build links ----------------------------
// JUCE's own FFT source compiled a second time in a namespace of its own with FFTW switched off, so
// both engines run in one process. "juce::" inside resolves to that namespace first; the
// using-directives send every name it does not declare back to the real framework.
#pragma push_macro ("JUCE_DSP_USE_STATIC_FFTW")
#pragma push_macro ("JUCE_DSP_USE_SHARED_FFTW")
#undef JUCE_DSP_USE_STATIC_FFTW
#undef JUCE_DSP_USE_SHARED_FFTW
#define JUCE_DSP_USE_STATIC_FFTW 0
#define JUCE_DSP_USE_SHARED_FFTW 0

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-conversion"

namespace fallback_fft
{
namespace juce
{
    using namespace ::juce;
    namespace dsp
    {
        using namespace ::juce::dsp;
    }
}
#include <juce_dsp/frequency/juce_FFT.h>
#include <juce_dsp/frequency/juce_FFT.cpp>
} // namespace fallback_fft

#pragma GCC diagnostic pop
#pragma pop_macro ("JUCE_DSP_USE_SHARED_FFTW")
#pragma pop_macro ("JUCE_DSP_USE_STATIC_FFTW")

using FallbackFFT = fallback_fft::juce::dsp::FFT;

namespace
{
void setPlain (OrvantAudioProcessor& p, const char* id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

void feedNoise (OrvantAudioProcessor& p, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 800);
    juce::MidiBuffer midi;
    std::mt19937 rng (3);
    std::normal_distribution<float> d (0.0f, 0.1f);
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 800; ++i)
                buffer.setSample (ch, i, d (rng));
        p.processBlock (buffer, midi);
    }
}
} // namespace

static void BM_SpectrumUpdate (benchmark::State& state)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 800);
    setPlain (p, ParamIds::fftSize, (float) state.range (0));
    feedNoise (p, 60);

    SpectrumComponent view (p);
    view.setSize (700, 330);
    view.update(); // the size change allocates once, outside the measurement

    const auto allocsBefore = alloc_counter::count.load();
    for (auto _ : state)
    {
        view.update();
        benchmark::DoNotOptimize (view.getSmoothedDb().data());
    }
    state.counters["allocs"] = (double) (alloc_counter::count.load() - allocsBefore);
    state.counters["fftSize"] = view.getFftSize();
    state.SetLabel ("engine: linked (FFTW)");
}
BENCHMARK (BM_SpectrumUpdate)->Arg (5)->Arg (6)->ArgName ("fftSizeIndex")->Unit (benchmark::kMicrosecond);

// The MINI strip's two spectrum views on music, one new 800-sample block per frame (fed outside the
// measurement): the spectrum (565 x 154, curve and history at the default 16384 points) or the spectrogram
// (424 x 154).
static void BM_SpectrumUpdateMini (benchmark::State& state)
{
    OrvantAudioProcessor p;
    p.prepareToPlay (48000.0, 800);
    setPlain (p, ParamIds::specHistory, 1.0f);
    BenchMusic music;
    for (int i = 0; i < 60; ++i)
        music.feed (p);

    const bool spectrogram = state.range (0) != 0;
    SpectrumComponent view (p);
    view.compact = true;
    view.viewMode = spectrogram ? 2 : 1;
    view.setSize (spectrogram ? 424 : 565, 154);
    view.update(); // the size change allocates once, outside the measurement

    const auto allocsBefore = alloc_counter::count.load();
    for (auto _ : state)
    {
        state.PauseTiming();
        music.feed (p);
        state.ResumeTiming();
        view.update();
        benchmark::DoNotOptimize (view.getSmoothedDb().data());
    }
    state.counters["allocs"] = (double) (alloc_counter::count.load() - allocsBefore);
    state.SetLabel (spectrogram ? "spectrogram 424x154" : "spectrum 565x154");
}
BENCHMARK (BM_SpectrumUpdateMini)->Arg (0)->Arg (1)->ArgName ("spectrogram")->Unit (benchmark::kMicrosecond);

// The frequency-only forward transform the view runs once per update, on each engine.
template <typename Fft>
static void runTransform (benchmark::State& state, const char* engine)
{
    const int order = (int) state.range (0);
    Fft fft (order);
    std::vector<float> data ((size_t) 2 << order);
    std::mt19937 rng (5);
    std::normal_distribution<float> d (0.0f, 0.1f);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < data.size() / 2; ++i)
            data[i] = d (rng);
        state.ResumeTiming();
        fft.performFrequencyOnlyForwardTransform (data.data(), true);
        benchmark::DoNotOptimize (data.data());
    }
    state.SetLabel (engine);
}
static void BM_TransformFftw (benchmark::State& state) { runTransform<juce::dsp::FFT> (state, "FFTW (linked)"); }
static void BM_TransformJuceFallback (benchmark::State& state) { runTransform<FallbackFFT> (state, "JUCE fallback"); }
BENCHMARK (BM_TransformFftw)->Arg (13)->Arg (14)->Arg (15)->ArgName ("order")->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TransformJuceFallback)->Arg (13)->Arg (14)->Arg (15)->ArgName ("order")->Unit (benchmark::kMicrosecond);

// The complex bins the views read (real-only forward transform, negative frequencies ignored), per frame:
// the framework's FFTW engine (planned unaligned, in place, by estimate: scalar code) against plans of
// FFTW's own on aligned storage (its SIMD code), out of place or in place, by estimate or by measurement
// (which picks by timing: slow to plan, and the plan can differ from start to start). Each iteration
// writes the input first, as a frame does.
namespace
{
std::vector<float> noiseBlock (int n)
{
    std::vector<float> v ((size_t) n);
    std::mt19937 rng (5);
    std::normal_distribution<float> d (0.0f, 0.1f);
    for (auto& x : v)
        x = d (rng);
    return v;
}
} // namespace

static void BM_ComplexBinsFramework (benchmark::State& state)
{
    const int order = (int) state.range (0), n = 1 << order;
    juce::dsp::FFT fft (order);
    const auto source = noiseBlock (n);
    std::vector<float> data ((size_t) 2 * (size_t) n);
    for (auto _ : state)
    {
        std::memcpy (data.data(), source.data(), sizeof (float) * (size_t) n);
        fft.performRealOnlyForwardTransform (data.data(), true);
        benchmark::DoNotOptimize (data.data());
    }
    state.SetLabel ("framework FFTW: unaligned, in place, estimate");
}
BENCHMARK (BM_ComplexBinsFramework)->Arg (11)->Arg (13)->Arg (14)->Arg (15)->ArgName ("order")->Unit (benchmark::kMicrosecond);

static void BM_ComplexBinsFftwSimd (benchmark::State& state)
{
    const int order = (int) state.range (0), n = 1 << order;
    const bool measure = state.range (1) != 0, inPlace = state.range (2) != 0;
    float* in = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) n / 2 + 1));
    fftwf_complex* out = inPlace ? reinterpret_cast<fftwf_complex*> (in) : fftwf_alloc_complex ((size_t) n / 2 + 1);
    const auto started = std::chrono::steady_clock::now();
    fftwf_plan plan = fftwf_plan_dft_r2c_1d (n, in, out, measure ? FFTW_MEASURE : FFTW_ESTIMATE);
    const double planMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
    const auto source = noiseBlock (n);
    for (auto _ : state)
    {
        std::memcpy (in, source.data(), sizeof (float) * (size_t) n);
        fftwf_execute (plan);
        benchmark::DoNotOptimize (out);
    }
    fftwf_destroy_plan (plan);
    if (! inPlace)
        fftwf_free (out);
    fftwf_free (in);
    state.counters["planMs"] = planMs; // after the first plan of a size, the process's wisdom makes it quick
    state.SetLabel (std::string ("FFTW SIMD: aligned, ") + (inPlace ? "in place, " : "out of place, ") + (measure ? "measure" : "estimate"));
}
BENCHMARK (BM_ComplexBinsFftwSimd)
    ->ArgsProduct ({ { 11, 13, 14, 15 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "order", "measure", "inPlace" })
    ->Unit (benchmark::kMicrosecond);

// The views' own engine (FFTW's vector code, planned by estimate).
static void BM_ComplexBinsViews (benchmark::State& state)
{
    const int order = (int) state.range (0), n = 1 << order;
    RealTransform transform (order);
    const auto source = noiseBlock (n);
    for (auto _ : state)
    {
        std::memcpy (transform.input(), source.data(), sizeof (float) * (size_t) n);
        transform.perform();
        benchmark::DoNotOptimize (transform.output());
    }
    state.SetLabel ("views' RealTransform");
}
BENCHMARK (BM_ComplexBinsViews)->Arg (11)->Arg (13)->Arg (14)->Arg (15)->ArgName ("order")->Unit (benchmark::kMicrosecond);

// Planning from scratch (the process's wisdom forgotten first): what opening a view costs per size.
static void BM_FftwSimdPlanTime (benchmark::State& state)
{
    const int order = (int) state.range (0), n = 1 << order;
    const bool measure = state.range (1) != 0;
    float* in = fftwf_alloc_real ((size_t) n);
    fftwf_complex* out = fftwf_alloc_complex ((size_t) n / 2 + 1);
    for (auto _ : state)
    {
        fftwf_forget_wisdom();
        fftwf_plan plan = fftwf_plan_dft_r2c_1d (n, in, out, (measure ? FFTW_MEASURE : FFTW_ESTIMATE) | FFTW_DESTROY_INPUT);
        benchmark::DoNotOptimize (plan);
        fftwf_destroy_plan (plan);
    }
    fftwf_free (out);
    fftwf_free (in);
}
BENCHMARK (BM_FftwSimdPlanTime)
    ->ArgsProduct ({ { 11, 13, 14, 15 }, { 0, 1 } })
    ->ArgNames ({ "order", "measure" })
    ->Unit (benchmark::kMillisecond);

// The spectrogram's analysis of one block (three transforms, levels and tone/noise kinds of the bins),
// of every bin (rows 0) or of those 128 rows from 20 Hz to 20 kHz read, as a small view's rows do.
static void BM_SpectrogramAnalyse (benchmark::State& state)
{
    SpectrogramAnalyser analyser;
    analyser.prepare (48000.0);
    const int rows = (int) state.range (0);
    std::vector<float> hz ((size_t) rows), lo ((size_t) rows), hi ((size_t) rows);
    for (int r = 0; r < rows; ++r)
    {
        const auto at = [rows] (double x) { return (float) (20.0 * std::pow (1000.0, x / rows)); };
        hz[(size_t) r] = at (r + 0.5);
        lo[(size_t) r] = at (r);
        hi[(size_t) r] = at (r + 1.0);
    }
    if (rows > 0)
        analyser.limitToRows (hz.data(), lo.data(), hi.data(), rows);
    const auto block = noiseBlock (SpectrogramAnalyser::blockSize);
    for (auto _ : state)
    {
        analyser.analyse (block.data(), 48000.0);
        benchmark::DoNotOptimize (analyser.resolutions[0].power.data());
    }
}
BENCHMARK (BM_SpectrogramAnalyse)->Arg (0)->Arg (128)->ArgName ("rows")->Unit (benchmark::kMicrosecond);

// Dropping a WAV of 6000 whole blocks of 8192 frames (mono, 16 bit, 48 kHz: about 98 MB).
static void BM_ReferenceFromDroppedWav (benchmark::State& state)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("orvanta-bench-6000-blocks.wav");
    constexpr int blocks = 6000, blockSize = 8192;
    if (file.getSize() < (juce::int64) blocks * blockSize * 2)
    {
        file.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream().release());
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
        stream.release();
        juce::AudioBuffer<float> buffer (1, blockSize);
        std::mt19937 rng (9);
        std::normal_distribution<float> d (0.0f, 0.1f);
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (0, i, d (rng));
            writer->writeFromAudioSampleBuffer (buffer, 0, blockSize);
        }
    }

    ReferenceCurve curve;
    for (auto _ : state)
        benchmark::DoNotOptimize (curve.loadFromAudioFile (file));
    state.counters["blocks"] = blocks;
    state.SetLabel (curve.valid ? "engine: linked (FFTW)" : "file not read");
    file.deleteFile();
}
BENCHMARK (BM_ReferenceFromDroppedWav)->Unit (benchmark::kMillisecond)->Iterations (3);
