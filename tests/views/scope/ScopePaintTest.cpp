#include "ScopeTestSupport.h"

#include "views/style/PanelPainter.h"
#include "views/scope/ScopeMaths.h"

// Renders at the reference size 542 x 253: plot (8, 26) 526 x 219, centre row 135.5 -> 136 (halves
// to even), scale 0.46 x 219 = 100.74 px per full scale.
namespace
{
constexpr int plotX = 8, plotY = 26, plotW = 526, plotH = 219;
constexpr float centreY = plotY + plotH * 0.5f;
constexpr float fullScale = plotH * 0.46f;

const char* ScopeColourModeName (int mode)
{
    static const char* names[] = { "Static", "MultiBand", "ColourMap", "Spectral" };
    return names[mode];
}
} // namespace

class ScopePaint : public ScopeFixture
{
protected:
    juce::Colour cardAt (const juce::Image& img, int x, int y) const { return img.getPixelAt (x, y); }

    // Rows of column x whose colour differs from the card background by more than the slack.
    std::vector<int> litRows (const juce::Image& img, int x, int fromRow, int toRow)
    {
        std::vector<int> rows;
        for (int y = fromRow; y < toRow; ++y)
            if (! near (img.getPixelAt (x, y), CurrentTheme::background, 12))
                rows.push_back (y);
        return rows;
    }

    void scrollFrames (int frames, const std::function<float (double)>& signal)
    {
        for (int i = 0; i < frames; ++i)
        {
            push (800, signal);
            scope.update();
        }
    }
};

TEST_F (ScopePaint, MirroredBarsAreSymmetricAboutTheCentre)
{
    set (ParamIds::scopeFree, 1.0f);
    set (ParamIds::scopeMs, 200.0f); // 9600 samples: about 18 per column
    scope.update();
    // Lopsided signal: +0.6 peaks, -0.1 troughs, both in every 18-sample column; the mirror shows +-0.6.
    scrollFrames (20, [] (double t) { return (std::fmod (t, 20.0) < 10.0) ? 0.6f : -0.1f; });

    const auto img = render();
    // Image row r sits at plotY + r; rows r and 218 - r mirror each other about 109.5.
    // Row 110 carries the centre line, so its mirror row 108 is skipped as well.
    for (int x = plotX + 100; x < plotX + plotW - 2; x += 37)
    {
        SCOPED_TRACE ("x " + std::to_string (x));
        const auto rows = litRows (img, x, plotY, plotY + plotH);
        ASSERT_FALSE (rows.empty());
        EXPECT_NEAR (rows.front() - plotY, 109.5f - 0.6f * fullScale, 1.5f);
        EXPECT_NEAR (rows.back() - plotY, 109.5f + 0.6f * fullScale, 1.5f);
        for (int r = 0; r < 109; ++r)
        {
            if (r == 108)
                continue;
            ASSERT_TRUE (near (img.getPixelAt (x, plotY + r), img.getPixelAt (x, plotY + 218 - r), 2))
                << "row " << r << " " << describe (img.getPixelAt (x, plotY + r)) << " vs "
                << describe (img.getPixelAt (x, plotY + 218 - r));
        }
    }
}

TEST_F (ScopePaint, UnmirroredDcReachesItsShareOfTheHeight)
{
    set (ParamIds::scopeFree, 1.0f);
    set (ParamIds::scopeMirror, 0.0f);
    set (ParamIds::scopeMs, 200.0f);
    scope.update();
    scrollFrames (20, constant (0.5f));

    const auto img = render();
    const float top = centreY - 0.5f * fullScale; // 85.13: 0.5 x 0.46 of the plot height above the centre
    for (int x = plotX + 300; x < plotX + plotW - 2; x += 41)
    {
        SCOPED_TRACE ("x " + std::to_string (x));
        const auto rows = litRows (img, x, plotY, plotY + plotH);
        ASSERT_FALSE (rows.empty());
        EXPECT_NEAR ((float) rows.front(), std::floor (top), 1.0f);
        EXPECT_NEAR ((float) rows.back(), centreY, 1.0f);

        // The bar itself is one solid colour, red from the low band.
        const auto bar = img.getPixelAt (x, (int) (top + centreY) / 2);
        EXPECT_GT (bar.getRed(), 120) << describe (bar);
        EXPECT_LT (bar.getBlue(), 40) << describe (bar);
        EXPECT_TRUE (near (img.getPixelAt (x, (int) top + 3), bar, 2));
        EXPECT_TRUE (near (img.getPixelAt (x, (int) centreY - 3), bar, 2));
    }
}

struct StripCase
{
    const char* name;
    bool freeRun, peakHistory, expectStrip;
};

class ScopePeakStrip : public ScopePaint, public ::testing::WithParamInterface<StripCase>
{
};

