// What the frame tick costs: nothing for a window nobody sees, no repaint for a picture that did not
// change, and the current state as soon as the window is seen again.
#include <cmath>

#include <xcb/xcb.h>

#include "EditorTestFixture.h"
#include "PagesTestSupport.h"

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 480;

// A 997 Hz sine of the given peak on both channels, in blocks of 10 ms.
void feed (OrvantAudioProcessor& p, int blocks, float peak)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    static int64_t sample = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i, ++sample)
        {
            const float x = peak * (float) std::sin (juce::MathConstants<double>::twoPi * 997.0 * (double) sample / rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        p.processBlock (buffer, midi);
    }
}

class EditorRepaintTest : public EditorFixture
{
protected:
    OrvantAudioProcessorEditor& openPrepared()
    {
        auto& e = open (juce::AudioProcessor::wrapperType_VST3);
        processor->prepareToPlay (rate, blockSize);
        e.screenProbe = [this] { return seen; };
        for (int i = 0; i < 12; ++i) // the opening fade, on silence
            tick();
        return e;
    }

    // Past the probe's interval, so the next tick asks again.
    void tickAfterProbeInterval()
    {
        nowMs += 250.0;
        editor->frameTick();
    }

    bool seen = true;
};

float maxOf (const std::vector<float>& v) { return *std::max_element (v.begin(), v.end()); }
} // namespace

TEST_F (EditorRepaintTest, HiddenEditorsTickLeavesEveryViewAsItWas)
{
    auto& e = openPrepared();
    const float floorDb = maxOf (e.spectrum.getSmoothedDb());
    const float meterRms = e.meter.rmsDb[0];
    seen = false;
    tickAfterProbeInterval();

    feed (*processor, 50, 0.5f);
    setPlain (*processor, ParamIds::theme, 3.0f);
    setPlain (*processor, ParamIds::channelMode, 4.0f);
    for (int i = 0; i < 20; ++i)
        tick();

    EXPECT_EQ (maxOf (e.spectrum.getSmoothedDb()), floorDb);
    EXPECT_EQ (e.meter.rmsDb[0], meterRms);
    EXPECT_EQ (e.meter.integratedLufs, -100.0f);
    EXPECT_EQ (e.scope.getDisplaySamples()[100], 0.0f);
    EXPECT_FLOAT_EQ (e.fadeProgress, 1.0f) << "no fade while nobody sees it";
    EXPECT_EQ (e.channelSegments.position, 0.0f);
}

TEST_F (EditorRepaintTest, ShownAgainTheFirstTickShowsTheCurrentState)
{
    auto& e = openPrepared();
    seen = false;
    tickAfterProbeInterval();
    feed (*processor, 500, 0.5f); // 5 s

    seen = true;
    tickAfterProbeInterval();
    EXPECT_NEAR (e.meter.rmsDb[0], 20.0f * std::log10 (0.5f / std::sqrt (2.0f)), 0.1f);
    EXPECT_EQ (e.meter.integratedLufs, processor->loudnessMeter.integratedLufs.load());
    EXPECT_EQ (e.meter.momentaryLufs, processor->loudnessMeter.momentaryLufs.load());
    EXPECT_GT (maxOf (e.spectrum.getSmoothedDb()), -110.0f);
}

TEST_F (EditorRepaintTest, LoudnessIntegratesWhileTheWindowIsHidden)
{
    openPrepared();
    seen = false;
    tickAfterProbeInterval();
    for (int second = 0; second < 6; ++second)
    {
        feed (*processor, 100, 0.1f);
        for (int i = 0; i < 60; ++i)
            tick();
    }
    // A -20 dBFS 1 kHz sine on both channels reads about -20 LUFS.
    EXPECT_NEAR (processor->loudnessMeter.integratedLufs.load(), -20.0f, 0.5f);
    EXPECT_NEAR (processor->loudnessMeter.shortTermLufs.load(), -20.0f, 0.5f);
}

