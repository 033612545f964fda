/*
 * Tests the spectrum view's painting at 910 by 329, driven through the fixture's feed(), which
 * processes one block and updates the view once per frame. The tests cover a resize made with no
 * update since, the piano toggle and strip, a band bar's height, how the spectrogram writes,
 * freezes and resizes its image, and a view only one content pixel high. A parameterised test
 * repaints frame after frame and requires every changed pixel to lie inside the view's last
 * repaint area, and repainting only that area over the previous frame to give the full paint.
 */
#include <gtest/gtest.h>

#include "SpectrumTestSupport.h"
#include "tools/orvanta-render/SyntheticMouse.h"
#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"

// The view's paint and spectrogram branch at the reference size, driven through update().
namespace
{
class SpectrumViewPaintTest : public SpectrumViewTest
{
protected:
    void SetUp() override
    {
        SpectrumViewTest::SetUp();
        view.setSize (910, 329);
    }
    // The theme is reset after each test so its state does not carry into the next.
    void TearDown() override { CurrentTheme::reset(); }

    // Paints the whole view into a transparent image of the reference size set in SetUp.
    juce::Image paint()
    {
        juce::Image img (juce::Image::ARGB, 910, 329, true);
        juce::Graphics g (img);
        view.paintEntireComponent (g, false);
        return img;
    }
};

// A resize with no update since leaves readings built for the old size: the paint draws what a view
// that was that size all along draws from the same analysis.
TEST_F (SpectrumViewPaintTest, AResizeBeforeTheNextUpdateDrawsTheNewSize)
{
    setPlain (processor, ParamIds::specHistory, 1.0f);
    // A second view on the same processor, 700 by 300 from the start; feed updates it after each
    // frame, so both views analyse the same blocks.
    SpectrumComponent sized (processor);
    sized.setSize (700, 300);
    feed (sum (sine (1000.0, 0.25f, 0.25f), pink (-24.0f, 3)), settleFrames, &sized);
    // Painting once at 910 by 329 leaves the view's last readings built for that size before the
    // resize.
    paint();
    // No update runs between this resize and the paint, so the paint itself must handle the new
    // size.
    view.setSize (700, 300);
    auto paintOf = [] (SpectrumComponent& v)
    {
        juce::Image img (juce::Image::ARGB, 700, 300, true);
        juce::Graphics g (img);
        v.paintEntireComponent (g, false);
        return img;
    };
    // Both paints are compared pixel by pixel; any difference counts.
    const auto resized = paintOf (view), expected = paintOf (sized);
    int wrong = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 700; ++x)
            wrong += resized.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (wrong, 0);
}

TEST_F (SpectrumViewPaintTest, PianoToggleOnlyInSpectrumModeOutsideCompact)
{
    feed (silence(), 2);
    paint();
    // Outside compact, in spectrum mode, the toggle sits at the bottom left: x 8, y 307, 26 by 15.
    EXPECT_EQ (view.getPianoToggleBounds(), juce::Rectangle<float> (8.0f, 307.0f, 26.0f, 15.0f));

    view.compact = true;
    paint();
    EXPECT_TRUE (view.getPianoToggleBounds().isEmpty());

    view.compact = false;
    view.viewMode = 2;
    // One frame is fed so the view updates in the spectrogram mode before painting.
    feed (silence(), 1);
    paint();
    EXPECT_TRUE (view.getPianoToggleBounds().isEmpty());
}

TEST_F (SpectrumViewPaintTest, PianoStripFollowsTheParameterAndCompact)
{
    setPlain (processor, ParamIds::specPiano, 1.0f);
    feed (silence(), 2);
    EXPECT_TRUE (view.isPianoShown());
    // A white-key pixel of the strip (inside A4, below the black keys).
    auto strip = [] (const juce::Image& img) { return img.getPixelAt (426, 300); };
    const auto shown = strip (paint());
    // A white key reads brighter than 0.6; after compact hides the strip, the same pixel reads
    // darker than 0.3.
    EXPECT_GT (shown.getBrightness(), 0.6f);

    view.compact = true;
    // isPianoShown only turns false after the update that follows the change to compact.
    feed (silence(), 1);
    EXPECT_FALSE (view.isPianoShown());
    EXPECT_LT (strip (paint()).getBrightness(), 0.3f);
}