TEST_P (ScopePeakStrip, OnlyInFreeScrollWithTheOptionOn)
{
    const auto& c = GetParam();
    set (ParamIds::scopeFree, c.freeRun ? 1.0f : 0.0f);
    set (ParamIds::scopePeakHist, c.peakHistory ? 1.0f : 0.0f);
    set (ParamIds::scopeMs, 20.0f); // triggered unless free-running
    scope.update();
    // A quiet trace (stays near the centre in triggered mode) with a steady low band.
    scrollFrames (40, sine (100.0, 0.1f));

    const auto img = render();
    const float strip = 0.24f * plotH;           // 52.56
    const int separator = (int) std::nearbyint (plotY + strip); // 79 (78.56)
    const juce::Colour expectedSeparator = CurrentTheme::background.interpolatedWith (CurrentTheme::track, 0x99 / 255.0f);

    int redPixels = 0;
    for (int x = plotX + 20; x < plotX + plotW - 20; x += 5)
        for (int y = plotY; y < separator - 1; ++y)
        {
            const auto p = img.getPixelAt (x, y);
            if (p.getRed() > 120 && p.getGreen() < 90 && p.getBlue() < 90)
                ++redPixels;
        }

    const auto sep = img.getPixelAt (plotX + 200, separator);
    if (c.expectStrip)
    {
        EXPECT_GT (redPixels, 50);
        EXPECT_TRUE (near (sep, expectedSeparator, 3)) << describe (sep);
        EXPECT_EQ (scope.getImageHeight(), plotH - 53);
    }
    else
    {
        EXPECT_EQ (redPixels, 0);
        EXPECT_FALSE (near (sep, expectedSeparator, 3)) << describe (sep);
    }
}

INSTANTIATE_TEST_SUITE_P (Table, ScopePeakStrip,
                          ::testing::Values (StripCase { "FreeScrollWithOption", true, true, true },
                                             StripCase { "FreeScrollWithoutOption", true, false, false },
                                             StripCase { "TriggeredWithOption", false, true, false },
                                             StripCase { "TriggeredWithoutOption", false, false, false }),
                          [] (const auto& info) { return std::string (info.param.name); });

// 11 ms at zoom 2 = 264 samples: 263 segments of exactly 2 px, so no two segments share a pixel
// column and a flat line has no seams.
TEST_F (ScopePaint, TriggeredSilenceIsABlackLineOnTheCentre)
{
    set (ParamIds::scopeMs, 11.0f);
    set (ParamIds::scopeZoom, 2.0f);
    set (ParamIds::scopeColorMode, 1.0f);
    push (4000, constant (0.0f));
    scope.update();
    ASSERT_EQ (scope.getWindowSamples(), 264);
    const auto img = render();

    // The 1.5-px line covers row 135 (134.75..136.25) completely; Multi-Band silence is black.
    for (int x = plotX + 5; x < plotX + plotW - 5; x += 23)
    {
        EXPECT_TRUE (near (img.getPixelAt (x, 135), juce::Colours::black, 2)) << describe (img.getPixelAt (x, 135));
        EXPECT_FALSE (near (img.getPixelAt (x, 130), juce::Colours::black, 2));
    }
}

TEST_F (ScopePaint, StaticColourOverridesTheColourMode)
{
    set (ParamIds::scopeMs, 11.0f);
    set (ParamIds::scopeZoom, 2.0f);
    set (ParamIds::scopeColorMode, 1.0f);
    set (ParamIds::staticColor, 1.0f);
    CurrentTheme::flat = juce::Colour (0xff2ad0c4);
    push (4000, constant (0.0f));
    scope.update();
    const auto img = render();

    // Silence in Static mode: the flat colour at a quarter of its brightness.
    const auto expected = CurrentTheme::flat.withMultipliedBrightness (0.25f);
    for (int x = plotX + 5; x < plotX + plotW - 5; x += 47)
        EXPECT_TRUE (near (img.getPixelAt (x, 135), expected, 2)) << describe (img.getPixelAt (x, 135));
}

TEST_F (ScopePaint, TriggeredDcLineSitsAtItsLevel)
{
    set (ParamIds::scopeMs, 20.0f);
    push (4000, constant (0.5f));
    scope.update();
    const auto img = render();

    const float y = centreY - 0.5f * fullScale; // 85.13, line 84.38..85.88
    for (int x = plotX + 300; x < plotX + plotW - 5; x += 31)
    {
        SCOPED_TRACE ("x " + std::to_string (x));
        const auto rows = litRows (img, x, plotY, plotY + plotH);
        ASSERT_GE (rows.size(), 2u);
        EXPECT_NEAR ((float) rows.front(), std::floor (y - 0.75f), 1.0f);
        EXPECT_NEAR ((float) rows[1], std::floor (y), 1.0f);
        // Below it only the centre line.
        EXPECT_TRUE (near (img.getPixelAt (x, (int) y + 10), img.getPixelAt (plotX + 2, (int) y + 10), 3));
    }
}

