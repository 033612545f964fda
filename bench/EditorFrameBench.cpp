#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <random>

#include "common/AllocationCounter.h"
#include "common/BenchMusic.h"
#include "editor/OrvantAudioProcessorEditor.h"
#include "common/ScreenWindow.h"

// One whole display frame of the editor: 800 new samples (one 60 Hz frame at 48 kHz) through the
// processor, the frame tick (all views updated) and the window painted into an offscreen image with
// the software renderer. Targets: under 4 ms at 1200 x 660, under 14 ms at 3200 x 2000, one thread.
// "tick_allocs" and "paint_allocs" count allocations in a steady-state frame.
//
// BM_EditorViewsFrame is the frame as it happens on screen: the header's controls repaint only when
// they change, so the window repaints the views' bounds alone (the editor's own paint clipped to
// them, the views over it).
//
// BM_EditorScreenFrame is the same frame as the window on an X display with shared memory gets it:
// the window's image is ARGB, and every repainted rectangle is cleared before the views paint into it,
// through the context the window's look-and-feel makes, as the peer paints.
//
// BM_EditorFrameShare splits the same work by view (its update plus its own paint) and reports each
// one's share of the frame; "header" is the editor's own painting ("background") and the header
// controls ("widgets").
namespace
{
void setPlain (OrvantAudioProcessor& p, const char* id, float v)
{
    auto* param = p.apvts.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (v));
}

struct EditorFrame
{
    // layout: 0 the full window, 1 with the spectrogram split under the spectrum, 2 the compact strip
    EditorFrame (int width, int height, int layout)
    {
        const bool split = layout == 1;
        processor.prepareToPlay (48000.0, 800);
        processor.uiW = width;
        processor.uiH = height;
        processor.uiCompact = layout == 2 ? 1 : 0;
        setPlain (processor, ParamIds::spectrogram, split ? 1.0f : 0.0f);
        setPlain (processor, ParamIds::sgSplit, split ? 1.0f : 0.0f);
        editor = std::make_unique<OrvantAudioProcessorEditor> (processor);
        editor->setSize (width, height); // the strip's width is the screen's, which a bench has none of
        editor->tickClock = [this] { return nowMs += 16.0; };
        image = juce::Image (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
        graphics = std::make_unique<juce::Graphics> (image);
        juce::RectangleList<int> views;
        for (auto* view : std::initializer_list<juce::Component*> { &editor->spectrum, &editor->spectrogramView, &editor->scope,
                                                                    &editor->goniometer, &editor->meter })
            if (view->isVisible())
                views.add (view->getBounds());
        viewsGraphics = std::make_unique<juce::Graphics> (image);
        viewsGraphics->reduceClipRegion (views);
        for (int i = 0; i < 240; ++i) // past the first cross-fade, caches and histories filled
            frame();
    }

    void feed() { music.feed (processor); }

    void paint() { editor->paintEntireComponent (*graphics, false); }
    void paintViews() { editor->paintEntireComponent (*viewsGraphics, false); }

    void frame()
    {
        feed();
        editor->frameTick();
        paint();
    }

    OrvantAudioProcessor processor;
    std::unique_ptr<OrvantAudioProcessorEditor> editor;
    juce::Image image;
    std::unique_ptr<juce::Graphics> graphics, viewsGraphics; // the whole window; the views' bounds only
    double nowMs = 0.0;
    BenchMusic music;
};

void sizes (benchmark::internal::Benchmark* b)
{
    b->Args ({ 1200, 660, 0 })->Args ({ 3200, 2000, 0 })->Args ({ 1600, 900, 1 })->Args ({ 3200, 2000, 1 });
    b->Args ({ 1920, 160, 2 }); // the compact strip across a full-HD screen
    b->ArgNames ({ "w", "h", "layout" })->Unit (benchmark::kMillisecond);
}
} // namespace

static void runFrames (benchmark::State& state, bool viewsOnly)
{
    EditorFrame f ((int) state.range (0), (int) state.range (1), (int) state.range (2));
    long long tickAllocs = 0, paintAllocs = 0;
    for (auto _ : state)
    {
        f.feed();
        const auto a0 = alloc_counter::count.load();
        f.editor->frameTick();
        const auto a1 = alloc_counter::count.load();
        if (viewsOnly)
            f.paintViews();
        else
            f.paint();
        tickAllocs += a1 - a0;
        paintAllocs += alloc_counter::count.load() - a1;
    }
    const auto frames = (double) state.iterations();
    state.counters["tick_allocs"] = (double) tickAllocs / frames;
    state.counters["paint_allocs"] = (double) paintAllocs / frames;
}

