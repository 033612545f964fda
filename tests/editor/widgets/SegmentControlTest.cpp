/*
 * Tests SegmentControl's hit rule, its click handling and its painting. A parameterised suite runs
 * a table of x positions on a 230 px, five-segment control through two paths: the static segmentAt
 * rule and a real mouseDown at the same x. Both paths must give the same index. Edge tests cover
 * zero widths, an empty segment list and a click with no onChange. The paint test sets a theme,
 * draws on a canvas and samples pixels to show that the pill follows position while the label
 * highlight follows selectedIndex.
 */
#include <gtest/gtest.h>

#include "editor/EditorPixelSupport.h"
#include "editor/widgets/SegmentControl.h"
#include "views/style/Legibility.h"
#include "tools/orvanta-render/SyntheticMouse.h"

using namespace editortest;

namespace
{
// One table row: a click's x in control coordinates and the segment index that the rule must
// return for it.
struct HitCase
{
    float x;
    int expected;
};

std::string hitName (const ::testing::TestParamInfo<HitCase>& info)
{
    auto s = juce::String (info.param.x, 2).replace ("-", "minus").replace (".", "p");
    return ("x" + s).toStdString();
}
} // namespace

// Width 230, five segments of 46 px: truncation toward zero, then clamped to 0..4.
class SegmentHit : public ::testing::TestWithParam<HitCase>
{
};

// Each row is checked through the pure rule and again through mouseDown, which must report the
// same index via onChange. The click itself must leave selectedIndex and targetIndex at their
// starting 0, so moving the selection belongs to whoever handles onChange.
TEST_P (SegmentHit, PureRuleAndClick)
{
    const auto& c = GetParam();
    EXPECT_EQ (SegmentControl::segmentAt (c.x, 230.0f, 5), c.expected);

    SegmentControl control;
    control.segments = { "ST", "MID", "SIDE", "L", "R" };
    control.setSize (230, 22);
    int reported = -1;
    control.onChange = [&] (int i) { reported = i; };
    // y 11 is the vertical middle of the 22 px height, so only x decides the segment.
    control.mouseDown (syntheticMouseEvent (control, { c.x, 11.0f }));
    EXPECT_EQ (reported, c.expected);
    EXPECT_EQ (control.selectedIndex, 0) << "a click changes none of the control's own members";
    EXPECT_EQ (control.targetIndex, 0);
}

// Boundaries follow from 46 px segments. 45.99 / 46 = 0.9998 truncates to 0, 46 / 46 gives 1 and
// 138 / 46 gives 3. 230 and beyond compute 5 or more and clamp to 4. -45 / 46 = -0.98 truncates to
// 0, and -1000 gives -21, which clamps to 0.
INSTANTIATE_TEST_SUITE_P (Width230, SegmentHit,
                          ::testing::Values (HitCase { -1000.0f, 0 }, HitCase { -45.0f, 0 }, HitCase { -0.5f, 0 },
                                             HitCase { 0.0f, 0 }, HitCase { 45.99f, 0 }, HitCase { 46.0f, 1 },
                                             HitCase { 91.9f, 1 }, HitCase { 92.0f, 2 }, HitCase { 115.0f, 2 },
                                             HitCase { 137.9f, 2 }, HitCase { 138.0f, 3 }, HitCase { 184.0f, 4 },
                                             HitCase { 229.9f, 4 }, HitCase { 230.0f, 4 }, HitCase { 231.0f, 4 },
                                             HitCase { 1.0e9f, 4 }),
                          hitName);

// A zero width makes the division produce +inf, NaN or -inf, as the line comments mark. Each must
// still map into 0..4, with NaN going to 0. The last line shows that a single segment yields 0 for
// an x inside it.
TEST (SegmentControlEdges, DegenerateSizesNeverLeaveTheRange)
{
    EXPECT_EQ (SegmentControl::segmentAt (10.0f, 0.0f, 5), 4);  // +inf
    EXPECT_EQ (SegmentControl::segmentAt (0.0f, 0.0f, 5), 0);   // NaN
    EXPECT_EQ (SegmentControl::segmentAt (-3.0f, 0.0f, 5), 0);  // -inf
    EXPECT_EQ (SegmentControl::segmentAt (100.0f, 230.0f, 1), 0);
}

// With no segments, a click must not call onChange. Every sampled pixel must equal the canvas
// colour at tolerance 0, so not even the track is drawn.
TEST (SegmentControlEdges, EmptyControlPaintsNothingAndIgnoresClicks)
{
    SegmentControl control;
    control.setSize (100, 20);
    bool called = false;
    control.onChange = [&] (int) { called = true; };
    control.mouseDown (syntheticMouseEvent (control, { 50.0f, 10.0f }));
    EXPECT_FALSE (called);

    const auto image = paintOnCanvas (control);
    for (int x : { 1, 10, 50, 98 })
        for (int y : { 1, 10, 18 })
            EXPECT_TRUE (pixelIs (image, x, y, canvasColour, 0)) << x << "," << y;
}

