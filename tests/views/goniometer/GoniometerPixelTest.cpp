#include "views/goniometer/GoniometerTestFixture.h"

#include "views/style/ColourMaps.h"
#include "views/style/PanelPainter.h"

using namespace gonio_signals;

// Pictures at 362 x 253: the plot is (8, 24, 346, 191), its centre (181, 119.5) on the component and
// the radius 0.46 x 191 = 87.86 px.
namespace
{
constexpr int centreX = 181;
constexpr float centreY = 119.5f, radius = 87.86f;
constexpr int signalLength = 24000;

class GoniometerPixels : public GoniometerFixture
{
protected:
    void SetUp() override
    {
        // The empty card: guides off, and Polar Sample draws nothing for silence.
        set (ParamIds::gonioGuides, 0.0f);
        set (ParamIds::gonioMode, (float) GonioMode::PolarSample);
        set (ParamIds::gonioGain, 1.0f);
        set (ParamIds::gonioDotSize, 0.5f);
        view.update();
        background = render();
    }

    void expectMarked (const juce::Image& img, int x, int y, int threshold = 40)
    {
        EXPECT_GT (colourDistance (img.getPixelAt (x, y), background.getPixelAt (x, y)), threshold) << "at " << x << "," << y;
    }
    void expectBlank (const juce::Image& img, int x, int y)
    {
        EXPECT_LE (colourDistance (img.getPixelAt (x, y), background.getPixelAt (x, y)), 3) << "at " << x << "," << y;
    }
    void expectColour (const juce::Image& img, int x, int y, juce::Colour c, int slack = 4)
    {
        EXPECT_LE (colourDistance (img.getPixelAt (x, y), c), slack)
            << "at " << x << "," << y << ": " << img.getPixelAt (x, y).toDisplayString (true) << " vs " << c.toDisplayString (true);
    }

    static Stereo constantPair (float l, float r) { return { std::vector<float> (signalLength, l), std::vector<float> (signalLength, r) }; }

    juce::Image background;
};

const auto tone = [] (double amp) { return sine (100.0, amp, signalLength, 48000.0); };
} // namespace

TEST_F (GoniometerPixels, IdenticalChannelsDrawAVerticalLineThroughTheCentre)
{
    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    const auto img = renderFrames ({ tone (0.5), tone (0.5) }, 6);
    for (int y = 70; y <= 170; y += 5)
    {
        SCOPED_TRACE (y);
        expectMarked (img, centreX, y);
        expectBlank (img, centreX - 6, y);
        expectBlank (img, centreX + 6, y);
    }
}

TEST_F (GoniometerPixels, LeftOnlyRunsFromUpperLeftToLowerRight)
{
    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    const auto img = renderFrames ({ tone (0.5), std::vector<float> (signalLength) }, 6);
    for (int t = -25; t <= 25; t += 5)
    {
        SCOPED_TRACE (t);
        expectMarked (img, centreX - t, 119 - t);
        if (std::abs (t) >= 10)
            expectBlank (img, centreX + t, 119 - t); // the right-only diagonal stays empty
    }
}

TEST_F (GoniometerPixels, AntiPhaseDrawsAHorizontalLine)
{
    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    const auto img = renderFrames ({ tone (0.5), scaled (tone (0.5), -1.0f) }, 6);
    for (int x = centreX - 50; x <= centreX + 50; x += 10)
    {
        SCOPED_TRACE (x);
        expectMarked (img, x, 119);
        expectBlank (img, x, 112);
        expectBlank (img, x, 127);
    }
}

TEST_F (GoniometerPixels, PolarSampleCompressesTheRadius)
{
    set (ParamIds::gonioDotSize, 4.0f);
    // Magnitude 0.25 in phase: straight up at sqrt (0.25) = half the radius.
    const float a = 0.25f / std::sqrt (2.0f);
    auto img = renderFrames (constantPair (a, a), 3);
    const int halfway = (int) (centreY - 0.5f * radius);
    expectColour (img, centreX, halfway, classicRampColour (0.25f, 1.0f));
    expectBlank (img, centreX, halfway - 10);
    expectBlank (img, centreX, halfway + 10);

    // Beyond full scale the dot sits on the circle, coloured as full level.
    img = renderFrames (constantPair (0.9f, 0.9f), 3);
    expectColour (img, centreX, (int) (centreY - radius), classicRampColour (1.0f, 1.0f));

    // Negative in-phase samples point straight down.
    img = renderFrames (constantPair (-a, -a), 3);
    expectColour (img, centreX, (int) (centreY + 0.5f * radius), classicRampColour (0.25f, 1.0f));
}