TEST_F (EditorRepaintTest, ViewsRepaintOnlyWhatChanged)
{
    auto& e = openPrepared();
    // On silence every view comes to rest (the glides, the goniometer's trail fading out) and then
    // asks for no repaint at all.
    // Music, then silence that keeps arriving, as from a capture that plays zeros: the scope's image
    // scrolls on, the loudness filters' state decays on.
    for (int i = 0; i < 100; ++i)
    {
        feed (*processor, 2, 0.5f);
        e.spectrum.update(), e.scope.update(), e.goniometer.update(), e.meter.update();
    }
    const std::vector<float> zeros (2 * blockSize, 0.0f);
    const auto captureSilence = [&] { processor->onSystemAudioBlock (zeros.data(), zeros.data(), 2 * blockSize, rate); };
    int quiet = 0;
    for (int i = 0; i < 2000 && quiet < 30; ++i)
    {
        captureSilence();
        quiet = (e.spectrum.update() | e.scope.update() | e.goniometer.update() | e.meter.update()) ? 0 : quiet + 1;
    }
    ASSERT_EQ (quiet, 30) << "still repainting on silence";
    for (int i = 0; i < 10; ++i)
    {
        captureSilence();
        EXPECT_FALSE (e.spectrum.update());
        EXPECT_FALSE (e.scope.update());
        EXPECT_FALSE (e.goniometer.update());
        EXPECT_FALSE (e.meter.update());
    }

    // A parameter that changes the drawing repaints, with the audio unchanged.
    setPlain (*processor, ParamIds::specRange, plainValue (*processor, ParamIds::specRange) + 12.0f);
    EXPECT_TRUE (e.spectrum.update());
    setPlain (*processor, ParamIds::staticColor, 1.0f);
    EXPECT_TRUE (e.meter.update());
    EXPECT_TRUE (e.goniometer.update());
    setPlain (*processor, ParamIds::gonioGuides, 0.0f);
    EXPECT_TRUE (e.goniometer.update());

    // New audio changes every picture.
    feed (*processor, 10, 0.5f);
    EXPECT_TRUE (e.spectrum.update());
    EXPECT_TRUE (e.scope.update());
    EXPECT_TRUE (e.goniometer.update());
    EXPECT_TRUE (e.meter.update());
}

// --- on a real window (X display) --------------------------------------------------------------

namespace
{
// Stands in for a host's window around the editor; counts its paints, which happen for any region
// of the (transparent-cornered) editor that is repainted.
// Counts the window's paints. The editor is opaque, so the host's own paint() is skipped wherever the
// editor covers it; paintOverChildren() runs for every paint of the window.
struct CountingHost : juce::Component
{
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void paintOverChildren (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

class EditorRepaintOnScreen : public EditorFixture
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        auto& e = open (juce::AudioProcessor::wrapperType_VST3);
        processor->prepareToPlay (rate, blockSize);
        host.setSize (e.getWidth(), e.getHeight());
        host.addAndMakeVisible (e);
        host.setVisible (true);
        host.addToDesktop (0);
        pumpMessages (100);
        for (int i = 0; i < 400; ++i) // the opening fade, then silence until every view rests
            tick();
        paintsAfter();
    }

    void TearDown() override
    {
        if (editor != nullptr)
            host.removeChildComponent (editor.get());
        host.removeFromDesktop();
        EditorFixture::TearDown();
    }

    // Paints done for what the ticks since the last call repainted.
    int paintsAfter()
    {
        pumpMessages (40); // a shared-memory image still on its way to the server holds the next paint back
        if (auto* peer = host.getPeer())
            peer->performAnyPendingRepaintsNow();
        const int n = host.paints;
        host.paints = 0;
        return n;
    }

