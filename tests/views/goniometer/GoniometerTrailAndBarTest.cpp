#include "views/goniometer/GoniometerTestFixture.h"

#include <string>

using namespace gonio_signals;

namespace
{
// One in-phase pair of magnitude 0.25 in an otherwise silent window: in Polar Sample mode a single
// dot at half the radius, straight up. With dot size 4 the pixel under its centre is fully covered.
constexpr int dotX = 173, dotY = 51; // trail-image pixel: (173, 95.5 - 0.5 x 87.86)

struct FadeCase
{
    float persistence;
    int paintsToVanish; // after the paint that drew it
};

class GoniometerTrailFade : public GoniometerFixture, public testing::WithParamInterface<FadeCase> {};
} // namespace

// The trail fades once per paint by the framework's integer alpha multiply: with m = (int) (f x 255)
// for f = 0.7 + 0.27 x persistence, each paint turns alpha a into (a x (m + 1)) >> 8.
TEST_P (GoniometerTrailFade, ADotOfAlpha217VanishesAfterTheIntegerFadesCount)
{
    const auto& c = GetParam();
    set (ParamIds::gonioMode, (float) GonioMode::PolarSample);
    set (ParamIds::gonioGain, 1.0f);
    set (ParamIds::gonioDotSize, 4.0f);
    set (ParamIds::gonioPersist, c.persistence);

    std::vector<float> window (2048, 0.0f);
    window[1000] = 0.25f / std::sqrt (2.0f);
    feed (window, window);
    view.update();
    render();

    auto alpha = [this] { return (int) view.getTrailImage().getPixelAt (dotX, dotY).getAlpha(); };
    ASSERT_EQ (alpha(), 217);

    const int m = (int) ((0.7f + 0.27f * c.persistence) * 255.0f);
    int expected = 217, paints = 0;
    while (alpha() > 0 && paints < 500)
    {
        feedSilence (2048); // the pair has left the window: nothing new is plotted
        view.update();
        render();
        ++paints;
        expected = (expected * (m + 1)) >> 8;
        ASSERT_EQ (alpha(), expected) << "paint " << paints;
    }
    EXPECT_EQ (paints, c.paintsToVanish);
    EXPECT_EQ (view.getTrailImage().getPixelAt (dotX, dotY).getARGB(), 0u); // colour gone with the alpha
}

INSTANTIATE_TEST_SUITE_P (Goniometer, GoniometerTrailFade,
                          testing::Values (FadeCase { 0.0f, 13 }, FadeCase { 0.55f, 25 }, FadeCase { 1.0f, 81 }),
                          [] (const auto& tp) { return "Persistence" + std::to_string ((int) (tp.param.persistence * 100)); });

namespace
{
// Bar at 362 x 253: (8, 221, 346, 24); track x 28, width 250, centre 153; centre line y 233;
// value text box x 298..354.
constexpr int barY = 233, trackCentre = 153, valueBoxX = 298;

int countNear (const juce::Image& img, juce::Rectangle<int> area, juce::Colour c, int slack)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += colourDistance (img.getPixelAt (x, y), c) <= slack ? 1 : 0;
    return n;
}

// Text is anti-aliased: count clearly inked pixels that lean to red (the warning colour).
int countRedInk (const juce::Image& img, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = img.getPixelAt (x, y);
            n += (p.getBrightness() > 0.45f && p.getRed() > p.getGreen() + 60) ? 1 : 0;
        }
    return n;
}

using GoniometerBar = GoniometerFixture;
} // namespace

