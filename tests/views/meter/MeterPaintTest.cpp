/*
 * Renders MeterComponent into an ARGB image and checks single pixels against theme colours, ramp
 * colours, or the card colour read from the same image. Most tests write meter fields directly and
 * skip measurement; one measures a tone through MeterBench first. Pixel positions follow the
 * default 264 × 588 layout: bar area from y 199 at 0 dB down 191 px to -60 dB, so a level L tops
 * at 199 + 191·(-L)/60. Parameterised suites cover the K-scale zero line and which sections appear
 * at each height.
 */
#include "MeterTestSupport.h"

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/meter/MeterLayout.h"

namespace
{
::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    // Compares only red, green and blue, ignores alpha, and fails when the largest channel
    // difference exceeds the tolerance.
    const int d = std::max ({ std::abs ((int) actual.getRed() - (int) expected.getRed()),
                              std::abs ((int) actual.getGreen() - (int) expected.getGreen()),
                              std::abs ((int) actual.getBlue() - (int) expected.getBlue()) });
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true) << " (off by " << d << ")";
}

// Plain bool form, for use inside EXPECT_EQ and EXPECT_FALSE.
bool similar (juce::Colour a, juce::Colour b, int tolerance = 3) { return (bool) near (a, b, tolerance); }

// Empty bar tracks are drawn as the background brightened by 0.04, and loudness row tracks by
// 0.05.
juce::Colour track() { return CurrentTheme::background.brighter (0.04f); }
juce::Colour rowTrack() { return CurrentTheme::background.brighter (0.05f); }
} // namespace

class MeterPaint : public ::testing::Test
{
protected:
    // CurrentTheme is global and some tests change flat or apply a palette, so it is reset after
    // each test.
    void TearDown() override { CurrentTheme::reset(); }

    // The image starts cleared, so any pixel the meter does not paint stays transparent.
    juce::Image render (int w = 264, int h = 588)
    {
        meter.setSize (w, h);
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        meter.paintEntireComponent (g, false);
        return image;
    }

    // The card's colour in a row, read left of the bars, where only the card is drawn.
    static juce::Colour cardAt (const juce::Image& img, int y) { return img.getPixelAt (41, y); }

    // Declared before meter, which is built from it, because members initialise in declaration
    // order.
    OrvantAudioProcessor processor;
    MeterComponent meter { processor };
};

TEST_F (MeterPaint, InitialStateShowsEmptyStereoBars)
{
    const auto img = render();
    // Inside each of the five bars: the track; in the gaps and beside them: the card.
    for (int x : { 66, 104, 141, 184, 209 })
        EXPECT_TRUE (near (img.getPixelAt (x, 300), track())) << "bar at x " << x;
    for (int x : { 46, 87, 120, 166, 196, 226 })
        EXPECT_TRUE (near (img.getPixelAt (x, 300), cardAt (img, 300))) << "gap at x " << x;
}

TEST_F (MeterPaint, MainBarFillHeightAndFixedGradient)
{
    // With the formula above, -6 tops at 218.1 and -30 at 294.5, so rows 216 and 293 are still
    // track.
    meter.rmsDb[0] = -6.0f;   // fill top 218.1
    meter.rmsDb[1] = -30.0f;  // fill top 294.5
    const auto img = render();

    EXPECT_TRUE (near (img.getPixelAt (75, 216), track()));
    // The gradient is fixed to the row, not the level: its position is the height above the
    // bottom, so row 237 is (390 - 237)/191 = 0.80, row 285 is 0.55 and row 342 is 0.25 in either
    // bar.
    EXPECT_TRUE (near (img.getPixelAt (75, 237), classicRampColour (0.8f, 1.0f)));
    EXPECT_TRUE (near (img.getPixelAt (75, 285), classicRampColour (0.55f, 1.0f)));
    EXPECT_TRUE (near (img.getPixelAt (75, 342), classicRampColour (0.25f, 1.0f)));

    EXPECT_TRUE (near (img.getPixelAt (150, 293), track()));
    EXPECT_TRUE (near (img.getPixelAt (150, 342), classicRampColour (0.25f, 1.0f))) << "a low level shows the bottom colours";

    // Gloss: lighter at the bar's left edge than right of the gloss band.
    EXPECT_GT (img.getPixelAt (52, 342).getBrightness(), img.getPixelAt (75, 342).getBrightness());
}

