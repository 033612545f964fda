#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/OrvantAudioProcessor.h"
#include "tools/common/PinkNoiseFilter.h"
#include "views/spectrum/SpectrumComponent.h"
#include "views/spectrum/SpectrumGrid.h"
#include "../tools/orvanta-render/SyntheticMouse.h"

// One display frame of the spectrum view: feed 800 samples, update(), paint, at the reference size
// (910 x 329) and the largest full-mode editor (2910 x 1542), software renderer into an offscreen RGB
// image (the editor's window is opaque). Targets: under 2 ms and under 8 ms. The spectrogram mode
// renders one new column per frame and blits the image.
namespace
{
void setPlain (OrvantAudioProcessor& p, const char* id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

// Pink noise (Kellet's filter) at about -24 dBFS with tones at 100 Hz, 1 kHz and 5 kHz (and, for the screen
// frames, kick-like pulses).
struct MusicLikeSignal
{
    void render (float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i, ++t)
        {
            float s = pink.next (white (rng)) * 0.02f;
            for (double hz : { 100.0, 1000.0, 5000.0 })
                s += 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) t / 48000.0);
            if (pulses) // a kick-like burst twice a second: the history line holds its peaks above the curve
            {
                const double since = (double) (t % 24000) / 48000.0;
                s += (float) std::exp (-since * 30.0) * (0.5f * white (rng) + 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 60.0 * since));
            }
            l[i] = r[i] = s;
        }
    }
    std::mt19937 rng { 1 };
    std::uniform_real_distribution<float> white { -1.0f, 1.0f };
    PinkNoiseFilter pink;
    long long t = 0;
    bool pulses = false;
};

// screen: the frame as the window gets it: an ARGB image, only what the view asked to repaint cleared
// and painted ("kpx": thousands of pixels repainted per frame, "rects": rectangles per frame).
void runFrames (benchmark::State& state, int viewMode, bool bars, bool gliding = false, bool screen = false)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    OrvantAudioProcessor processor;
    processor.prepareToPlay (48000.0, 800);
    if (bars)
        setPlain (processor, "specBands", 96.0f);
    SpectrumComponent view (processor);
    view.viewMode = viewMode;
    view.setSize (w, h);
    if (! screen) // the pointer away from the window, as measure-cpu.sh parks it
        view.mouseMove (syntheticMouseEvent (view, { (float) w * 0.4f, 100.0f })); // hover readout on

    MusicLikeSignal signal;
    signal.pulses = screen;
    juce::AudioBuffer<float> buffer (2, 800);
    juce::MidiBuffer midi;
    juce::Image image (screen ? juce::Image::ARGB : juce::Image::RGB, w, h, true);
    double pixels = 0.0, rects = 0.0;
    auto frame = [&]
    {
        signal.render (buffer.getWritePointer (0), buffer.getWritePointer (1), 800);
        processor.processBlock (buffer, midi);
        const bool repainted = view.update();
        juce::Graphics g (image);
        if (screen)
        {
            if (! repainted)
                return;
            const auto& area = view.getLastRepaintArea();
            rects += area.getNumRectangles();
            for (const auto& r : area)
            {
                image.clear (r);
                pixels += (double) r.getWidth() * (double) r.getHeight();
            }
            g.reduceClipRegion (area);
        }
        view.paintEntireComponent (g, false);
    };
    for (int i = 0; i < 60; ++i) // fill the transforms, let glides settle, render the cached layers
        frame();

    pixels = rects = 0.0;
    int tick = 0;
    for (auto _ : state)
    {
        // A focus change every 40 frames keeps the range gliding: the cached card, grid and fill are
        // rendered again on most frames (the worst case, for a few tenths of a second per change).
        if (gliding && tick++ % 40 == 0)
            setPlain (processor, "focus", (float) ((tick / 40) % 4));
        frame();
    }
    if (screen)
    {
        state.counters["kpx"] = pixels / (double) state.iterations() / 1000.0;
        state.counters["rects"] = rects / (double) state.iterations();
    }
}