TEST_F (ScopePaint, CardAndTitleStayOutsideThePlot)
{
    set (ParamIds::scopeMs, 20.0f);
    push (4000, sine (440.0, 0.9f));
    scope.update();
    const auto img = render();

    // The corners outside the rounded card stay transparent; the title strip holds no trace.
    EXPECT_EQ (img.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (img.getPixelAt (541, 252).getAlpha(), 0);
    const auto cardTop = img.getPixelAt (300, 20);
    EXPECT_TRUE (near (cardTop, img.getPixelAt (400, 20), 2));
}

// The trace is rasterised into a copy of the card rather than drawn through the renderer; the
// picture must be the one the renderer gives for the same card, centre line and lines.
class ScopeTraceLook : public ScopePaint, public ::testing::WithParamInterface<int>
{
};

TEST_P (ScopeTraceLook, MatchesDrawingEachSegmentThroughGraphics)
{
    const int colourMode = GetParam();
    set (ParamIds::scopeMs, 22.0f); // 1056 samples over 526 px
    set (ParamIds::scopeColorMode, (float) colourMode);
    push (6000, [] (double t)
          {
              return 0.5f * (float) std::sin (2.0 * M_PI * 110.0 * t / fs) + 0.2f * (float) std::sin (2.0 * M_PI * 2500.0 * t / fs)
                     + 0.08f * (float) std::sin (2.0 * M_PI * 9000.0 * t / fs);
          });
    scope.update();
    ASSERT_FALSE (scope.isImageMode());
    const auto ours = render();

    juce::Image reference (juce::Image::ARGB, 542, 253, true);
    {
        juce::Graphics g (reference);
        drawPanel (g, { 0.0f, 0.0f, 542.0f, 253.0f }, "Oscilloscope");
        g.setColour (CurrentTheme::raised);
        g.drawHorizontalLine (136, 8.0f, 8.0f + plotW);
        const int n = scope.getWindowSamples();
        const ScopeColourSettings colours { colourMode, 0, plainValue (processor, ParamIds::scopeBright) };
        // The trace sits shifted by the trigger's fraction and is cut at the plot's edges.
        const float lead = scope.getTraceLead();
        EXPECT_GT (lead, 0.0f);
        auto xOf = [&] (float i) { return 8.0f + plotW * (i + lead) / (float) (n - 1); };
        auto yOf = [&] (float v) { return centreY - juce::jlimit (-1.0f, 1.0f, v) * fullScale; };
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (juce::Rectangle<float> (8.0f, 0.0f, plotW, 253.0f).toNearestInt());
        for (int i = -1; i < n - 1; ++i)
        {
            const float v0 = i < 0 ? scope.getTraceBefore() : scope.getDisplaySamples()[i];
            const int c = std::max (i, 0);
            g.setColour (ScopeColours::segmentColour (std::abs (scope.getLowBand()[c]), std::abs (scope.getMidBand()[c]),
                                                      std::abs (scope.getHighBand()[c]), colours));
            g.drawLine (xOf ((float) i), yOf (v0), xOf ((float) (i + 1)), yOf (scope.getDisplaySamples()[i + 1]), 1.5f);
        }
    }

    int checked = 0, lit = 0;
    for (int y = plotY; y < plotY + plotH; y += 2)
        for (int x = plotX; x < plotX + plotW; x += 3)
        {
            const auto a = ours.getPixelAt (x, y), b = reference.getPixelAt (x, y);
            ASSERT_TRUE (near (a, b, 2)) << x << "," << y << " " << describe (a) << " vs " << describe (b);
            ++checked;
            lit += near (b, CurrentTheme::background, 12) ? 0 : 1;
        }
    EXPECT_GT (lit, 300); // the comparison covered the trace, not only empty card
}

INSTANTIATE_TEST_SUITE_P (ColourModes, ScopeTraceLook, ::testing::Values (0, 1, 2, 3),
                          [] (const auto& info) { return std::string (ScopeColourModeName (info.param)); });

TEST_F (ScopePaint, TranslucentCardStillShowsTheTrace)
{
    CurrentTheme::background = juce::Colour (0x800e0f13);
    set (ParamIds::scopeMs, 11.0f);
    set (ParamIds::scopeZoom, 2.0f);
    set (ParamIds::scopeColorMode, 2.0f);
    set (ParamIds::scopeColorMap, 5.0f); // Mono: grey of the band level
    push (4000, constant (0.5f));
    scope.update();
    const auto img = render();

    // A DC line at 0.5 (84.38..85.88: row 85 covered to 0.88) in a light grey over the half-transparent card.
    const auto p = img.getPixelAt (300, 85);
    EXPECT_GT (p.getAlpha(), 230);
    EXPECT_GT (p.getRed(), 120) << describe (p);
    EXPECT_LT (img.getPixelAt (300, 60).getAlpha(), 255);
}

// A scope too short for a plot, with a window that asks for free-scroll, has no image to show: the
// plot is just the centre line, whatever the last triggered frame held.
TEST_F (ScopePaint, FreeScrollWithoutRoomForAnImageDrawsNoTrace)
{
    set (ParamIds::scopeMs, 20.0f);
    set (ParamIds::scopeColorMode, 1.0f);
    push (6000, sine (937.5, 0.9f));
    scope.update(); // a bright triggered frame fills the arrays
    ASSERT_FALSE (scope.isImageMode());

    scope.setSize (542, 34); // plot height 0: no image can be made
    set (ParamIds::scopeMs, 3000.0f);
    push (800, sine (937.5, 0.9f));
    scope.update();
    ASSERT_TRUE (scope.isImageMode());

    const auto img = render();
    for (int x = plotX + 3; x < plotX + plotW - 3; x += 17)
        EXPECT_TRUE (near (img.getPixelAt (x, plotY), CurrentTheme::raised, 2))
            << "x " << x << ": " << describe (img.getPixelAt (x, plotY));
}

// A tone whose period is not a whole number of samples: whole-sample triggering moved the trace by up
// to a sample between frames. Shifted by the crossing's fraction, consecutive frames draw the same
// trace: in every column the trace's weighted centre row stays within anti-aliasing.
struct SteadyToneCase
{
    const char* name;
    double hz;
    float ms;
};

class ScopeSteadyTone : public ScopePaint, public ::testing::WithParamInterface<SteadyToneCase>
{
protected:
    // Per plot column, the mean row weighted by how far each pixel is from the card's background.
    static std::vector<double> columnCentres (const juce::Image& img)
    {
        std::vector<double> centres;
        for (int x = plotX + 2; x < plotX + plotW - 2; ++x)
        {
            double sum = 0.0, weight = 0.0;
            for (int y = plotY; y < plotY + plotH; ++y)
            {
                const auto c = img.getPixelAt (x, y);
                const auto b = CurrentTheme::background;
                const double w = std::max ({ std::abs (c.getRed() - b.getRed()), std::abs (c.getGreen() - b.getGreen()),
                                             std::abs (c.getBlue() - b.getBlue()) });
                if (w > 12.0 && std::abs (y - 136) > 1) // the trace, not the centre line
                {
                    sum += w * y;
                    weight += w;
                }
            }
            centres.push_back (weight > 0.0 ? sum / weight : -1.0);
        }
        return centres;
    }
};

TEST_P (ScopeSteadyTone, ConsecutiveFramesDrawTheSameTrace)
{
    const auto& c = GetParam();
    set (ParamIds::scopeMs, c.ms);
    set (ParamIds::staticColor, 1.0f);
    const auto tone = sine (c.hz, 0.8f);
    push (8192, tone);
    scope.update();
    ASSERT_FALSE (scope.isImageMode());

    std::vector<double> previous;
    double largest = 0.0;
    for (int frame = 0; frame < 12; ++frame)
    {
        push (800, tone);
        scope.update();
        const auto centres = columnCentres (render());
        if (! previous.empty())
            for (size_t i = 0; i < centres.size(); ++i)
                if (centres[i] >= 0.0 && previous[i] >= 0.0)
                    largest = std::max (largest, std::abs (centres[i] - previous[i]));
        previous = centres;
    }
    EXPECT_LT (largest, 1.0) << "largest move of a column's trace between frames, rows";
}

INSTANTIATE_TEST_SUITE_P (Tones, ScopeSteadyTone,
                          ::testing::Values (SteadyToneCase { "k1000_3At10ms", 1000.3, 10.0f },
                                             SteadyToneCase { "k441_7At10ms", 441.7, 10.0f },
                                             SteadyToneCase { "k1000_3At22ms", 1000.3, 22.0f },
                                             SteadyToneCase { "k97_3At22ms", 97.3, 22.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (ScopeTriggerFraction, WhereBetweenTheTwoSamplesTheSignalCrossesZero)
{
    struct Case
    {
        float before, after, expected;
    } cases[] = { { -0.5f, 0.5f, 0.5f }, { -0.25f, 0.75f, 0.25f }, { 0.0f, 0.3f, 0.0f }, { -1.0f, 1e-6f, 1.0f },
                  { 0.2f, 0.4f, 0.0f } /* no crossing */, { -0.2f, -0.1f, 0.0f }, { -0.3f, 0.0f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.before) + " -> " + std::to_string (c.after));
        EXPECT_NEAR (ScopeMaths::crossingFraction (c.before, c.after), c.expected, 1e-5f);
    }
}