TEST_F (MeterPaint, FillFromAMeasuredTone)
{
    // Uses the bench's own meter, not the fixture's.
    MeterBench b;
    b.fill (tone (1.0f, 1.0f));
    b.frames (1);
    b.meter.setSize (264, 588);
    juce::Image img (juce::Image::ARGB, 264, 588, true);
    {
        juce::Graphics g (img);
        b.meter.paintEntireComponent (g, false);
    }
    // -3.01 dB RMS: fill top at 199 + 191 x 3.01 / 60 = 208.6.
    EXPECT_TRUE (near (img.getPixelAt (75, 206), track()));
    // Tolerance 20 allows for the gloss and gradient while still proving the row is filled.
    EXPECT_FALSE (similar (img.getPixelAt (75, 211), track(), 20));
    // Peak marker near 0 dBFS in the warning colour while the lamp is lit; lamp lit.
    EXPECT_TRUE (near (img.getPixelAt (75, 199), CurrentTheme::warning));
    EXPECT_TRUE (near (img.getPixelAt (67, 139), CurrentTheme::warning));
}

TEST_F (MeterPaint, SecondaryBarsAndMarkers)
{
    // The mean RMS fills the third bar in accent at alpha 153 over the track. The hold and peak
    // markers at -6 dB sit on row 218.
    meter.meanRmsDb = -12.0f;
    meter.meanRmsHoldDb = -6.0f;
    meter.fallingPeakDb[0] = -6.0f;
    const auto img = render();
    EXPECT_TRUE (near (img.getPixelAt (104, 300), track().overlaidWith (CurrentTheme::accent.withAlpha ((juce::uint8) 153))));
    EXPECT_TRUE (near (img.getPixelAt (104, 218), CurrentTheme::accent)) << "RMS hold marker";
    EXPECT_TRUE (near (img.getPixelAt (75, 218), CurrentTheme::text)) << "peak marker of an unclipped bar";
}

TEST_F (MeterPaint, ClipLamps)
{
    // A partly decayed lamp (0.3) still shows the full warning colour at its centre, while the
    // right lamp at 0 shows only its outline.
    meter.clipLevel[0] = 0.3f;
    const auto img = render();
    EXPECT_TRUE (near (img.getPixelAt (67, 139), CurrentTheme::warning)) << "lit lamp";
    EXPECT_TRUE (near (img.getPixelAt (141, 139), cardAt (img, 139))) << "unlit lamp is an outline";
    EXPECT_FALSE (similar (img.getPixelAt (141, 134), cardAt (img, 134), 2)) << "outline top edge";
}

class MeterKScale : public MeterPaint, public ::testing::WithParamInterface<int> {};

TEST_P (MeterKScale, ZeroKLine)
{
    // The first render at offset 0 is the baseline, and the zero-K line must equal that pixel
    // blended with accent at alpha 178. For K-20 the row is 199 + 191 × 20/60 ≈ 263, the row that
    // is checked empty when no K scale is set.
    const int scale = GetParam();
    const auto normal = render();
    static const float offsets[] = { 0.0f, 20.0f, 14.0f, 12.0f };
    meter.kOffset = offsets[scale];
    const auto img = render();

    const auto bars = MeterLayout::compute (264.0f, 588.0f).barArea;
    const int row = juce::roundToInt (meterLevelToY (bars, -meter.kOffset));
    const auto line = CurrentTheme::accent.withAlpha ((juce::uint8) 178);
    EXPECT_TRUE (near (img.getPixelAt (44, row), normal.getPixelAt (44, row).overlaidWith (line)))
        << "row " << row;
    // Three rows off the line, nothing changes.
    EXPECT_TRUE (near (img.getPixelAt (44, row + 3), normal.getPixelAt (44, row + 3)));
}

INSTANTIATE_TEST_SUITE_P (Scales, MeterKScale, ::testing::Values (1, 2, 3),
                          [] (const auto& info) { return "K" + std::to_string (info.param == 1 ? 20 : info.param == 2 ? 14 : 12); });

TEST_F (MeterPaint, NormalScaleDrawsNoZeroKLine)
{
    const auto img = render();
    EXPECT_TRUE (near (img.getPixelAt (44, 263), cardAt (img, 263)));
    EXPECT_TRUE (near (img.getPixelAt (44, 218), CurrentTheme::raised)) << "-6 dB scale line";
}