    // What a host does to its window around an embedded editor on closing it: unmap, keep the view.
    void setMapped (bool mapped)
    {
        auto* connection = xcb_connect (nullptr, nullptr);
        const auto window = (xcb_window_t) reinterpret_cast<std::uintptr_t> (host.getPeer()->getNativeHandle());
        if (mapped)
            xcb_map_window (connection, window);
        else
            xcb_unmap_window (connection, window);
        free (xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr)); // a round trip
        xcb_disconnect (connection);
        pumpMessages (100);
    }

    // Moves the display's pointer, as a user would: the framework learns of it from the server's events.
    void warpPointer (juce::Point<int> screen)
    {
        auto* connection = xcb_connect (nullptr, nullptr);
        const auto root = xcb_setup_roots_iterator (xcb_get_setup (connection)).data->root;
        xcb_warp_pointer (connection, XCB_NONE, root, 0, 0, 0, 0, (int16_t) screen.x, (int16_t) screen.y);
        free (xcb_get_input_focus_reply (connection, xcb_get_input_focus (connection), nullptr));
        xcb_disconnect (connection);
        pumpMessages (100);
    }

    CountingHost host;
};
} // namespace

TEST_F (EditorRepaintOnScreen, ASeenEditorIsOnScreenAndAnUnmappedOrHiddenOneIsNot)
{
    EXPECT_TRUE (editor->isOnScreenNow());
    setMapped (false);
    EXPECT_TRUE (editor->isShowing()) << "the framework does not see an unmapped window";
    EXPECT_FALSE (editor->isOnScreenNow());
    setMapped (true);
    EXPECT_TRUE (editor->isOnScreenNow());
    editor->setVisible (false);
    EXPECT_FALSE (editor->isOnScreenNow());
    editor->setVisible (true);
}

TEST_F (EditorRepaintOnScreen, StillPictureRepaintsNothing)
{
    for (int i = 0; i < 30; ++i)
        tick();
    EXPECT_EQ (paintsAfter(), 0);

    feed (*processor, 10, 0.5f);
    tick();
    EXPECT_GT (paintsAfter(), 0);
}

TEST_F (EditorRepaintOnScreen, UnmappedWindowGetsNoWorkAndShowsTheCurrentStateWhenMappedAgain)
{
    setMapped (false);
    nowMs += 250.0;
    editor->frameTick();
    paintsAfter(); // whatever the framework itself repaints on losing the window
    const float rms = editor->meter.rmsDb[0];
    for (int i = 0; i < 30; ++i)
    {
        feed (*processor, 2, 0.5f);
        tick();
    }
    EXPECT_EQ (paintsAfter(), 0);
    EXPECT_EQ (editor->meter.rmsDb[0], rms);

    setMapped (true);
    paintsAfter(); // the exposure's own paint, still of the old state: it makes the next tick look at once
    tick();
    EXPECT_GT (paintsAfter(), 0);
    EXPECT_NEAR (editor->meter.rmsDb[0], 20.0f * std::log10 (0.5f / std::sqrt (2.0f)), 0.1f);
}

TEST_F (EditorRepaintOnScreen, TooltipsArePolledForOnlyWhileThePointerIsOverASeenWindow)
{
    const auto window = host.getScreenBounds();
    const auto inside = editor->presetBox.getScreenBounds().getCentre();
    const juce::Point<int> outside { window.getRight() + 20, window.getBottom() + 20 };
    auto tooltipsAfterTick = [this]
    {
        nowMs += 250.0; // past the screen probe's interval
        editor->frameTick();
        return editor->tooltipWindow.has_value();
    };

    warpPointer (inside);
    EXPECT_TRUE (tooltipsAfterTick());
    EXPECT_EQ (editor->tooltipWindow->getParentComponent(), editor.get());

    warpPointer (outside);
    EXPECT_FALSE (tooltipsAfterTick());

    warpPointer (inside);
    EXPECT_TRUE (tooltipsAfterTick());
    setMapped (false);
    EXPECT_FALSE (tooltipsAfterTick()) << "a window nobody sees shows no tip";
    setMapped (true);
    EXPECT_TRUE (tooltipsAfterTick());
    warpPointer (outside);
}
