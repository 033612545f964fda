/*
 * Pins MeterLayout::compute and the free geometry helpers to exact pixel values: the reference 264
 * x 588 layout, the heights at which the VU dial and loudness panel appear, the compact strip,
 * narrow widths that shrink the bars, tiny sizes, VU needle angles, and the helpers that keep the
 * "0K" label and the target number clear of other ink.
 */
#include <gtest/gtest.h>

#include "views/meter/MeterLayout.h"

namespace
{
// Each coordinate is checked on its own, so a failure names the field that is off.
void expectRect (juce::Rectangle<float> r, float x, float y, float w, float h, float tol = 0.01f)
{
    EXPECT_NEAR (r.getX(), x, tol);
    EXPECT_NEAR (r.getY(), y, tol);
    EXPECT_NEAR (r.getWidth(), w, tol);
    EXPECT_NEAR (r.getHeight(), h, tol);
}
} // namespace

// The meter of a 1200 x 660 editor with the default column width.
TEST (MeterLayout, ReferenceSize264x588)
{
    const auto m = MeterLayout::compute (264.0f, 588.0f);
    // 264 less 8 px on each side gives 248.
    EXPECT_EQ (m.innerW, 248.0f);
    EXPECT_EQ (m.contentH, 550.0f);
    EXPECT_TRUE (m.hasVu);
    EXPECT_TRUE (m.hasLoudness);
    expectRect (m.dial, 8, 30, 248, 98);
    // midX 38 is the 8-px inset plus the 30-px label column. midW 194 is 248 - 30 - 24 (scale
    // column), so the scale column starts at 38 + 194 = 232.
    EXPECT_EQ (m.midX, 38.0f);
    EXPECT_EQ (m.midW, 194.0f);
    expectRect (m.labelColumn.withHeight (0), 8, 30, 30, 0);
    expectRect (m.scaleColumn.withHeight (0), 232, 30, 24, 0);
    // The rows stack with no gaps: lamp 134..149, peak ..167, RMS ..183, dyn ..199, bars ..390,
    // labels ..406, then a 4-px gap and the panel from 410 to 580.
    expectRect (m.lampRow, 38, 134, 194, 15);
    expectRect (m.peakRow, 38, 149, 194, 18);
    expectRect (m.rmsRow, 38, 167, 194, 16);
    expectRect (m.dynRow, 38, 183, 194, 16);
    expectRect (m.barArea, 38, 199, 194, 191);
    expectRect (m.labelRow, 38, 390, 194, 16);
    expectRect (m.loudnessPanel, 38, 410, 194, 170);

    const float ticks[] = { 0, -6, -12, -18, -24, -36, -48, -60 };
    // Levels map linearly from 0 dB at the bar area's top to -60 at its bottom: -6 gives 199 + 191
    // x 6 / 60 = 218.1.
    const float ys[] = { 199, 218.1f, 237.2f, 256.3f, 275.4f, 313.6f, 351.8f, 390 };
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (meterLevelToY (m.barArea, ticks[i]), ys[i], 1e-3f) << ticks[i];
    EXPECT_EQ (meterLevelToY (m.barArea, 3.0f), 199.0f) << "above 0 dBFS stays at the top";
    EXPECT_EQ (meterLevelToY (m.barArea, -80.0f), 390.0f);

    const auto b = stereoBarRects (m);
    expectRect (b.left, 50.36f, 199, 32.98f, 191);
    expectRect (b.mean, 92.34f, 199, 23.75f, 191);
    expectRect (b.right, 125.08f, 199, 32.98f, 191);
    expectRect (b.mid, 174.06f, 199, 19.79f, 191);
    expectRect (b.side, 199.85f, 199, 19.79f, 191);

    // The mono bar is centred in the middle column: 118 + 17 = 135 = 38 + 194 / 2.
    expectRect (monoBarRect (m), 118, 199, 34, 191);
    // The box ends at the inner right edge (148 + 108 = 256) and starts 2 px above the panel's top
    // (410).
    EXPECT_EQ (targetBoxBounds (264.0f, 588.0f), juce::Rectangle<int> (148, 408, 108, 21));
}

struct HeightCase
{
    int height;
    bool vu, loudness;
};

inline std::ostream& operator<< (std::ostream& os, const HeightCase& c)
{
    return os << "height " << c.height;
}