// The composition of a frame's fill and lines alone (SpectrumPainter::composeAhead), over frames
// recorded from the view with the history line on: the lines and levels of 64 consecutive frames,
// replayed in turn into one painter whose layers are already rendered. "kpx": thousands of pixels in the changed area.
void BM_SpectrumComposeFrame (benchmark::State& state)
{
    const int w = (int) state.range (0), h = (int) state.range (1);
    OrvantAudioProcessor processor;
    processor.prepareToPlay (48000.0, 800);
    setPlain (processor, "specHistory", 1.0f);
    SpectrumComponent view (processor);
    view.viewMode = 1;
    view.setSize (w, h);
    MusicLikeSignal signal;
    signal.pulses = true;
    juce::AudioBuffer<float> buffer (2, 800);
    juce::MidiBuffer midi;
    constexpr int recorded = 64;
    std::vector<std::vector<float>> smoothed, history;
    for (int i = 0; i < 60 + recorded; ++i)
    {
        signal.render (buffer.getWritePointer (0), buffer.getWritePointer (1), 800);
        processor.processBlock (buffer, midi);
        view.update();
        if (i >= 60)
        {
            smoothed.push_back (view.getSmoothedDb());
            history.push_back (view.getHistoryDb());
        }
    }
    std::vector<SpectrumFrame> frames ((size_t) recorded);
    std::vector<SpectrumReadings> readings ((size_t) recorded);
    for (int i = 0; i < recorded; ++i)
    {
        auto& f = frames[(size_t) i];
        f.smoothedDb = &smoothed[(size_t) i];
        f.historyDb = &history[(size_t) i];
        f.fftSize = view.getFftSize();
        f.fMin = view.getMinFrequency();
        f.fMax = view.getMaxFrequency();
        f.displayBottom = view.getDisplayBottom();
        f.currentTilt = view.getCurrentTilt();
        f.historyOn = view.isHistoryOn();
        f.compact = h < 200;
        readings[(size_t) i].build (f, SpectrumGrid::plotMapping (w, h, f.fMin, f.fMax, f.displayBottom));
        f.readings = &readings[(size_t) i];
    }
    SpectrumPainter painter;
    juce::Image image (juce::Image::RGB, w, h, true);
    {
        juce::Graphics g (image);
        painter.paintSpectrum (g, w, h, frames[0]);
        painter.paintSpectrum (g, w, h, frames[0]);
    }
    juce::RectangleList<int> area;
    double pixels = 0.0;
    int i = 0;
    for (auto _ : state)
    {
        if (! painter.composeAhead (w, h, frames[(size_t) (++i % recorded)]))
            state.SkipWithError ("not composed ahead");
        area.clear();
        painter.changedArea (area);
        for (const auto& r : area)
            pixels += (double) r.getWidth() * (double) r.getHeight();
    }
    state.counters["kpx"] = pixels / (double) state.iterations() / 1000.0;
}

void BM_SpectrumFrame (benchmark::State& state) { runFrames (state, 1, false); }
void BM_SpectrumBarsFrame (benchmark::State& state) { runFrames (state, 1, true); }
void BM_SpectrogramFrame (benchmark::State& state) { runFrames (state, 2, false); }
void BM_SpectrumGlidingFrame (benchmark::State& state) { runFrames (state, 1, false, true); }
void BM_SpectrumScreenFrame (benchmark::State& state) { runFrames (state, 1, false, false, true); }
void BM_SpectrogramScreenFrame (benchmark::State& state) { runFrames (state, 2, false, false, true); }
} // namespace

BENCHMARK (BM_SpectrumFrame)->Args ({ 910, 329 })->Args ({ 2910, 1542 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectrumBarsFrame)->Args ({ 910, 329 })->Args ({ 2910, 1542 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectrumGlidingFrame)->Args ({ 910, 329 })->Args ({ 2910, 1542 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMillisecond);
BENCHMARK (BM_SpectrogramFrame)->Args ({ 910, 329 })->Args ({ 2910, 1542 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMillisecond);
// The sizes of the default window's spectrum (1200 x 660) and of the MINI strip's two views.
BENCHMARK (BM_SpectrumScreenFrame)->Args ({ 910, 329 })->Args ({ 565, 154 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMillisecond);
// The default window's spectrum, the largest editor's and the MINI strip's.
BENCHMARK (BM_SpectrumComposeFrame)->Args ({ 910, 329 })->Args ({ 2910, 1542 })->Args ({ 565, 154 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SpectrogramScreenFrame)->Args ({ 424, 154 })->Args ({ 910, 329 })->ArgNames ({ "w", "h" })->Unit (benchmark::kMillisecond);