TEST_F (GoniometerPixels, ClippedSamplesTurnToTheWarningColourAtThePlotEdge)
{
    // A -6 dBFS square wave at gain 3 reaches 1.5: clamped to the circle's top and bottom.
    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    set (ParamIds::gonioGain, 3.0f);
    auto square = [] (int i) { return (i / 240) % 2 == 0 ? 0.5f : -0.5f; };
    const auto s = makeStereo (signalLength, square, square);
    auto img = renderFrames (s, 4);
    expectColour (img, centreX, (int) (centreY - radius) + 1, CurrentTheme::warning, 3);
    expectColour (img, centreX, (int) (centreY + radius), CurrentTheme::warning, 3);

    // At gain 1 the same signal is not clipped.
    set (ParamIds::gonioGain, 1.0f);
    img = renderFrames (s, 30);
    const int y = (int) (centreY - 0.70711f * radius);
    expectColour (img, centreX, y, classicRampColour (0.70711f, 1.0f), 4);
    EXPECT_GT (colourDistance (img.getPixelAt (centreX, y), CurrentTheme::warning), 40);
}

// A sine passes through the unclipped samples that land on the same edge point (|l|, |r| between
// 0.71 and 0.999 at the circle) before and after each clipped run: the clipped dots of a frame are
// drawn last, so the warning colour shows there.
struct ClippedSineCase
{
    const char* name;
    float amplitude, gain;
    double hz;
};

class GoniometerClippedSine : public GoniometerPixels, public testing::WithParamInterface<ClippedSineCase>
{
};

TEST_P (GoniometerClippedSine, ShowsTheWarningColourAtTheEdge)
{
    const auto& c = GetParam();
    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    set (ParamIds::gonioGain, c.gain);
    const auto wave = sine (c.hz, c.amplitude, signalLength, 48000.0);
    const auto img = renderFrames ({ wave, wave }, 4);
    expectColour (img, centreX, (int) (centreY - radius) + 1, CurrentTheme::warning, 3);
    expectColour (img, centreX, (int) (centreY + radius), CurrentTheme::warning, 3);
}