TEST_F (GoniometerBar, NegativeCorrelationFillsLeftInTheWarningColour)
{
    // 120 degrees apart over whole periods: coefficient -0.5.
    const Stereo s { sine (750.0, 0.5, 48000, fs), sine (750.0, 0.5, 48000, fs, 2.0 * M_PI / 3.0) };
    for (int i = 0; i < 90; ++i)
        frame (s, i);
    ASSERT_NEAR (view.getCorrelation(), -0.5f, 1e-4f);
    EXPECT_EQ (correlationText (view.getCorrelation()), "-0.50");

    const auto img = render();
    const auto track = CurrentTheme::background.brighter (0.07f);
    const int valueX = trackCentre - (250 / 2 - 4) / 2; // 92.75 (the marker travels 120.5 px each way)

    EXPECT_LE (colourDistance (img.getPixelAt (valueX, barY), CurrentTheme::warning), 3) << "marker";
    const auto fill = img.getPixelAt (115, barY);
    EXPECT_GT (fill.getRed(), fill.getGreen() + 60) << "fill between centre and marker";
    EXPECT_LE (colourDistance (img.getPixelAt (78, barY), track), 3) << "no fill beyond the marker";
    EXPECT_LE (colourDistance (img.getPixelAt (170, barY), track), 3) << "no fill right of the centre";
    // The 1.5 px tick straddles two columns, three quarters of each.
    const auto card = img.getPixelAt (trackCentre + 12, barY - 4);
    EXPECT_LE (colourDistance (img.getPixelAt (trackCentre, barY - 4), card.interpolatedWith (CurrentTheme::track, 0.75f)), 3) << "centre tick";

    const juce::Rectangle<int> valueBox (valueBoxX, 221, 56, 24);
    EXPECT_GT (countRedInk (img, valueBox), 15);
    EXPECT_EQ (countNear (img, valueBox, CurrentTheme::text, 30), 0);
}

TEST_F (GoniometerBar, PositiveCorrelationFillsRightInTheAccentColour)
{
    const auto m = musicLike (48000, fs);
    const Stereo s { m.left, m.left };
    for (int i = 0; i < 90; ++i)
        frame (s, i);
    ASSERT_NEAR (view.getCorrelation(), 1.0f, 1e-4f);

    const auto img = render();
    EXPECT_LE (colourDistance (img.getPixelAt (trackCentre + 120, barY), CurrentTheme::accent), 3) << "marker at +1";
    // "+1" starts 3 px past the track's end (x 281): nothing of the glow reaches its box.
    const auto card = img.getPixelAt (trackCentre + 150, barY - 9);
    for (int x = 281; x < 296; ++x)
        for (int y = barY - 7; y <= barY + 7; ++y)
        {
            const auto p = img.getPixelAt (x, y);
            EXPECT_FALSE (p.getGreen() > p.getRed() + 20 && colourDistance (p, card) > 3) << x << "," << y;
        }
    const auto fill = img.getPixelAt (trackCentre + 80, barY);
    EXPECT_GT (fill.getGreen(), fill.getRed() + 60) << "accent fill";
    EXPECT_LE (colourDistance (img.getPixelAt (trackCentre - 40, barY), CurrentTheme::background.brighter (0.07f)), 3);

    const juce::Rectangle<int> valueBox (valueBoxX, 221, 56, 24);
    EXPECT_GT (countNear (img, valueBox, CurrentTheme::text, 30), 5);
    EXPECT_EQ (countRedInk (img, valueBox), 0);
}

TEST_F (GoniometerBar, NarrowCardHasNoTrackButStillPaints)
{
    view.setSize (112, 120); // bar width 96: track width 0
    view.update();
    juce::Image img (juce::Image::ARGB, 112, 120, true, juce::SoftwareImageType());
    juce::Graphics g (img);
    view.paintEntireComponent (g, false);
    const auto layout = goniometerLayout (112.0f, 120.0f);
    EXPECT_FLOAT_EQ (correlationBarGeometry (layout.bar.x, layout.bar.y, layout.bar.w, layout.bar.h, 0.0f).trackW, 0.0f);
    const juce::Rectangle<int> valueBox ((int) (layout.bar.x + layout.bar.w - 56), (int) layout.bar.y, 56, (int) layout.bar.h);
    EXPECT_GT (countNear (img, valueBox, CurrentTheme::text, 30), 5); // "+0.00" is drawn
}