TEST_F (MeterPaint, LoudnessRowsAndTargetMarker)
{
    setPlain (processor, ParamIds::loudTarget, 8.0f); // EBU R128, -23
    meter.momentaryLufs = -18.0f;   // over
    meter.shortTermLufs = -100.0f;  // nothing
    meter.integratedLufs = -30.0f;  // under
    const auto img = render();

    // Rows M, S, I at 427, 450, 473; bars from x 60, 116 wide, 13 high from row y + 5.
    EXPECT_TRUE (near (img.getPixelAt (65, 438), CurrentTheme::warning)) << "M over target";
    EXPECT_TRUE (near (img.getPixelAt (115, 438), CurrentTheme::warning));
    EXPECT_TRUE (near (img.getPixelAt (125, 438), rowTrack()));
    EXPECT_TRUE (near (img.getPixelAt (65, 461), rowTrack())) << "S has no value";
    EXPECT_TRUE (near (img.getPixelAt (65, 484), classicRampColour (6.0f / 36.0f, 1.0f))) << "I under target";
    EXPECT_TRUE (near (img.getPixelAt (85, 484), rowTrack()));

    // Marker at 60 + 116 x 13/36 = 101.9 on every row.
    const auto marker = CurrentTheme::text.withAlpha ((juce::uint8) 230);
    EXPECT_TRUE (near (img.getPixelAt (101, 461), rowTrack().overlaidWith (marker)));
    EXPECT_TRUE (near (img.getPixelAt (101, 484), rowTrack().overlaidWith (marker)));
}

TEST_F (MeterPaint, LoudnessTargetOffDrawsNoMarker)
{
    // With no target, -6 LUFS fills to about x 157 in the ramp colour at 30/36.
    meter.momentaryLufs = -6.0f;
    const auto img = render();
    EXPECT_TRUE (near (img.getPixelAt (101, 461), rowTrack()));
    EXPECT_TRUE (near (img.getPixelAt (101, 484), rowTrack()));
    EXPECT_TRUE (near (img.getPixelAt (140, 438), classicRampColour (30.0f / 36.0f, 1.0f))) << "never warning with no target";
}

// Static colour replaces the gradient in the main bars and the loudness rows, but not in the
// accent-coloured secondary bars.
TEST_F (MeterPaint, StaticColourUsesTheFlatColour)
{
    meter.coloured = false;
    meter.rmsDb[0] = -30.0f;
    meter.integratedLufs = -18.0f;
    meter.meanRmsDb = -12.0f;
    CurrentTheme::flat = juce::Colour (0xffd0a020);
    const auto img = render();
    EXPECT_TRUE (near (img.getPixelAt (75, 342), track().overlaidWith (CurrentTheme::flat.withAlpha ((juce::uint8) 242))));
    EXPECT_TRUE (near (img.getPixelAt (65, 484), CurrentTheme::flat));
    EXPECT_TRUE (near (img.getPixelAt (104, 300), track().overlaidWith (CurrentTheme::accent.withAlpha ((juce::uint8) 153))))
        << "secondary bars unchanged";
}

TEST_F (MeterPaint, MonoModeDrawsOneCentredBar)
{
    // update() is needed here because numChannels is set from the parameter only there.
    setPlain (processor, ParamIds::channelMode, 2.0f);
    meter.update();
    ASSERT_EQ (meter.numChannels, 1);
    meter.rmsDb[0] = -30.0f;
    const auto img = render();

    // One bar 34 wide at x 118.
    EXPECT_TRUE (near (img.getPixelAt (120, 250), track()));
    EXPECT_TRUE (near (img.getPixelAt (150, 250), track()));
    EXPECT_TRUE (near (img.getPixelAt (145, 342), classicRampColour (0.25f, 1.0f)));
    for (int x : { 66, 104, 114, 156, 184, 209 })
        EXPECT_TRUE (near (img.getPixelAt (x, 250), cardAt (img, 250))) << "no bar at x " << x;

    // One VU needle in the text colour: straight up at -8.5 VU.
    meter.slowRmsDb[0] = meter.vuReference - 8.5f;
    const auto dial = render();
    // Tolerance 8 and the 0.9 blend allow for the anti-aliased edge of the thin needle.
    EXPECT_TRUE (near (dial.getPixelAt (132, 80), cardAt (dial, 80).interpolatedWith (CurrentTheme::text, 0.9f), 8));
}

