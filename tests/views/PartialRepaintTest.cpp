#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

#include "support/ProcessorFixture.h"
#include "tools/common/RepaintRecorder.h"
#include "views/goniometer/GoniometerComponent.h"
#include "views/meter/MeterComponent.h"
#include "views/scope/ScopeComponent.h"
#include "views/style/CurrentTheme.h"

// The meter, goniometer and scope repaint only the parts of themselves that changed. A window that
// repaints just the rectangles they ask for must end up with the same picture as one that repaints
// the whole view every frame: a part missing from the request would leave stale pixels behind.
namespace
{
// A view in a window of its size, painted the way the Linux peer paints an ARGB window: the requested
// rectangles cleared, then painted through a clip of them.
struct Window
{
    Window (std::unique_ptr<juce::Component> v, int w, int h) : view (std::move (v))
    {
        content.setBounds (0, 0, w, h);
        content.setVisible (true);
        view->setBounds (0, 0, w, h);
        content.addAndMakeVisible (*view);
        auto* r = new RepaintRecorder();
        r->bounds = content.getLocalBounds();
        recorder = r;
        content.setCachedComponentImage (r);
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    }

    ~Window()
    {
        content.setCachedComponentImage (nullptr);
        content.removeChildComponent (view.get());
    }

    int paintRequested()
    {
        const auto region = recorder->region;
        recorder->region.clear();
        for (const auto& r : region)
            image.clear (r);
        if (! region.isEmpty())
        {
            juce::Graphics g (image);
            g.reduceClipRegion (region);
            content.paintEntireComponent (g, false);
        }
        return region.getBounds().getWidth() * region.getBounds().getHeight();
    }

    void paintAll()
    {
        recorder->region.clear();
        image.clear (image.getBounds());
        juce::Graphics g (image);
        content.paintEntireComponent (g, false);
    }

    std::unique_ptr<juce::Component> view;
    juce::Component content;
    RepaintRecorder* recorder = nullptr;
    juce::Image image;
};

struct PartialCase
{
    const char* name;
    int width, height;
    std::function<std::unique_ptr<juce::Component> (OrvantAudioProcessor&)> make;
    std::function<void (juce::Component&)> update;
    std::function<void (OrvantAudioProcessor&)> setUp;
    // Called before every frame's update (settings changed while the music plays).
    std::function<void (OrvantAudioProcessor&, int frame)> perFrame = {};
    // Updates per paint of the partly repainted window: its requests pile up in between.
    int updatesPerPaint = 1;
};

std::ostream& operator<< (std::ostream& os, const PartialCase& c) { return os << c.name; }

template <typename View>
PartialCase viewCase (const char* name, int w, int h, std::function<void (OrvantAudioProcessor&)> setUp = {},
                      std::function<void (OrvantAudioProcessor&, int)> perFrame = {}, int updatesPerPaint = 1)
{
    return { name, w, h, [] (OrvantAudioProcessor& p) { return std::make_unique<View> (p); },
             [] (juce::Component& c) { static_cast<View&> (c).update(); }, std::move (setUp), std::move (perFrame),
             updatesPerPaint };
}

class PartialRepaint : public ::testing::TestWithParam<PartialCase>
{
protected:
    ~PartialRepaint() override { CurrentTheme::reset(); }
};

// Pixels (of the partly repainted window) further than slack from the wholly repainted one.
int differingPixels (const juce::Image& a, const juce::Image& b, int slack, juce::Point<int>& first)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            if (d > slack && count++ == 0)
                first = { x, y };

        }
    return count;
}
} // namespace

TEST_P (PartialRepaint, RepaintingTheRequestedPartsGivesTheWholePicture)
{
    const auto& c = GetParam();
    ScopedCaptureFactory idleCapture;
    OrvantAudioProcessor processor;
    processor.prepareToPlay (48000.0, 800);
    if (c.setUp)
        c.setUp (processor);

    // Two views of the same processor: one repaints what it asks for, the other is painted whole.
    Window partial (c.make (processor), c.width, c.height), whole (c.make (processor), c.width, c.height);

    std::mt19937 rng (11);
    std::normal_distribution<float> noise (0.0f, 0.2f);
    juce::AudioBuffer<float> block (2, 800);
    juce::MidiBuffer midi;
    long n = 0;
    long partlyRepainted = 0;
    // A swelling tone into clipping, noise over it, then silence while holds fall and trails fade.
    for (int frame = 0; frame < 150; ++frame)
    {
        const float amp = frame < 50 ? 0.02f + 0.025f * (float) frame : (frame < 100 ? 0.3f : 0.0f);
        const float hiss = frame >= 50 && frame < 100 ? 1.0f : 0.0f;
        for (int i = 0; i < 800; ++i, ++n)
        {
            const float t = amp * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 330.0 * (double) n / 48000.0);
            block.setSample (0, i, t + hiss * noise (rng));
            block.setSample (1, i, 0.7f * t + hiss * noise (rng));
        }
        processor.processBlock (block, midi);
        if (c.perFrame)
            c.perFrame (processor, frame);

        c.update (*partial.view);
        c.update (*whole.view);
        if (frame % c.updatesPerPaint != 0)
            continue;
        if (frame == 0)
            partial.paintAll();
        else if (partial.paintRequested() < c.width * c.height)
            ++partlyRepainted;
        whole.paintAll();

        juce::Point<int> first;
        ASSERT_EQ (differingPixels (partial.image, whole.image, 3, first), 0)
            << "frame " << frame << ", first at " << first.toString();
    }
    // The parts are in use: most frames repaint less than the whole view.
    EXPECT_GT (partlyRepainted, 100 / c.updatesPerPaint);
}