// A dot drawn while the trail fades slowly keeps fading, to nothing, after the persistence drops.
TEST_F (GoniometerFixture, OldDotsKeepFadingWhenThePersistenceDrops)
{
    set (ParamIds::gonioMode, (float) GonioMode::PolarSample);
    set (ParamIds::gonioGain, 1.0f);
    set (ParamIds::gonioDotSize, 4.0f);
    set (ParamIds::gonioPersist, 1.0f);

    std::vector<float> window (2048, 0.0f);
    window[1000] = 0.25f / std::sqrt (2.0f);
    feed (window, window);
    view.update();
    render();
    auto alpha = [this] { return (int) view.getTrailImage().getPixelAt (dotX, dotY).getAlpha(); };
    int expected = 217;
    ASSERT_EQ (alpha(), expected);

    for (int paint = 1; paint <= 60; ++paint)
    {
        if (paint == 20)
            set (ParamIds::gonioPersist, 0.0f);
        feedSilence (2048);
        view.update();
        render();
        expected = (expected * ((paint < 20 ? 247 : 178) + 1)) >> 8;
        ASSERT_EQ (alpha(), expected) << "paint " << paint;
    }
    EXPECT_EQ (expected, 0);
}

// The trail is cleared when the mode changes: Polar Level over silence shows the bare card, whatever
// dots the trail held a frame before.
TEST_F (GoniometerFixture, SwitchingToPolarLevelLeavesNoDotsBehind)
{
    set (ParamIds::gonioMode, (float) GonioMode::PolarSample);
    set (ParamIds::gonioPersist, 1.0f);
    renderFrames (gonio_signals::musicLike (48000, fs), 20);

    set (ParamIds::gonioMode, (float) GonioMode::PolarLevel);
    feedSilence (4096);
    view.update();
    const auto picture = render();

    OrvantAudioProcessor quiet;
    quiet.prepareToPlay (fs, block);
    setPlain (quiet, ParamIds::gonioMode, (float) GonioMode::PolarLevel);
    setPlain (quiet, ParamIds::gonioPersist, 1.0f);
    GoniometerComponent bare (quiet);
    bare.setSize (width, height);
    bare.update();
    juce::Image expected (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (expected);
        bare.paintEntireComponent (g, false);
    }

    // The plot only: the correlation bar still shows the music's smoothed value.
    const auto plot = goniometerLayout ((float) width, (float) height).plot;
    int differing = 0;
    for (int y = (int) plot.y; y < (int) (plot.y + plot.h); ++y)
        for (int x = (int) plot.x; x < (int) (plot.x + plot.w); ++x)
            if (colourDistance (picture.getPixelAt (x, y), expected.getPixelAt (x, y)) > 2)
                ++differing;
    EXPECT_EQ (differing, 0);
}

TEST (GoniometerTrailRegion, FadeLengthsAndForgetting)
{
    EXPECT_EQ (GoniometerTrailRegion::paintsToVanish (0.7f), 14);
    EXPECT_EQ (GoniometerTrailRegion::paintsToVanish (0.8485f), 26);
    EXPECT_EQ (GoniometerTrailRegion::paintsToVanish (0.97f), 86);
    EXPECT_GE (GoniometerTrailRegion::paintsToVanish (1.0f), GoniometerTrailRegion::history);

    const juce::Rectangle<int> whole (0, 0, 300, 200);
    GoniometerTrailRegion region;
    region.beginPaint (14);
    region.addDot (50.0f, 60.0f, 2.0f);
    region.addDot (80.0f, 40.0f, 2.0f);
    const auto a = region.area (whole);
    EXPECT_TRUE (a.contains (juce::Rectangle<int> (48, 38, 34, 24))); // both dots with their reach
    EXPECT_LT (a.getWidth(), 50);
    for (int i = 0; i < 14; ++i)
    {
        region.beginPaint (14);
        ASSERT_FALSE (region.area (whole).isEmpty()) << i; // faded 14 times only after the 14th
    }
    region.beginPaint (14);
    EXPECT_TRUE (region.area (whole).isEmpty());
    region.beginPaint (200); // too slow to track
    EXPECT_EQ (region.area (whole), whole);
}