// Selection and position start on B, then a click lands in A while onChange is unset; none of the
// three members may move.
TEST (SegmentControlEdges, ClickWithoutCallbackChangesNothing)
{
    SegmentControl control;
    control.segments = { "A", "B" };
    control.setSize (100, 20);
    control.selectedIndex = control.targetIndex = 1;
    control.position = 1.0f;
    control.mouseDown (syntheticMouseEvent (control, { 10.0f, 10.0f }));
    EXPECT_EQ (control.selectedIndex, 1);
    EXPECT_EQ (control.targetIndex, 1);
    EXPECT_FLOAT_EQ (control.position, 1.0f);
}

struct SegmentPaint : ThemeGuard
{
};

TEST_F (SegmentPaint, PillSitsWherePositionSaysWhileTheLabelFollowsSelectedIndex)
{
    useTheme (5);
    SegmentControl control;
    control.segments = { "ST", "MID", "SIDE", "L", "R" };
    control.setSize (230, 24);
    control.position = 2.0f; // the pill still on SIDE while the label highlight already jumped to L
    control.selectedIndex = 3;

    // pillBounds takes a fractional position. At 2.5 the slot starts at 2.5 × 46 = 115; the pill
    // is inset 2 px on every side, giving x 117, width 46 - 4 = 42, y 2 and height 24 - 4 = 20.
    EXPECT_EQ (SegmentControl::pillBounds (230.0f, 24.0f, 5, 2.5f), juce::Rectangle<float> (117.0f, 2.0f, 42.0f, 20.0f));

    const auto image = paintOnCanvas (control);
    // The expected track colour, reused below as the fill that unselected labels must be readable
    // on.
    const auto trackFill = CurrentTheme::panel.darker (0.32f);
    // With position 2 the pill spans about x 94..136. The samples at x 30 and x 200 therefore hit
    // bare track, and x 125 hits the pill, below the gloss at y 19 and inside it at y 3.
    EXPECT_TRUE (pixelIs (image, 30, 20, trackFill, 2)) << "track under the first segment";
    EXPECT_TRUE (pixelIs (image, 125, 19, CurrentTheme::accent, 2)) << "pill below its gloss";
    // The gloss is expected as white at alpha 46 composited over the accent colour, with a wider
    // tolerance of 4.
    EXPECT_TRUE (pixelIs (image, 125, 3, over (juce::Colours::white.withAlpha ((juce::uint8) 46), CurrentTheme::accent), 4))
        << "gloss at the pill's top";
    EXPECT_TRUE (pixelIs (image, 200, 20, trackFill, 2)) << "track right of the pill";

    // Labels: the selected one ("L", centred at 161) in background, the others in dim, each made readable
    // on what lies under it (in Light both theme colours are too faint there).
    auto extreme = [&] (int x0, int x1, bool brightest)
    {
        // Scans the box x0..x1-1 by rows 6..17 and keeps the darkest pixel, or the brightest when
        // asked, taking glyph strokes to be the extreme against the fill behind them.
        auto best = image.getPixelAt (x0, 6);
        for (int x = x0; x < x1; ++x)
            for (int y = 6; y < 18; ++y)
            {
                const auto p = image.getPixelAt (x, y);
                if (brightest ? p.getBrightness() > best.getBrightness() : p.getBrightness() < best.getBrightness())
                    best = p;
            }
        return best;
    };
    // 148..174 lies around the centre 161 of the L segment (138..184); 10..36 lies around the
    // centre 23 of the ST segment (0..46).
    const auto selectedInk = extreme (148, 174, false);
    const auto otherInk = extreme (10, 36, false);
    const auto expectedSelected = readableOn (CurrentTheme::background, CurrentTheme::accent);
    const auto expectedOther = readableOn (CurrentTheme::dim, trackFill);
    // Only the red channel is compared, with a tolerance of 12 levels for antialiasing. The
    // contrast checks below then require each found ink to reach readableContrast against its
    // actual fill.
    EXPECT_LE (std::abs (selectedInk.getRed() - expectedSelected.getRed()), 12) << describe (selectedInk);
    EXPECT_LE (std::abs (otherInk.getRed() - expectedOther.getRed()), 12) << describe (otherInk);
    EXPECT_GE (contrastRatio (selectedInk, CurrentTheme::accent), readableContrast);
    EXPECT_GE (contrastRatio (otherInk, trackFill), readableContrast);
}