TEST_F (SpectrumViewPaintTest, BarOfABinCentredToneReachesTheZeroDbLine)
{
    setPlain (processor, ParamIds::specBands, 32.0f);
    // With zero tilt, a full-scale tone's bar is not shifted away from 0 dB.
    setPlain (processor, ParamIds::tilt, 0.0f);
    feed (sine (centredHz, 1.0f, 1.0f), settleFrames);
    const auto img = paint();

    // The mapping of the content area, which starts at 42, 26 and measures 860 by 280; it locates
    // the band and the 0 dB line.
    const SpectrumPlotMapping plot { 42, 26, 860, 280, view.getMinFrequency(), view.getMaxFrequency(), view.getDisplayBottom() };
    const int band = (int) (32.0f * plot.frequencyPosition ((float) centredHz));
    // The centre of the band: 42 + 860 × (band + 0.5) / 32.
    const int x = juce::roundToInt (42.0f + 860.0f * ((float) band + 0.5f) / 32.0f);
    const int zeroLine = juce::roundToInt (plot.dbToY (0.0f));
    const auto bar = accentRampColour (((float) band + 0.5f) / 32.0f, 1.0f);
    auto dist = [] (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()) });
    };
    // Two pixels below the 0 dB line the bar's colour holds within 40 per channel, and three above
    // it differs by more than 60, so the bar's top lies between.
    EXPECT_LT (dist (img.getPixelAt (x, zeroLine + 2), bar), 40);
    EXPECT_GT (dist (img.getPixelAt (x, zeroLine - 3), bar), 60);
}

TEST_F (SpectrumViewPaintTest, SpectrogramWritesOneColumnPerUnfrozenUpdate)
{
    view.viewMode = 2;
    feed (sine (centredHz, 0.5f, 0.5f), 5);
    const auto& sg = view.getSpectrogram();
    // The image is 16 pixels narrower than the view, 894 for 910, and as high as the content area;
    // each of the 5 updates wrote one column.
    EXPECT_EQ (sg.imageWidth, 894);
    EXPECT_EQ (sg.imageHeight, 280);
    EXPECT_EQ (sg.writeColumn, 5);

    // While frozen, the write column stays at 5, and a sample of the image (every third row of the
    // first 10 columns) stays unchanged.
    setPlain (processor, ParamIds::sgFreeze, 1.0f);
    const auto before = sg.spectrogramImage.createCopy();
    feed (sine (3000.0, 0.9f, 0.9f), 4);
    EXPECT_EQ (sg.writeColumn, 5);
    for (int y = 0; y < 280; y += 3)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ (before.getPixelAt (x, y), sg.spectrogramImage.getPixelAt (x, y));

    // Resizing while frozen keeps the old image; unfrozen, the next update clears it to the new size.
    view.setSize (700, 329);
    // The frozen update after the resize keeps the old width. The first unfrozen update remakes
    // the image at 700 − 16 = 684 and writes one column, so writeColumn reads 1.
    feed (silence(), 1);
    EXPECT_EQ (sg.imageWidth, 894);
    setPlain (processor, ParamIds::sgFreeze, 0.0f);
    feed (silence(), 1);
    EXPECT_EQ (sg.imageWidth, 684);
    EXPECT_EQ (sg.writeColumn, 1);
}

TEST_F (SpectrumViewPaintTest, ViewOneContentPixelHighStaysFinite)
{
    view.viewMode = 2;
    view.setSize (40, 50); // content area 24 x 1
    feed (sine (centredHz, 0.5f, 0.5f), 3);
    // Three updates each write a column into an image only one row high.
    EXPECT_EQ (view.getSpectrogram().imageHeight, 1);
    EXPECT_EQ (view.getSpectrogram().writeColumn, 3);
    view.viewMode = 1;
    // The last paint carries no expectation: the test requires only that it completes in the line
    // view at this size.
    feed (sine (centredHz, 0.5f, 0.5f), 2);
    juce::Image img (juce::Image::ARGB, 40, 50, true);
    juce::Graphics g (img);
    view.paintEntireComponent (g, false);
}
} // namespace