INSTANTIATE_TEST_SUITE_P (Drives, GoniometerClippedSine,
                          testing::Values (ClippedSineCase { "HalfScaleAtGain3", 0.5f, 3.0f, 100.0 },
                                           ClippedSineCase { "Plus9dBAtGain1", 3.0f, 1.0f, 100.0 },
                                           ClippedSineCase { "JustOverAtGain3", 0.34f, 3.0f, 997.0 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (GoniometerPixels, StaticColourDrawsDotsInTheFlatColour)
{
    CurrentTheme::flat = juce::Colour (0xffff8800);
    set (ParamIds::staticColor, 1.0f);
    set (ParamIds::gonioDotSize, 4.0f);
    const float a = 0.25f / std::sqrt (2.0f);
    const auto img = renderFrames (constantPair (a, a), 3);
    expectColour (img, centreX, (int) (centreY - 0.5f * radius), CurrentTheme::flat);
}

TEST_F (GoniometerPixels, DotColoursFollowTheThemesRamp)
{
    CurrentTheme::apply (getThemePalette (3)); // "Mono": grey ramp
    set (ParamIds::gonioDotSize, 4.0f);
    const float a = 0.25f / std::sqrt (2.0f);
    const auto img = renderFrames (constantPair (a, a), 3);
    const auto c = img.getPixelAt (centreX, (int) (centreY - 0.5f * radius));
    expectColour (img, centreX, (int) (centreY - 0.5f * radius), classicRampColour (0.25f, 1.0f));
    EXPECT_EQ (c.getRed(), c.getGreen());
    EXPECT_EQ (c.getGreen(), c.getBlue());
}

TEST_F (GoniometerPixels, NormalisingFillsTheCircleWithAQuietSignal)
{
    set (ParamIds::gonioDotSize, 4.0f);
    set (ParamIds::gonioNormalize, 1.0f);
    const auto img = renderFrames (constantPair (0.01f, 0.01f), 3);
    expectColour (img, centreX, (int) (centreY - radius) + 1, classicRampColour (1.0f, 1.0f));
}

TEST_F (GoniometerPixels, PolarLevelDrawsOneRayUpAndOneNearlyDown)
{
    set (ParamIds::gonioMode, (float) GonioMode::PolarLevel);
    const auto img = renderFrames ({ sine (440.0, 0.5, signalLength, fs), sine (440.0, 0.5, signalLength, fs) }, 3);
    // Ray length 0.707 x R = 62 px; 1 px wide on the column boundary, so both columns take half.
    for (int y = 70; y <= 110; y += 10)
    {
        SCOPED_TRACE (y);
        expectMarked (img, centreX, y, 20);
        expectBlank (img, centreX - 15, y);
        expectBlank (img, centreX + 15, y);
    }
    // Bin 179 is 2 degrees short of straight down: about 1 px to the right half-way along.
    const int y = (int) centreY + 31;
    const int darkest = std::max ({ colourDistance (img.getPixelAt (centreX, y), background.getPixelAt (centreX, y)),
                                    colourDistance (img.getPixelAt (centreX + 1, y), background.getPixelAt (centreX + 1, y)),
                                    colourDistance (img.getPixelAt (centreX + 2, y), background.getPixelAt (centreX + 2, y)) });
    EXPECT_GT (darkest, 20);
    expectBlank (img, centreX - 40, (int) centreY);
    expectBlank (img, centreX + 40, (int) centreY);
}

TEST_F (GoniometerPixels, GuidesDrawTheCircleAndDiagonals)
{
    set (ParamIds::gonioGuides, 1.0f);
    view.update();
    const auto img = render();
    expectColour (img, centreX, (int) (centreY - radius), CurrentTheme::raised, 5); // top of the circle
    const int d = (int) (radius * 0.70711f * 0.5f);
    expectColour (img, centreX - d, (int) centreY - d, CurrentTheme::raised, 8); // on the "L" diagonal
    EXPECT_GT (colourDistance (background.getPixelAt (centreX, (int) (centreY - radius)), CurrentTheme::raised), 8);
}

TEST_F (GoniometerPixels, SwitchingModesClearsTrailAndHistogram)
{
    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    const Stereo s { tone (0.5), tone (0.5) };
    renderFrames (s, 3);
    const int trailX = 173, trailY = 95 - 40; // on the vertical line, inside the trail image
    ASSERT_GT (view.getTrailImage().getPixelAt (trailX, trailY).getAlpha(), 0);

    set (ParamIds::gonioMode, (float) GonioMode::PolarLevel);
    renderFrames (s, 3);
    EXPECT_EQ (view.getTrailImage().getPixelAt (trailX, trailY).getAlpha(), 0);
    ASSERT_GT (view.getPolarHistogram()[90], 0.0f);

    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    feedSilence (4096);
    view.update();
    render();
    for (int b = 0; b < PolarHistogram::numBins; ++b)
        ASSERT_EQ (view.getPolarHistogram()[b], 0.0f) << "bin " << b;
    EXPECT_EQ (view.getTrailImage().getPixelAt (trailX, trailY).getAlpha(), 0);
}

// The card is kept between paints: it must look as drawn directly, and follow a theme change.
TEST_F (GoniometerPixels, CachedCardMatchesTheDirectlyDrawnPanelAndFollowsTheTheme)
{
    for (int theme : { 0, 5 })
    {
        SCOPED_TRACE (theme);
        CurrentTheme::apply (getThemePalette (theme));
        view.update();
        const auto img = render();

        juce::Image direct (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        {
            juce::Graphics g (direct);
            drawPanel (g, { 0.0f, 0.0f, (float) width, (float) height }, "Goniometer");
        }
        // Above the bar: title, card gradient, gloss, border and the corner strips.
        for (int y = 0; y < 215; y += 3)
            for (int x = 0; x < width; x += 5)
                ASSERT_LE (colourDistance (img.getPixelAt (x, y), direct.getPixelAt (x, y)), 1) << x << "," << y;
    }
}