static void BM_EditorFrame (benchmark::State& state) { runFrames (state, false); }

static void BM_EditorScreenFrame (benchmark::State& state)
{
    EditorFrame f ((int) state.range (0), (int) state.range (1), (int) state.range (2));
    juce::Image window (juce::Image::ARGB, f.image.getWidth(), f.image.getHeight(), true, juce::SoftwareImageType());
    juce::RectangleList<int> views;
    for (auto* view : std::initializer_list<juce::Component*> { &f.editor->spectrum, &f.editor->spectrogramView, &f.editor->scope,
                                                                &f.editor->goniometer, &f.editor->meter })
        if (view->isVisible())
            views.add (view->getBounds());
    // The editor sits in a window's content, as in a host or the standalone program.
    juce::Component content;
    content.setBounds (f.editor->getBounds());
    content.addAndMakeVisible (*f.editor);
    for (auto _ : state)
    {
        f.feed();
        f.editor->frameTick();
        for (const auto& r : views)
            window.clear (r);
        paintAsPeer (content, window, views);
    }
    content.removeChildComponent (f.editor.get());
}
BENCHMARK (BM_EditorScreenFrame)->Apply (sizes);

// BM_EditorScreenDirtyFrame is BM_EditorScreenFrame with the window's own repaint bookkeeping: only
// the rectangles the views asked to repaint in this tick are cleared and painted, as the Linux peer
// does. "dirty_kpx" is the area repainted per frame (thousands of pixels), "<view>_kpx" its part in
// each view.

static void BM_EditorScreenDirtyFrame (benchmark::State& state)
{
    EditorFrame f ((int) state.range (0), (int) state.range (1), (int) state.range (2));
    ScreenWindow window (*f.editor);
    const std::pair<const char*, juce::Component*> views[] { { "spectrum", &f.editor->spectrum },
                                                             { "spectrogram", &f.editor->spectrogramView },
                                                             { "scope", &f.editor->scope },
                                                             { "goniometer", &f.editor->goniometer },
                                                             { "meter", &f.editor->meter } };
    std::map<std::string, double> viewPixels;
    double pixels = 0.0, rects = 0.0;
    window.recorder->region.clear();
    for (auto _ : state)
    {
        f.feed();
        f.editor->frameTick();
        const auto region = window.present();
        pixels += ScreenWindow::areaOf (region);
        rects += region.getNumRectangles();
        for (const auto& [name, view] : views)
        {
            auto part = region;
            part.clipTo (view->getBounds());
            viewPixels[name] += ScreenWindow::areaOf (part);
        }
    }
    const auto frames = (double) state.iterations();
    state.counters["dirty_kpx"] = pixels / frames / 1000.0;
    state.counters["rects"] = rects / frames; // each one a separate clear and put to the X server
    for (const auto& [name, a] : viewPixels)
        state.counters[name + "_kpx"] = a / frames / 1000.0;
}
BENCHMARK (BM_EditorScreenDirtyFrame)->Apply (sizes);
static void BM_EditorViewsFrame (benchmark::State& state) { runFrames (state, true); }
BENCHMARK (BM_EditorFrame)->Apply (sizes);
BENCHMARK (BM_EditorViewsFrame)->Apply (sizes);