INSTANTIATE_TEST_SUITE_P (
    Views, PartialRepaint,
    ::testing::Values (viewCase<MeterComponent> ("MeterStereo", 264, 588),
                       viewCase<MeterComponent> ("MeterMonoShort", 200, 300,
                                                 [] (OrvantAudioProcessor& p) { setPlain (p, ParamIds::channelMode, 3.0f); }),
                       viewCase<MeterComponent> ("MeterKScale", 264, 640,
                                                 [] (OrvantAudioProcessor& p)
                                                 {
                                                     setPlain (p, ParamIds::meterScale, 2.0f);
                                                     setPlain (p, ParamIds::loudTarget, 3.0f);
                                                 }),
                       viewCase<GoniometerComponent> ("Goniometer", 264, 300),
                       viewCase<GoniometerComponent> ("GoniometerLissajous", 300, 260,
                                                      [] (OrvantAudioProcessor& p) { setPlain (p, ParamIds::gonioMode, 0.0f); }),
                       // The right channel's phase turns a full circle: the correlation swings from +1 through
                       // -1 and back, its marker and value moving every frame, changing sign and colour.
                       viewCase<GoniometerComponent> ("GoniometerCorrelationSwings", 264, 300, {},
                                                      [] (OrvantAudioProcessor& p, int frame)
                                                      {
                                                          constexpr int n = GoniometerComponent::windowSize;
                                                          float left[n], right[n];
                                                          const double phase = 2.0 * juce::MathConstants<double>::pi * frame / 120.0;
                                                          for (int i = 0; i < n; ++i)
                                                          {
                                                              const double w = 2.0 * juce::MathConstants<double>::pi * 375.0 * i / 48000.0;
                                                              left[i] = 0.5f * (float) std::sin (w);
                                                              right[i] = 0.5f * (float) std::sin (w + phase);
                                                          }
                                                          p.analysisRing.push (left, right, n);
                                                      }),
                       viewCase<GoniometerComponent> ("GoniometerPolarLevel", 264, 300,
                                                      [] (OrvantAudioProcessor& p) { setPlain (p, ParamIds::gonioMode, 2.0f); }),
                       viewCase<ScopeComponent> ("ScopeScrolling", 542, 253),
                       viewCase<ScopeComponent> ("ScopeTriggered", 542, 253,
                                                 [] (OrvantAudioProcessor& p) { setPlain (p, ParamIds::scopeMs, 20.0f); }),
                       viewCase<ScopeComponent> ("ScopePeakHistory", 542, 253,
                                                 [] (OrvantAudioProcessor& p) { setPlain (p, ParamIds::scopePeakHist, 1.0f); }),
                       // Bars from their minimum to their maximum: the rows reached are not centred.
                       viewCase<ScopeComponent> ("ScopeScrollingUnmirrored", 542, 253,
                                                 [] (OrvantAudioProcessor& p) { setPlain (p, ParamIds::scopeMirror, 0.0f); }),
                       // A new window clears the image; a short free-running one redraws most columns a frame.
                       viewCase<ScopeComponent> ("ScopeWindowChanges", 542, 253, {},
                                                 [] (OrvantAudioProcessor& p, int frame)
                                                 {
                                                     if (frame == 40 || frame == 90)
                                                         setPlain (p, ParamIds::scopeMs, frame == 40 ? 800.0f : 3000.0f);
                                                     if (frame == 120)
                                                     {
                                                         setPlain (p, ParamIds::scopeFree, 1.0f);
                                                         setPlain (p, ParamIds::scopeMs, 20.0f);
                                                     }
                                                 }),
                       // Two frames' requests painted at once.
                       viewCase<ScopeComponent> ("ScopeTwoUpdatesAPaint", 542, 253, {}, {}, 2)),
    [] (const ::testing::TestParamInfo<PartialCase>& info) { return std::string (info.param.name); });