class MeterHeights : public ::testing::TestWithParam<HeightCase> {};

TEST_P (MeterHeights, SectionsAppearByContentHeight)
{
    const auto c = GetParam();
    const auto m = MeterLayout::compute (264.0f, (float) c.height);
    EXPECT_EQ (m.hasVu, c.vu);
    EXPECT_EQ (m.hasLoudness, c.loudness);
    EXPECT_EQ (targetBoxBounds (264.0f, (float) c.height).isEmpty(), ! c.loudness);
    // At 588: 406 + 4 + 170 = 580 = 30 + 550.
    EXPECT_NEAR (m.labelRow.getBottom() + 4.0f + (c.loudness ? 170.0f : 0.0f), 30.0f + m.contentH, 1e-3f)
        << "label row, gap and panel are taken from the bottom";
    // Without the dial, the lamp row moves up to the content's top at 30.
    EXPECT_NEAR (m.lampRow.getY(), c.vu ? 134.0f : 30.0f, 1e-3f);
}

// The VU dial appears between heights 457 and 458, and the loudness panel between 517 and 518.
INSTANTIATE_TEST_SUITE_P (Thresholds, MeterHeights,
                          ::testing::Values (HeightCase { 457, false, false }, HeightCase { 458, true, false },
                                             HeightCase { 517, true, false }, HeightCase { 518, true, true },
                                             HeightCase { 154, false, false }),
                          [] (const auto& info) { return "h" + std::to_string (info.param.height); });

TEST (MeterLayout, HeightThresholdBoxPlacement)
{
    // Content 480: dial 104, then a 170-px panel at the bottom of the content.
    EXPECT_EQ (targetBoxBounds (264.0f, 518.0f), juce::Rectangle<int> (148, 338, 108, 21));
}

TEST (MeterLayout, CompactStrip272x154)
{
    const auto m = MeterLayout::compute (272.0f, 154.0f);
    // Without the dial or panel, the bar area keeps only 31 px (95..126), between the upper rows
    // and the label row.
    EXPECT_EQ (m.contentH, 116.0f);
    EXPECT_EQ (m.midW, 202.0f);
    expectRect (m.lampRow, 38, 30, 202, 15);
    expectRect (m.barArea, 38, 95, 202, 31);
    expectRect (m.labelRow, 38, 126, 202, 16);
    EXPECT_NEAR (stereoBarRects (m).left.getWidth(), 34.34f, 1e-3f);
}

TEST (MeterLayout, NarrowMeterShrinksBarsAndGapsIntoTheMiddleColumn)
{
    const auto m = MeterLayout::compute (130.0f, 588.0f); // midW 60: the smallest bars would need 110.56
    EXPECT_EQ (m.midW, 60.0f);
    const auto b = stereoBarRects (m);
    // k is about 0.5427, so the left bar is about 9.77 px wide and every gap is scaled by the same
    // factor.
    const float k = 60.0f / 110.56f;
    EXPECT_NEAR (b.left.getWidth(), 18.0f * k, 1e-3f);
    EXPECT_EQ (b.left.getX(), 38.0f);
    // 38 + 60: the last bar meets the scale column exactly.
    EXPECT_NEAR (b.side.getRight(), 98.0f, 1e-3f) << "ends at the scale column";
    EXPECT_NEAR (b.mean.getX() - b.left.getRight(), 9.0f * k, 1e-3f) << "gaps keep their proportion";
    EXPECT_NEAR (b.mid.getX() - b.right.getRight(), 16.0f * k, 1e-3f);

    // The editor's narrowest meter column.
    const auto n = MeterLayout::compute (150.0f, 588.0f);
    // Even the narrowest editor column keeps both bar layouts out of the scale column.
    EXPECT_LE (stereoBarRects (n).side.getRight(), n.scaleColumn.getX() + 1e-3f);
    EXPECT_LE (monoBarRect (n).getRight(), n.scaleColumn.getX());
}

TEST (MeterLayout, TinyComponentsHaveEmptySections)
{
    const auto m = MeterLayout::compute (10.0f, 10.0f);
    // Sizes smaller than the insets clamp to zero rather than going negative.
    EXPECT_EQ (m.innerW, 0.0f);
    EXPECT_EQ (m.contentH, 0.0f);
    EXPECT_EQ (m.midW, 0.0f);
    EXPECT_TRUE (m.barArea.isEmpty());
}