namespace
{
// Frames where only the curve and the history moved repaint the strips they moved in: every pixel that
// differs from the last painted frame must lie in what the update asked to repaint.
struct MovingLines
{
    // One case: history and compact settings, tilt, whether the mouse hovers near the tone, the
    // piano strip, and the view mode, 1 unless set.
    const char* name;
    bool history, compact;
    float tilt;
    bool hover = false, piano = false;
    int viewMode = 1; // 2: the spectrogram, which repaints only its scrolling image
};

class SpectrumPartialRepaintTest : public SpectrumViewTest, public ::testing::WithParamInterface<MovingLines>
{
protected:
    juce::Image paint()
    {
        // An RGB image has no alpha, so comparisons see only the colours drawn.
        juce::Image img (juce::Image::RGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (img);
        view.paintEntireComponent (g, false);
        return img;
    }
};

TEST_P (SpectrumPartialRepaintTest, EveryChangedPixelIsInsideTheRepaintedArea)
{
    view.viewMode = GetParam().viewMode;
    view.compact = GetParam().compact;
    view.setSize (700, 260);
    setPlain (processor, ParamIds::specHistory, GetParam().history ? 1.0f : 0.0f);
    setPlain (processor, ParamIds::tilt, GetParam().tilt);
    setPlain (processor, ParamIds::specPiano, GetParam().piano ? 1.0f : 0.0f);
    if (GetParam().hover)
        view.mouseMove (syntheticMouseEvent (view, { 448.0f, 120.0f })); // near the tone: the readout's level moves
    // A tone that comes and goes over noise: the peak rises and falls, the noise wobbles everywhere.
    auto tone = sine (1500.0, 0.3f, 0.3f);
    auto noise = pink (-30.0f, 4);
    const Generator signal = [=] (float* l, float* r, int n, long long start)
    {
        noise (l, r, n, start);
        // The tone sounds for 9600 samples, 12 frames of 800, then stops for 9600, so the peak
        // rises and falls across the 40 frames checked.
        if ((start / 9600) % 2 == 0)
        {
            std::vector<float> tl ((size_t) n), tr ((size_t) n);
            tone (tl.data(), tr.data(), n, start);
            for (int i = 0; i < n; ++i)
                l[i] += tl[(size_t) i], r[i] += tr[(size_t) i];
        }
    };
    // Forty frames first, so that the first frame compared starts from settled glides.
    feed (signal, 40); // glides settled
    auto before = paint();
    int partial = 0;
    for (int frame = 0; frame < 40; ++frame)
    {
        feed (signal, 1);
        const auto after = paint();
        // A frame counts as partial when its repaint area does not cover the whole view.
        const auto& area = view.getLastRepaintArea();
        if (! area.containsRectangle (view.getLocalBounds()))
            ++partial;
        int outside = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                if (after.getPixelAt (x, y) != before.getPixelAt (x, y) && ! area.containsPoint ({ x, y }))
                    if (outside++ == 0)
                        firstX = x, firstY = y;
        ASSERT_EQ (outside, 0) << "frame " << frame << ", first at " << firstX << "," << firstY;

        // What the window shows: the last frame with only the repainted area cleared and painted again.
        auto shown = before.createCopy();
        {
            juce::Graphics g (shown);
            g.reduceClipRegion (area);
            g.fillAll (juce::Colours::black);
            view.paintEntireComponent (g, false);
        }
        int wrong = 0;
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
                if (shown.getPixelAt (x, y) != after.getPixelAt (x, y) && wrong++ == 0)
                    firstX = x, firstY = y;
        ASSERT_EQ (wrong, 0) << "frame " << frame << ": painted through the repainted area, first wrong at " << firstX
                             << "," << firstY;
        // The next frame's changes are measured against this frame's full paint.
        before = after;
    }
    // More than 20 of the 40 frames must repaint less than the whole view.
    EXPECT_GT (partial, 20); // the lines' strips, not the whole view, on most frames
}

// The spectrogram cases use view mode 2, where only the scrolling image repaints; the hover case
// also shows the piano strip.
INSTANTIATE_TEST_SUITE_P (Lines, SpectrumPartialRepaintTest,
                          ::testing::Values (MovingLines { "CurveAndHistory", true, false, 0.0f },
                                             MovingLines { "CurveOnly", false, false, 0.0f },
                                             MovingLines { "TiltedCompact", true, true, 4.5f },
                                             MovingLines { "HoverReadoutAndPiano", true, false, 0.0f, true, true },
                                             MovingLines { "SpectrogramScrolls", false, false, 2.0f, false, false, 2 },
                                             MovingLines { "SpectrogramCompact", false, true, 0.0f, false, false, 2 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
