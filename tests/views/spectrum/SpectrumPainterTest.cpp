/*
 * Paints SpectrumFrame states through SpectrumPainter into a 910 × 329 image and checks the pixels
 * against the current theme's colours at known plot positions, or against another painter's
 * output. The fixture owns the per-bin levels and history the frame points at. Before each render
 * it rebuilds the frame's readings for the plot, then paints onto black; every painter test runs
 * under two themes. Most later tests guard the painter's caching: a painter reuses layers from
 * earlier paints and can compose a frame ahead of its paint, and its pixels must match those of a
 * fresh painter, whose first paint is drawn directly. A second suite checks where the grid labels
 * go at several sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/spectrum/SpectrumGrid.h"
#include "views/spectrum/SpectrumPainter.h"
#include "views/style/ViewFonts.h"

namespace
{
// The painter tests draw at one size. fullRange is the plot mapping at that size for 20 Hz to 20
// kHz down to -84 dB, and it turns frequencies and levels into pixel positions.
constexpr int viewW = 910, viewH = 329;
// Plot at this size: x 42, y 26, 860 x 280.
const SpectrumPlotMapping fullRange { 42, 26, 860, 280, 20, 20000, -84 };

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int slack = 3)
{
    // Two colours count as near when no channel differs by more than the slack; alpha is ignored.
    const int d = std::max ({ std::abs (actual.getRed() - expected.getRed()), std::abs (actual.getGreen() - expected.getGreen()),
                              std::abs (actual.getBlue() - expected.getBlue()) });
    if (d <= slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
}

// The same per-channel measure returned as a number, for checks that need a bound above or below.
int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

class SpectrumPainterTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // The parameter picks the theme palette, so each test runs once per theme.
        CurrentTheme::apply (getThemePalette (GetParam()));
        // All 4096 bins start far below the -84 dB display bottom, so no test sees a level it
        // didn't raise.
        levels.assign (4096, -120.0f);
        history.assign (4096, -120.0f);
        frame.smoothedDb = &levels;
        frame.historyDb = &history;
        // An 8192-point transform at 48 kHz gives 4096 bins 5.859 Hz apart, so bin 171 sits at
        // 1001.95 Hz.
        frame.fftSize = 8192;
        frame.sampleRate = 48000.0;
        frame.displayBottom = -84.0f;
        // No tilt, so each bin is drawn at its stored level.
        frame.currentTilt = 0.0f;
    }
    void TearDown() override { CurrentTheme::reset(); }

    juce::Image render() { return renderWith (painter); }

    // The same frame drawn directly: the first paint of a fresh painter has no layers it could use.
    juce::Image renderDirect()
    {
        // A painter with no earlier paint has no cached layers and draws the frame directly. This
        // gives the reference that cached and composed paints are compared with.
        SpectrumPainter direct;
        return renderWith (direct);
    }

    // The readings of the frame as the view's update() builds them.
    void prepareReadings()
    {
        // The readings are built for the plot at the fixture's size from the frame's range, bottom
        // and levels. They must be rebuilt after any of these change, and the frame then points at
        // them.
        readings.build (frame, SpectrumGrid::plotMapping (viewW, viewH, frame.fMin, frame.fMax, frame.displayBottom));
        frame.readings = &readings;
    }

    juce::Image renderWith (SpectrumPainter& p)
    {
        prepareReadings();
        return paintWith (p);
    }

    // Paints without rebuilding readings, for tests that paint stale, foreign or missing readings,
    // or the same frame twice.
    juce::Image paintWith (SpectrumPainter& p)
    {
        juce::Image img (juce::Image::ARGB, viewW, viewH, true);
        juce::Graphics g (img);
        // The black fill gives the painter a known background, so the pixels show only what it
        // draws over it.
        g.fillAll (juce::Colours::black);
        p.paintSpectrum (g, viewW, viewH, frame);
        return img;
    }

    std::vector<float> levels, history;
    SpectrumReadings readings;
    // The frame holds pointers into levels, history and readings, which are declared before it.
    SpectrumFrame frame;
    // One painter lives across all renders of a test, so its cached layers carry over from one
    // paint to the next.
    SpectrumPainter painter;
};

TEST_P (SpectrumPainterTest, SparseGridAtFullRange)
{
    const auto img = render();
    const int yFree = 63; // between the 0 and -12 dB lines
    // At full range, 1 kHz and 100 Hz are drawn in the track colour, while 500 Hz and 30 Hz are
    // drawn in the raised colour.
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (fullRange.frequencyToX (1000.0f)), yFree), CurrentTheme::track));
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (fullRange.frequencyToX (100.0f)), yFree), CurrentTheme::track));
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (fullRange.frequencyToX (500.0f)), yFree), CurrentTheme::raised));
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (fullRange.frequencyToX (30.0f)), yFree), CurrentTheme::raised));
    // 150 Hz belongs to the dense list only.
    const auto card = img.getPixelAt (juce::roundToInt (fullRange.frequencyToX (150.0f)), yFree);
    // At 150 Hz the pixel is more than 8 away from both grid colours, so no line is drawn there at
    // full range.
    EXPECT_GT (distance (card, CurrentTheme::raised), 8);
    EXPECT_GT (distance (card, CurrentTheme::track), 8);
}

TEST_P (SpectrumPainterTest, DenseGridWhenZoomed)
{
    // Zooming to 20–250 Hz switches to the dense list, where 150 Hz and 40 Hz get raised lines.
    frame.fMin = 20.0f;
    frame.fMax = 250.0f;
    const auto img = render();
    // The same plot area with the zoomed top, used to find where the lines fall.
    SpectrumPlotMapping low = fullRange;
    low.fMax = 250.0f;
    const int yFree = 63;
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (low.frequencyToX (150.0f)), yFree), CurrentTheme::raised));
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (low.frequencyToX (40.0f)), yFree), CurrentTheme::raised));
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (low.frequencyToX (100.0f)), yFree), CurrentTheme::track));
    // 250 Hz, the top of the zoomed range, still gets its line at the plot's right edge.
    EXPECT_TRUE (near (img.getPixelAt (juce::roundToInt (low.frequencyToX (250.0f)), yFree), CurrentTheme::raised));
}

// One display bottom, with the dB values that must carry a raised line and the values that must
// not.
struct DbLines
{
    float bottom;
    std::vector<int> lines, gaps;
};

TEST_P (SpectrumPainterTest, DbLinesEvery12Or24)
{
    const int x = 486; // between the 500 Hz and 1 kHz lines
    for (const auto& c : { DbLines { -84.0f, { 0, -12, -48, -72 }, { -6, -18, -78 } },
                           DbLines { -114.0f, { 0, -24, -48, -72, -96 }, { -12, -36, -108 } },
                           DbLines { -102.0f, { 0, -12, -96 }, { -6 } } })
    {
        SCOPED_TRACE (c.bottom);
        frame.displayBottom = c.bottom;
        const auto img = render();
        SpectrumPlotMapping m = fullRange;
        m.bottomDb = c.bottom;
        for (int d : c.lines)
            EXPECT_TRUE (near (img.getPixelAt (x, juce::roundToInt (m.dbToY ((float) d))), CurrentTheme::raised)) << d;
        for (int d : c.gaps)
        {
            // A gap below the display bottom would fall outside the plot, so it is skipped.
            if ((float) d >= c.bottom)
            {
                EXPECT_GT (distance (img.getPixelAt (x, juce::roundToInt (m.dbToY ((float) d))), CurrentTheme::raised), 8) << d;
            }
        }
    }
}

TEST_P (SpectrumPainterTest, BarOfABinCentredToneReachesTheZeroDbLine)
{
    levels[171] = 0.0f; // 1001.95 Hz
    // 64 bars are drawn instead of a curve.
    frame.bands = 64;
    const auto img = render();

    // Finds the bar whose bin range, as barBins gives it for this plot, holds bin 171.
    int band = -1;
    for (int b = 0; b < 64 && band < 0; ++b)
    {
        const auto r = barBins (b, 64, 20.0f, 20000.0f, 8192, 48000.0, 4096);
        if (r.lo <= 171 && 171 <= r.hi)
            band = b;
    }
    ASSERT_GE (band, 0);
    // The bar's centre column: the 860-pixel plot starting at x 42, split into 64 equal bars.
    const int x = juce::roundToInt (42.0f + 860.0f * ((float) band + 0.5f) / 64.0f);
    // The bar's colour comes from the accent ramp at the middle of its span across the plot.
    const float mid = ((float) band / 64.0f + (float) (band + 1) / 64.0f) / 2.0f;
    const auto colour = accentRampColour (mid, 0.9f);
    const int zeroLine = juce::roundToInt (fullRange.dbToY (0.0f));
    // The pixel 40 below the 0 dB line lies inside the bar and the pixel 3 above lies over it, so
    // the bar's top sits at the 0 dB line.
    const auto below = img.getPixelAt (x, zeroLine + 40);
    const auto above = img.getPixelAt (x, zeroLine - 3);
    EXPECT_LT (distance (below, colour.withAlpha (1.0f)), 40);
    EXPECT_GT (distance (above, colour.withAlpha (1.0f)), 40);
    // Under theme 5 the bar is also held to a fixed colour.
    if (CurrentTheme::style == 5)
    {
        EXPECT_LT (distance (below, juce::Colour (0xff00a4ff)), 40);
    }
}

TEST_P (SpectrumPainterTest, PianoStripOnlyWhenShown)
{
    const int whiteX = 426, whiteY = 295; // inside the A4 key, below the black keys
    const int blackX = 419, blackY = 293; // inside G#4
    const auto without = render();
    // The painter keeps the toggle's bounds after each paint, and sets them even while the strip
    // is hidden.
    EXPECT_EQ (painter.pianoToggleBounds, juce::Rectangle<float> (8.0f, 307.0f, 26.0f, 15.0f));

    frame.pianoShown = true;
    const auto with = render();
    // With the strip shown, a white key is the plain pixel under one translucent overlay, and a
    // black key adds a second overlay on top.
    EXPECT_TRUE (near (with.getPixelAt (whiteX, whiteY), without.getPixelAt (whiteX, whiteY).overlaidWith (juce::Colour (0xf0c2c6cf))));
    EXPECT_TRUE (near (with.getPixelAt (blackX, blackY),
                       without.getPixelAt (blackX, blackY).overlaidWith (juce::Colour (0xf0c2c6cf)).overlaidWith (juce::Colour (0xf20e1015))));
    EXPECT_TRUE (near (with.getPixelAt (whiteX, 289), CurrentTheme::line)); // the strip's top line

    // Compact: no toggle, and the view passes pianoShown false.
    frame.pianoShown = false;
    // In compact mode the painter keeps no toggle bounds, and the key pixel is unchanged from the
    // picture without the strip.
    frame.compact = true;
    const auto compact = render();
    EXPECT_TRUE (painter.pianoToggleBounds.isEmpty());
    EXPECT_TRUE (near (compact.getPixelAt (whiteX, whiteY), without.getPixelAt (whiteX, whiteY)));
    EXPECT_TRUE (near (compact.getPixelAt (20, 314), without.getPixelAt (20, 314).overlaidWith (juce::Colours::black), 255));
}

TEST_P (SpectrumPainterTest, ReferenceLabelAtTheTopRight)
{
    // The reference curve is set to its pink factory shape, so the painter has a reference to
    // label.
    ReferenceCurve pink;
    pink.setFactory (ReferenceCurve::pink);
    // The smallest distance to a colour over a 76 × 14 pixel patch at the plot's top right.
    auto strongest = [] (const juce::Image& img, juce::Colour c)
    {
        int best = 255;
        for (int y = 30; y < 44; ++y)
            for (int x = 820; x < 896; ++x)
                best = std::min (best, distance (img.getPixelAt (x, y), c));
        return best;
    };
    // Without a reference, no pixel there comes within 40 of the accent colour. With one, the
    // label brings some pixel within 30.
    EXPECT_GT (strongest (render(), CurrentTheme::accent2), 40);

    frame.reference = &pink;
    EXPECT_LT (strongest (render(), CurrentTheme::accent2), 30);
}

TEST_P (SpectrumPainterTest, HoverBoxStaysInsideThePlot)
{
    // The hover sits 12 pixels inside the plot's right edge, which is at 42 + 860 = 902.
    frame.hoverX = 890.0f;
    const auto img = render();
    // The box is the theme's panel colour at alpha 0xeb, laid over the plain picture.
    const auto box = CurrentTheme::panel.withAlpha ((juce::uint8) 0xeb);
    frame.hoverX = -1.0f;
    // The same frame without hover gives the plain picture that the box and the line are laid
    // over.
    const auto plain = render();
    // The box ends at the plot's right edge (902), so it starts at 658.
    EXPECT_TRUE (near (img.getPixelAt (661, 36), plain.getPixelAt (661, 36).overlaidWith (box)));
    // Pixels just inside both ends of the box carry its overlay. The pixels at 655 and 905 lie
    // outside it and stay as they were.
    EXPECT_TRUE (near (img.getPixelAt (899, 36), plain.getPixelAt (899, 36).overlaidWith (box)));
    EXPECT_TRUE (near (img.getPixelAt (655, 36), plain.getPixelAt (655, 36)));
    EXPECT_TRUE (near (img.getPixelAt (905, 36), plain.getPixelAt (905, 36)));
    // The hover line.
    EXPECT_TRUE (near (img.getPixelAt (890, 200),
                       plain.getPixelAt (890, 200).overlaidWith (CurrentTheme::text.withAlpha ((juce::uint8) 0x59))));
}

TEST_P (SpectrumPainterTest, CachedLayersGiveTheSamePixelsAsAFreshPainter)
{
    frame.pianoShown = true;
    levels[171] = -6.0f;
    // The first render fills the layers; the second, of the same frame, draws from them.
    render();
    const auto cached = render();
    // A fresh painter, given the same frame and the readings already built, draws the frame
    // directly.
    SpectrumPainter fresh;
    juce::Image img (juce::Image::ARGB, viewW, viewH, true);
    {
        juce::Graphics g (img);
        g.fillAll (juce::Colours::black);
        fresh.paintSpectrum (g, viewW, viewH, frame);
    }
    // Sampled every 5th column and every 7th row; the first pixel off by more than 3 stops the
    // test.
    for (int y = 0; y < viewH; y += 7)
        for (int x = 0; x < viewW; x += 5)
            ASSERT_LE (distance (cached.getPixelAt (x, y), img.getPixelAt (x, y)), 3) << x << "," << y;
}

TEST_P (SpectrumPainterTest, CachedLayersMatchDirectDrawing)
{
    // A wavy, falling curve over every bin except bin 0, with a peak near 1 kHz, so the comparison
    // covers a varied shape.
    for (int j = 1; j < 4096; ++j)
        levels[(size_t) j] = -40.0f - 10.0f * std::sin ((float) j * 0.01f) - 3.0f * std::log2 ((float) j);
    levels[171] = -3.0f;
    frame.pianoShown = true;
    frame.hoverX = 300.0f;
    frame.currentTilt = 2.0f;
    for (int variant = 0; variant < 5; ++variant)
    {
        // Even variants colour by frequency and odd ones are flat. Variants 0–1 draw the curve
        // (bands 0), 2–3 draw 96 bars and 4 draws 320 bars.
        const bool colouring = variant % 2 == 0;
        SCOPED_TRACE (colouring ? "by frequency" : "flat");
        SCOPED_TRACE (variant);
        frame.colouring = colouring;
        frame.bands = variant < 2 ? 0 : (variant < 4 ? 96 : 320); // 320 bars are narrower than 3 pixels
        // Rendered twice, so the second paint uses the layers the first one built.
        render();
        const auto cached = render();
        const auto img = renderDirect();
        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < viewH; ++y)
            for (int x = 0; x < viewW; ++x)
                if (const int d = distance (cached.getPixelAt (x, y), img.getPixelAt (x, y)); d > worst)
                    worst = d, worstX = x, worstY = y;
        // When a variant is off by more than 3 and the dump environment variable is set, a 60 × 40
        // patch near the lower left of both pictures is written out, enlarged six times, for
        // inspection.
        if (worst > 3 && std::getenv ("SG_DUMP") != nullptr)
        {
            juce::File ("/tmp/sg_cached.png").deleteFile();
            juce::File ("/tmp/sg_direct.png").deleteFile();
            juce::FileOutputStream a (juce::File ("/tmp/sg_cached.png")), b (juce::File ("/tmp/sg_direct.png"));
            juce::PNGImageFormat().writeImageToStream (cached.getClippedImage ({ 40, 270, 60, 40 }).rescaled (360, 240, juce::Graphics::lowResamplingQuality), a);
            juce::PNGImageFormat().writeImageToStream (img.getClippedImage ({ 40, 270, 60, 40 }).rescaled (360, 240, juce::Graphics::lowResamplingQuality), b);
        }
        // The message gives the worst pixel in both pictures and the pixel above it.
        EXPECT_LE (worst, 3) << "at " << worstX << "," << worstY << " " << cached.getPixelAt (worstX, worstY).toDisplayString (true)
                             << " vs " << img.getPixelAt (worstX, worstY).toDisplayString (true) << " above "
                             << cached.getPixelAt (worstX, worstY - 1).toDisplayString (true) << " vs "
                             << img.getPixelAt (worstX, worstY - 1).toDisplayString (true);
    }
}

// Readings built for another plot (a resize since they were built) or none: the painter draws the
// card, the grid and the readout but nothing of the analysis, rather than columns that belong elsewhere.
TEST_P (SpectrumPainterTest, ReadingsForAnotherPlotOrNoneDrawNoAnalysis)
{
    for (int j = 1; j < 4096; ++j)
        levels[(size_t) j] = -45.0f - 8.0f * std::sin ((float) j * 0.013f);
    // History is on, so the bare paint must also leave out the history line.
    frame.historyOn = true;
    const auto drawn = render();
    frame.readings = nullptr;
    // Painting with no readings gives the bare picture: card, grid and readout only.
    const auto bare = paintWith (painter);
    // This makes sure the frame draws something at the sampled spot, so the equality checks below
    // really show that the analysis was left out.
    EXPECT_NE (drawn.getPixelAt (400, 250), bare.getPixelAt (400, 250)) << "the case draws a curve";

    for (const int bands : { 0, 96 })
    {
        SCOPED_TRACE (bands);
        frame.bands = bands;
        frame.readings = nullptr;
        const auto none = paintWith (painter);
        // The readings are built for a plot 120 pixels narrower, as happens after a resize.
        readings.build (frame, SpectrumGrid::plotMapping (viewW - 120, viewH, frame.fMin, frame.fMax, frame.displayBottom));
        frame.readings = &readings;
        const auto other = paintWith (painter);
        for (int y = 0; y < viewH; y += 3)
            for (int x = 0; x < viewW; x += 3)
            {
                // Both pictures must equal the bare one exactly at every third pixel, for the
                // curve and for 96 bars.
                ASSERT_EQ (none.getPixelAt (x, y), bare.getPixelAt (x, y)) << x << "," << y;
                ASSERT_EQ (other.getPixelAt (x, y), bare.getPixelAt (x, y)) << x << "," << y;
            }
    }
}

// A composed frame rewrites only what moved since the last one: as the curve and the history line move
// (the history now far above the curve, now on it), every frame equals the one a fresh painter composes.
TEST_P (SpectrumPainterTest, ComposedFramesEqualAFreshComposition)
{
    frame.historyOn = true;
    // The first paint is drawn directly; later paints can be composed.
    render();
    for (int step = 0; step < 10; ++step)
    {
        SCOPED_TRACE (step);
        for (int j = 1; j < 4096; ++j)
        {
            levels[(size_t) j] = -50.0f - 10.0f * std::sin ((float) j * 0.011f + (float) step) - (float) ((j * 7 + step * 13) % 5);
            // History lies on the curve on steps 0, 3, 6 and 9. On the other steps it sits above
            // by a gap that grows with the step, up to about 4 + 27 + 8 = 39 dB, and is clamped at
            // 0 where the sine would make it negative (step 1 can reach -1).
            const float gap = step % 3 == 0 ? 0.0f : 4.0f + 3.0f * (float) step + 8.0f * std::sin ((float) j * 0.003f);
            history[(size_t) j] = levels[(size_t) j] + std::max (0.0f, gap);
        }
        const auto shown = render();
        // The painter under test must have composed this frame rather than drawn it directly.
        ASSERT_TRUE (painter.composedLastPaint);
        // A fresh painter painted twice composes on its second paint with no earlier frames behind
        // it, which gives the reference composition.
        SpectrumPainter fresh;
        paintWith (fresh);
        const auto img = paintWith (fresh); // the second paint of a fresh painter is composed
        ASSERT_TRUE (fresh.composedLastPaint);
        int wrong = 0, firstX = 0, firstY = 0;
        for (int y = 0; y < viewH; ++y)
            for (int x = 0; x < viewW; ++x)
                if (shown.getPixelAt (x, y) != img.getPixelAt (x, y) && wrong++ == 0)
                    firstX = x, firstY = y;
        ASSERT_EQ (wrong, 0) << "first at " << firstX << "," << firstY;
    }
}

// A frame composed ahead of its paint (the view's update) reports where it changed the picture: every
// pixel that differs from the last frame lies there, with the history line far above the curve or on it,
// and with the curve's first drawn column moving. Its paint then finds the frame composed.
TEST_P (SpectrumPainterTest, ComposedAheadChangesOnlyItsArea)
{
    frame.historyOn = true;
    render();
    // previous holds the last shown frame, and each step's changes are measured against it.
    auto previous = render(); // composed: the layers are now rendered
    ASSERT_TRUE (painter.composedLastPaint);
    int partial = 0;
    for (int step = 0; step < 10; ++step)
    {
        SCOPED_TRACE (step);
        // start takes 2, 5, 8 and 11 in turn. The bins below it drop to -120, which moves the
        // curve's first drawn column.
        const int start = 2 + 3 * (step % 4); // the lowest bins in turn off: the curve starts elsewhere
        for (int j = 1; j < 4096; ++j)
        {
            levels[(size_t) j] = j < start ? -120.0f
                                           : -50.0f - 10.0f * std::sin ((float) j * 0.011f + (float) step) - (float) ((j * 7 + step * 13) % 5);
            const float gap = step % 3 == 0 ? 0.0f : 4.0f + 3.0f * (float) step + 8.0f * std::sin ((float) j * 0.003f);
            history[(size_t) j] = levels[(size_t) j] + std::max (0.0f, gap);
        }
        // The readings are rebuilt first, so that composeAhead works from this step's frame.
        prepareReadings();
        ASSERT_TRUE (painter.composeAhead (viewW, viewH, frame));
        juce::RectangleList<int> changed;
        painter.changedArea (changed);
        // Counts the steps whose reported area is less than the whole view; all 10 must be
        // partial.
        if (! changed.containsRectangle ({ viewW, viewH }))
            ++partial;
        // paintWith, not render, so the frame composed ahead is the one painted. The paint must
        // then find the frame already composed.
        const auto shown = paintWith (painter);
        ASSERT_TRUE (painter.composedLastPaint);
        int outside = 0, firstX = 0, firstY = 0;
        for (int y = 0; y < viewH; ++y)
            for (int x = 0; x < viewW; ++x)
                if (shown.getPixelAt (x, y) != previous.getPixelAt (x, y) && ! changed.containsPoint ({ x, y }) && outside++ == 0)
                    firstX = x, firstY = y;
        // No pixel that changed since the last frame may lie outside the reported area.
        ASSERT_EQ (outside, 0) << "first at " << firstX << "," << firstY;
        previous = shown;
    }
    EXPECT_EQ (partial, 10);
}

// While the range glides the grid goes straight over the cached panel; once it settles the grid
// layer is rendered for the final range. Every frame looks as if drawn directly.
TEST_P (SpectrumPainterTest, GlidingAndSettledFramesMatchDirectDrawing)
{
    for (int j = 1; j < 4096; ++j)
        levels[(size_t) j] = -45.0f - 8.0f * std::sin ((float) j * 0.013f);
    frame.hoverX = 300.0f;
    // The layers are first built for the full range.
    render(); // the layers for the full range
    for (int step = 0; step < 8; ++step)
    {
        if (step < 6) // glide, then two frames at rest
        {
            // Steps 0–5 glide: fMin is multiplied by 1.25 per step (20 → about 61 Hz), fMax by 0.8
            // (20000 → about 6554 Hz), and the bottom rises 3 dB per step (-84 → -69). Steps 6 and
            // 7 keep the last range, at rest.
            frame.fMin = 20.0f * std::pow (1.25f, (float) step);
            frame.fMax = 20000.0f * std::pow (0.8f, (float) step);
            frame.displayBottom = -84.0f + 3.0f * (float) step;
        }
        SCOPED_TRACE (step);
        const auto shown = render();
        // Each shown frame is compared with a fresh painter's direct drawing at every second
        // pixel, within 3.
        const auto img = renderDirect();
        int worst = 0, worstX = 0, worstY = 0;
        for (int y = 0; y < viewH; y += 2)
            for (int x = 0; x < viewW; x += 2)
                if (const int d = distance (shown.getPixelAt (x, y), img.getPixelAt (x, y)); d > worst)
                    worst = d, worstX = x, worstY = y;
        EXPECT_LE (worst, 3) << "at " << worstX << "," << worstY;
    }
}

// Theme indices 0 and 5 are the two palettes that each painter test runs under.
INSTANTIATE_TEST_SUITE_P (Themes, SpectrumPainterTest, ::testing::Values (0, 5),
                          [] (const auto& info) { return info.param == 0 ? std::string ("ModernRGB") : std::string ("Light"); });
} // namespace

namespace
{
// Grid labels never overlap the piano toggle or one another and stay inside the card's content width.
struct LabelCase
{
    // One view size and plot range, and whether the piano toggle is shown, for the label layout
    // check.
    const char* name;
    int width, height;
    float fMin, fMax, bottomDb;
    bool toggle;
};

class SpectrumGridLabels : public ::testing::TestWithParam<LabelCase>
{
};

TEST_P (SpectrumGridLabels, ClearOfTheToggleEachOtherAndTheEdges)
{
    const auto& c = GetParam();
    // The plot mapping is built from the grid's own plot area for this size.
    const auto a = SpectrumGrid::plotArea (c.width, c.height);
    const SpectrumPlotMapping plot { a.getX(), a.getY(), a.getWidth(), a.getHeight(), c.fMin, c.fMax, c.bottomDb };
    const auto labels = SpectrumGrid::labels (plot, c.width, c.height, c.toggle);
    const auto toggle = SpectrumGrid::pianoToggleArea (c.height);
    // The font the labels are measured against; a box narrower than its text would cut it off.
    const auto font = viewFont (12.5f);
    ASSERT_GE (labels.size(), 4u);
    for (size_t i = 0; i < labels.size(); ++i)
    {
        const auto& l = labels[i];
        SCOPED_TRACE (l.text.toStdString());
        // Each label stays 8 pixels in from both sides of the view, with 0.01 slack for float
        // rounding.
        EXPECT_GE (l.box.getX(), 8.0f - 0.01f);
        EXPECT_LE (l.box.getRight(), (float) c.width - 8.0f + 0.01f) << "cut at the right edge";
        EXPECT_GE (l.box.getWidth() + 0.01f, font.getStringWidthFloat (l.text)) << "the text fits its box";
        EXPECT_FALSE (c.toggle && l.box.intersects (toggle)) << "over the piano toggle";
        // Each label is checked against those before it, so every pair is tested once.
        for (size_t k = 0; k < i; ++k)
            EXPECT_FALSE (l.box.intersects (labels[k].box)) << "over " << labels[k].text;
    }
    auto has = [&] (const char* text)
    { return std::any_of (labels.begin(), labels.end(), [&] (const auto& l) { return l.text == text; }); };
    EXPECT_TRUE (has ("0"));
    // The end-frequency labels are required only at widths of 455 and above; below that the test
    // doesn't ask for them.
    if (c.fMax >= 19999.0f && c.width >= 455)
    {
        EXPECT_TRUE (has ("20k")) << "the top frequency is kept, moved inside";
    }
    if (c.fMin <= 20.0f && c.width >= 455)
    {
        EXPECT_TRUE (has ("20"));
    }
    // With no toggle in the corner, and at heights of 300 or more, the floor's label must appear:
    // the bottom as a whole number, such as -84.
    if (! c.toggle && c.height >= 300)
    {
        EXPECT_TRUE (has (juce::String ((int) c.bottomDb).toRawUTF8())) << "the floor's label with no toggle";
    }
}

// Widths run from 300 to 2910 pixels, over full, low and high ranges and several floors.
INSTANTIATE_TEST_SUITE_P (
    Sizes, SpectrumGridLabels,
    ::testing::Values (LabelCase { "w910", 910, 329, 20.0f, 20000.0f, -84.0f, true },
                       LabelCase { "w910NoToggle", 910, 329, 20.0f, 20000.0f, -84.0f, false },
                       LabelCase { "w640", 640, 300, 20.0f, 20000.0f, -84.0f, true },
                       LabelCase { "w455Range120", 455, 329, 20.0f, 20000.0f, -114.0f, true },
                       LabelCase { "w2910", 2910, 1542, 20.0f, 20000.0f, -84.0f, true },
                       LabelCase { "w300Small", 300, 140, 20.0f, 20000.0f, -84.0f, true },
                       LabelCase { "w910Low", 910, 329, 20.0f, 250.0f, -84.0f, true },
                       LabelCase { "w455Low", 455, 200, 20.0f, 250.0f, -84.0f, true },
                       LabelCase { "w910High", 910, 329, 2000.0f, 20000.0f, -54.0f, true },
                       LabelCase { "w340Dense", 340, 329, 40.0f, 1500.0f, -84.0f, false }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