TEST (MeterLayout, VuAngles)
{
    // The angle is linear from -58 degrees at -20 to +58 at +3 and clamped outside that range: 0
    // gives -58 + 116 x 20 / 23 = 42.87.
    EXPECT_NEAR (juce::radiansToDegrees (vuAngle (-20.0f)), -58.0f, 1e-4f);
    EXPECT_NEAR (juce::radiansToDegrees (vuAngle (3.0f)), 58.0f, 1e-4f);
    EXPECT_NEAR (juce::radiansToDegrees (vuAngle (0.0f)), 42.87f, 0.01f);
    EXPECT_NEAR (juce::radiansToDegrees (vuAngle (-40.0f)), -58.0f, 1e-4f);
    EXPECT_NEAR (juce::radiansToDegrees (vuAngle (9.0f)), 58.0f, 1e-4f);
}

// The "0K" label and the scale labels, and the target number and the loudness rows' markers, never
// overlap, over a table of sizes, K-scales and targets.
TEST (MeterLabels, ScaleLabelsLeaveRoomForTheKLabel)
{
    for (float h : { 420.0f, 588.0f, 900.0f })
        for (float k : { 12.0f, 14.0f, 20.0f })
        {
            SCOPED_TRACE ("height " + std::to_string (h) + " K-" + std::to_string (k));
            const auto m = MeterLayout::compute (264.0f, h);
            // "0K" is placed at the plain scale's y for -k dB, where the K-scale's zero falls.
            const auto kLabel = kLabelBox (m.scaleColumn, meterLevelToY (m.barArea, -k));
            int kept = 0;
            for (float d : { 0.0f, -6.0f, -12.0f, -18.0f, -24.0f, -36.0f, -48.0f, -60.0f })
            {
                const float y = meterLevelToY (m.barArea, d);
                // A scale number is taken as a 12-px box centred on its tick and the full column
                // wide.
                const juce::Rectangle<float> text (m.scaleColumn.getX(), y - 6.0f, m.scaleColumn.getWidth(), 12.0f);
                // Only the numbers the helper keeps must miss "0K"; at least 5 of the 8 must
                // survive.
                if (scaleLabelClearOf (kLabel, y))
                {
                    ++kept;
                    EXPECT_FALSE (text.intersects (kLabel)) << d;
                }
            }
            EXPECT_FALSE (scaleLabelClearOf (kLabel, meterLevelToY (m.barArea, -k))) << "the plain zero gives way";
            EXPECT_GE (kept, 5);
        }
}

TEST (MeterLabels, TargetNumberBesideTheMarkerInsideTheBar)
{
    for (float barW : { 60.0f, 110.0f, 170.0f })
        for (float t : { -36.0f, -24.0f, -23.0f, -16.0f, -14.0f, -9.0f, -1.0f })
        {
            SCOPED_TRACE ("bar " + std::to_string (barW) + " target " + std::to_string (t));
            const juce::Rectangle<float> bar (40.0f, 100.0f, barW, 12.0f);
            // The marker sits linearly across -36..0 dB: with a 60-px bar, -14 gives 40 + 60 x 22
            // / 36 = 76.67.
            const float tx = bar.getX() + bar.getWidth() * (t + 36.0f) / 36.0f;
            // The marker spans y 70..120, covering the number's own bar and the rows above it, so
            // the box may sit beside the marker but not across it.
            const juce::Rectangle<float> marker (tx - 1.0f, 70.0f, 2.0f, 50.0f); // the rows above reach down here
            const auto box = targetNumberBox (bar, tx, 14.0f);
            EXPECT_FALSE (box.intersects (marker));
            EXPECT_GE (box.getWidth(), 14.0f);
            EXPECT_LE (box.getBottom(), bar.getY()) << "above its own bar";
            EXPECT_LT (std::abs (box.getCentreX() - tx), 16.0f) << "next to its marker";
            if (barW >= 60.0f)
            {
                EXPECT_GE (box.getX(), bar.getX() - 0.01f);
                EXPECT_LE (box.getRight(), bar.getRight() + 0.01f);
            }
        }
}