TEST_F (MeterPaint, StereoNeedlesUseTheAccents)
{
    meter.slowRmsDb[0] = meter.vuReference - 8.5f; // straight up
    meter.slowRmsDb[1] = -60.0f;                   // resting left
    const auto img = render();
    EXPECT_TRUE (near (img.getPixelAt (132, 80), cardAt (img, 80).interpolatedWith (CurrentTheme::accent, 0.9f), 8));
    EXPECT_TRUE (near (img.getPixelAt (132, 120), CurrentTheme::text)) << "pivot dot";
}

struct SectionCase
{
    // Height to render, and whether the VU dial and the loudness panel should be drawn.
    int height;
    bool dial, panel;
};

inline std::ostream& operator<< (std::ostream& os, const SectionCase& c)
{
    return os << "height " << c.height;
}

class MeterSections : public MeterPaint, public ::testing::WithParamInterface<SectionCase> {};

// The dial appears from 458 px and the loudness panel from 518 px, and targetBox is shown only
// with the panel.
TEST_P (MeterSections, DialAndPanelByHeight)
{
    const auto c = GetParam();
    const auto img = render (264, c.height);
    EXPECT_EQ (similar (img.getPixelAt (132, 120), CurrentTheme::text), c.dial) << "pivot dot";
    if (c.height >= 458)
    {
        // The loudness panel's top line: row 340 at 518 px, none above it otherwise.
        const int top = 30 + (c.height - 38) - 170;
        EXPECT_EQ (similar (img.getPixelAt (45, top), CurrentTheme::track), c.panel) << "panel top at " << top;
    }
    EXPECT_EQ (meter.targetBox.isVisible(), c.panel);
}

INSTANTIATE_TEST_SUITE_P (Heights, MeterSections,
                          ::testing::Values (SectionCase { 457, false, false }, SectionCase { 458, true, false },
                                             SectionCase { 518, true, true }, SectionCase { 588, true, true }),
                          [] (const auto& info) { return "h" + std::to_string (info.param.height); });

TEST_F (MeterPaint, CompactStrip)
{
    meter.rmsDb[0] = -30.0f;
    // A 31 px bar area gives -30 dB its midpoint, 95 + 15.5 = 110.5.
    const auto img = render (272, 154);
    // Bars 34.34 wide from x 51.7, area 95..126: level -30 fills from 110.5 down.
    EXPECT_TRUE (near (img.getPixelAt (75, 100), track()));
    EXPECT_FALSE (similar (img.getPixelAt (75, 120), track(), 20));
    EXPECT_TRUE (near (img.getPixelAt (70, 30), cardAt (img, 30).overlaidWith (CurrentTheme::track.withAlpha ((juce::uint8) 115))))
        << "no dial: the lamp row starts the content";
    EXPECT_FALSE (meter.targetBox.isVisible());
}

TEST_F (MeterPaint, FocusBadgeOnlyWhenFocused)
{
    // Counts accent-like pixels (tolerance 40) in the header strip where the focus badge would be
    // drawn.
    const auto countAccent = [] (const juce::Image& img)
    {
        int n = 0;
        for (int y = 8; y < 24; ++y)
            for (int x = 64; x < 110; ++x)
                n += similar (img.getPixelAt (x, y), CurrentTheme::accent, 40) ? 1 : 0;
        return n;
    };
    EXPECT_EQ (countAccent (render()), 0);
    meter.focusBand = 1;
    EXPECT_GT (countAccent (render()), 5) << "LOW in the accent colour";
}

TEST_F (MeterPaint, ThemeChangeRedrawsTheStaticLayer)
{
    const auto before = render();
    // The new palette changes the background and with it the track, so a cached layer that was not
    // redrawn would keep the old colour.
    CurrentTheme::apply (getThemePalette (5)); // "Light"
    const auto after = render();
    EXPECT_TRUE (near (after.getPixelAt (66, 300), track()));
    EXPECT_FALSE (similar (before.getPixelAt (66, 300), after.getPixelAt (66, 300), 20));
}