static void BM_EditorFrameShare (benchmark::State& state)
{
    EditorFrame f ((int) state.range (0), (int) state.range (1), (int) state.range (2));
    auto& e = *f.editor;

    struct Part
    {
        const char* name;
        juce::Component* view;
        std::function<void()> update;
        double seconds = 0.0;
        long long allocs = 0;
    };
    std::vector<Part> parts { { "spectrum", &e.spectrum, [&e] { e.spectrum.update(); } },
                              { "spectrogram", &e.spectrogramView, [&e] { e.spectrogramView.update(); } },
                              { "scope", &e.scope, [&e] { e.scope.update(); } },
                              { "goniometer", &e.goniometer, [&e] { e.goniometer.update(); } },
                              { "meter", &e.meter, [&e] { e.meter.update(); } } };
    double headerSeconds = 0.0, backgroundSeconds = 0.0;
    long long headerAllocs = 0, backgroundAllocs = 0;

    // Each child paints into its own image, as it would within the window.
    std::map<juce::Component*, std::pair<juce::Image, std::unique_ptr<juce::Graphics>>> targets;
    for (auto* child : e.getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty())
        {
            juce::Image img (juce::Image::RGB, child->getWidth(), child->getHeight(), true, juce::SoftwareImageType());
            auto g = std::make_unique<juce::Graphics> (img);
            targets.emplace (child, std::make_pair (img, std::move (g)));
        }

    using Clock = std::chrono::steady_clock;
    auto seconds = [] (Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double> (b - a).count(); };

    for (auto _ : state)
    {
        f.feed();
        for (auto& part : parts)
        {
            if (! part.view->isVisible())
                continue;
            const auto t0 = Clock::now();
            const auto a0 = alloc_counter::count.load();
            part.update();
            part.view->paintEntireComponent (*targets.at (part.view).second, false);
            part.seconds += seconds (t0, Clock::now());
            part.allocs += alloc_counter::count.load() - a0;
        }
        const auto t0 = Clock::now();
        const auto a0 = alloc_counter::count.load();
        e.paint (*f.graphics);
        backgroundSeconds += seconds (t0, Clock::now());
        backgroundAllocs += alloc_counter::count.load() - a0;
        for (auto& [child, target] : targets)
            if (std::none_of (parts.begin(), parts.end(), [c = child] (const Part& p) { return p.view == c; }))
                child->paintEntireComponent (*target.second, false);
        headerSeconds += seconds (t0, Clock::now());
        headerAllocs += alloc_counter::count.load() - a0;
    }

    double total = headerSeconds;
    for (const auto& part : parts)
        total += part.seconds;
    const auto frames = (double) state.iterations();
    for (const auto& part : parts)
    {
        state.counters[std::string (part.name) + "_%"] = 100.0 * part.seconds / total;
        state.counters[std::string (part.name) + "_allocs"] = (double) part.allocs / frames;
    }
    state.counters["header_%"] = 100.0 * headerSeconds / total;
    state.counters["background_%"] = 100.0 * backgroundSeconds / total;
    state.counters["header_allocs"] = (double) headerAllocs / frames;
    state.counters["background_allocs"] = (double) backgroundAllocs / frames;
    state.counters["widgets_allocs"] = (double) (headerAllocs - backgroundAllocs) / frames;
    state.counters["views_ms"] = 1000.0 * (total - headerSeconds) / frames;
}
BENCHMARK (BM_EditorFrameShare)->Apply (sizes);

// BM_ViewsUpdateOnSilence: each view's update() once the music has stopped and everything settled
// (holds landed, trails faded): the work a visible window does every frame on silence, with
// denormals flushed as the frame tick does. Counters are microseconds per update.
static void BM_ViewsUpdateOnSilence (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals;
    EditorFrame f (1200, 660, 0);
    auto& e = *f.editor;
    juce::AudioBuffer<float> silence (2, 800);
    silence.clear();
    const auto feedSilence = [&]
    {
        juce::AudioBuffer<float> b (silence);
        f.processor.processBlock (b, f.music.midi);
    };
    for (int i = 0; i < 3000; ++i) // 30 s at 100 frames a second
    {
        feedSilence();
        e.frameTick();
    }
    using Clock = std::chrono::steady_clock;
    double spectrum = 0, meter = 0, gonio = 0, scope = 0;
    int repaints = 0;
    for (auto _ : state)
    {
        feedSilence();
        const auto ts = Clock::now();
        repaints += e.spectrum.update() ? 1 : 0;
        const auto t0 = Clock::now();
        repaints += e.meter.update() ? 1 : 0;
        const auto t1 = Clock::now();
        repaints += e.goniometer.update() ? 1 : 0;
        const auto t2 = Clock::now();
        repaints += e.scope.update() ? 1 : 0;
        const auto t3 = Clock::now();
        spectrum += std::chrono::duration<double, std::micro> (t0 - ts).count();
        meter += std::chrono::duration<double, std::micro> (t1 - t0).count();
        gonio += std::chrono::duration<double, std::micro> (t2 - t1).count();
        scope += std::chrono::duration<double, std::micro> (t3 - t2).count();
    }
    const auto frames = (double) state.iterations();
    state.counters["spectrum_us"] = spectrum / frames;
    state.counters["meter_us"] = meter / frames;
    state.counters["goniometer_us"] = gonio / frames;
    state.counters["scope_us"] = scope / frames;
    state.counters["repaints"] = repaints / frames;
}
BENCHMARK (BM_ViewsUpdateOnSilence)->Unit (benchmark::kMicrosecond);
