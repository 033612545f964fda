/*
 * Builds every combination of three widths, three heights, four scales and three targets; for
 * each, SetUp lays the meter out with MeterLayout::compute and gathers the six bar rectangles, and
 * the geometry tests check the label boxes from meterScale, kLabelBox and targetNumberBox against
 * those bars, the loudness rows and one another. Text is not rendered there: inkBox and inkHeight
 * estimate where a string's ink falls in its cell. A second suite paints a real MeterComponent and
 * counts accent-coloured pixels, to show that the painted ink matches the computed boxes.
 */
#include "MeterTestSupport.h"

#include <string>
#include <vector>

#include "views/meter/LoudnessTargets.h"
#include "views/meter/MeterLayout.h"
#include "views/meter/MeterMeasurement.h"
#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

// The meter's labels (scale numbers, "0K", the target's number, the names under the bars) against
// the bars, the markers, each other and the card's edge, over the editor's meter column widths
// (150 to 480), the full, a short and the compact strip's height, every scale and three targets.
namespace
{
struct LabelCase
{
    // Component size in pixels, passed unchanged to MeterLayout::compute.
    int width, height;
    int scale;  // "meterScale": Normal, K-20, K-14, K-12
    int target; // "loudTarget" choice
};

// scales is indexed by c.scale, so it must be 0..3. A target of 0 is tested first and named
// NoTarget; any target that is neither 0 nor Spotify is named Ebu. For example, width 150, height
// 588 and scale 1 give a name starting "w150h588K20".
std::string caseName (const LabelCase& c)
{
    static const char* const scales[] = { "Normal", "K20", "K14", "K12" };
    return "w" + std::to_string (c.width) + "h" + std::to_string (c.height) + scales[c.scale]
           + (c.target == 0 ? "NoTarget" : c.target == (int) LoudnessTarget::Spotify ? "Spotify" : "Ebu");
}

// 3 widths x 3 heights x 4 scales x 3 targets gives 108 cases.
std::vector<LabelCase> allCases()
{
    std::vector<LabelCase> cases;
    for (int w : { 150, 264, 480 })
        for (int h : { 588, 300, 154 })
            for (int scale = 0; scale < 4; ++scale)
                for (int target : { 0, (int) LoudnessTarget::Spotify, (int) LoudnessTarget::EbuR128 })
                    cases.push_back ({ w, h, scale, target });
    return cases;
}

// Ink of a one-line text of the given width, placed in a cell as the painter justifies it.
juce::Rectangle<float> inkBox (juce::Rectangle<float> cell, float textW, float textH, juce::Justification j)
{
    // The ink is centred vertically in the cell whatever the justification.
    const float y = cell.getCentreY() - textH / 2.0f;
    const float w = std::min (textW, cell.getWidth()); // squeezed, never cut
    // Left-justified ink starts at the cell's left edge. Otherwise it is centred: a 20-px text in
    // a cell at x 10, width 30, starts at x 15.
    if (j == juce::Justification::centredLeft)
        return { cell.getX(), y, w, textH };
    return { cell.getCentreX() - w / 2.0f, y, w, textH };
}

// Ink of the digits and letters of a font of height h: about three quarters of it.
float inkHeight (float fontHeight) { return 0.75f * fontHeight; }

// name is both the text whose width is measured for its ink and the label printed in failure
// traces.
struct Labelled
{
    std::string name;
    juce::Rectangle<float> box;
};

// Each instance computes its layout, K offset and target once in SetUp, and every test of the case
// reads them.
class MeterLabelsAtSize : public ::testing::TestWithParam<LabelCase>
{
protected:
    void SetUp() override
    {
        const auto c = GetParam();
        W = (float) c.width;
        H = (float) c.height;
        m = MeterLayout::compute (W, H);
        // The tests read a positive offset as a K-scale and zero as the plain scale.
        kOffset = kScaleOffset (c.scale);
        // The target test reads a value of 0 or above as "no target".
        t = targetLoudness (c.target);

        // The stereo and mono bars are both collected, so a label must miss whichever set gets
        // painted.
        const auto s = stereoBarRects (m);
        for (auto r : { s.left, s.mean, s.right, s.mid, s.side })
            bars.push_back (r);
        bars.push_back (monoBarRect (m));
    }

    float W = 0, H = 0, kOffset = 0, t = 1;
    MeterLayout m;
    std::vector<juce::Rectangle<float>> bars;
};

// The card's inner area, inset 8 px on each side: 264 x 588 gives (8, 8, 248, 572).
juce::Rectangle<float> cardInside (float W, float H) { return { 8.0f, 8.0f, W - 16.0f, H - 16.0f }; }
} // namespace

TEST_P (MeterLabelsAtSize, BarsStayInTheMiddleColumn)
{
    for (const auto& b : bars)
    {
        // The 1e-3 slack absorbs float rounding in the layout's sums.
        EXPECT_GE (b.getX(), m.midX - 1e-3f);
        EXPECT_LE (b.getRight(), m.midX + m.midW + 1e-3f);
    }
}

TEST_P (MeterLabelsAtSize, ScaleAndKLabelsClearOfBarsEachOtherAndTheEdge)
{
    const auto scale = meterScale (m, kOffset);
    const auto font = viewFont (12.0f);
    std::vector<Labelled> labels;
    for (int i = 0; i < MeterScale::numTicks; ++i)
        if (scale.labelled[i])
        {
            // A label reads its tick plus the K offset: with an offset of 12, the tick at -18 is
            // written "-6".
            const juce::String s ((int) (MeterScale::ticks[i] + kOffset));
            labels.push_back ({ s.toStdString(), scaleLabelBox (m.scaleColumn, scale.y[i]) });
            EXPECT_LE (font.getStringWidthFloat (s), m.scaleColumn.getWidth()) << s << " fits its column";
        }
    // The plain scale must keep at least two numbers; a K-scale needs only one, since "0K" joins
    // them.
    EXPECT_GE ((int) labels.size(), kOffset > 0.0f ? 1 : 2) << "the scale keeps numbers";
    EXPECT_TRUE (scale.labelled[0] || kOffset > 0.0f) << "0 dBFS is labelled on the plain scale";

    if (kOffset > 0.0f)
    {
        ASSERT_FALSE (scale.kLabel.isEmpty());
        EXPECT_NEAR (scale.kLabel.getCentreY(), scale.yK, 1e-3f) << "\"0K\" sits on its line";
        // "0K" is measured in the bold 10-px font it is painted in.
        EXPECT_LE (viewFont (10.0f, true).getStringWidthFloat ("0K"), m.scaleColumn.getWidth());
        labels.push_back ({ "0K", scale.kLabel });
    }
    else
    {
        EXPECT_TRUE (scale.kLabel.isEmpty());
    }

    // The names under the bars share the bottom of the scale column's reach.
    const auto stereo = stereoBarRects (m);
    const std::pair<juce::Rectangle<float>, juce::Font> names[] = {
        { stereo.left, viewFont (13.0f, true) }, { stereo.mean, viewFont (9.5f, true) }, { stereo.right, viewFont (13.0f, true) },
        { stereo.mid, viewFont (9.5f, true) },   { stereo.side, viewFont (9.5f, true) },
    };
    const char* const nameTexts[] = { "L", "RMS", "R", "M", "S" };
    std::vector<juce::Rectangle<float>> nameInk;
    for (int i = 0; i < 5; ++i)
    {
        const auto& [bar, f] = names[i];
        // The name cell is at least 30 px wide, centred on its bar, so a name can spill past a
        // narrow bar.
        const float lw = std::max (bar.getWidth(), 30.0f);
        const juce::Rectangle<float> cell (bar.getCentreX() - lw / 2.0f, m.labelRow.getY(), lw, m.labelRow.getHeight());
        nameInk.push_back (inkBox (cell, f.getStringWidthFloat (nameTexts[i]), inkHeight (f.getHeight()), juce::Justification::centred));
    }

    const auto inside = cardInside (W, H);
    // Each pair of labels is compared once (j starts at i + 1). Every label must lie inside the
    // card, stay in the scale column, miss every bar, and keep its estimated ink clear of the
    // names' ink.
    for (size_t i = 0; i < labels.size(); ++i)
    {
        SCOPED_TRACE (labels[i].name);
        const auto& box = labels[i].box;
        EXPECT_TRUE (inside.contains (box)) << "not cut at the card's edge";
        EXPECT_GE (box.getX(), m.scaleColumn.getX() - 1e-3f) << "in the scale column";
        for (const auto& b : bars)
            EXPECT_FALSE (box.intersects (b)) << "over a bar";
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_FALSE (box.intersects (labels[j].box)) << "over " << labels[j].name;
        // Scale labels are left-justified in their boxes, with 12-px-font ink.
        const auto ink = inkBox (box, font.getStringWidthFloat (labels[i].name), inkHeight (12.0f), juce::Justification::centredLeft);
        for (const auto& n : nameInk)
            EXPECT_FALSE (ink.intersects (n)) << "over a name under the bars";
    }
}

TEST_P (MeterLabelsAtSize, TargetNumberClearOfBarsMarkersAndOtherLabels)
{
    // A non-negative target means there is no number to place, and a layout without a loudness
    // panel has no rows.
    if (! m.hasLoudness || t >= 0.0f)
        return; // no loudness panel, or no target: no number

    const auto font = viewFont (10.5f);
    const juce::String number ((int) t);
    // Row 2 is the one whose bar carries the target number.
    const auto iRow = loudnessRowGeometry (loudnessRowRect (m, 2));
    const float tx = loudnessTargetX (iRow.bar, t);
    const auto box = targetNumberBox (iRow.bar, tx, font.getStringWidthFloat (number));
    // From 264 px up the number must appear. Narrower, it may be dropped, and then the remaining
    // checks are skipped.
    if (W >= 264.0f)
    {
        ASSERT_FALSE (box.isEmpty()) << "shown wherever the row bar has room";
    }
    if (box.isEmpty())
        return;

    EXPECT_TRUE (cardInside (W, H).contains (box));
    EXPECT_GE (box.getHeight(), inkHeight (10.5f)) << "room for the digits";
    EXPECT_FALSE (box.intersects (targetBoxBounds (W, H).toFloat())) << "under the target box";
    // The box must miss all three rows' bars, target markers, labels and values, not only its own
    // row.
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE ("row " + std::to_string (i));
        const auto row = loudnessRowGeometry (loudnessRowRect (m, i));
        EXPECT_FALSE (box.intersects (row.bar));
        EXPECT_FALSE (box.intersects (loudnessTargetMarker (row.bar, loudnessTargetX (row.bar, t))));
        EXPECT_FALSE (box.intersects (row.label));
        EXPECT_FALSE (box.intersects (row.value));
    }
    EXPECT_LT (std::abs (box.getCentreX() - tx), 20.0f) << "beside its marker";
}

INSTANTIATE_TEST_SUITE_P (MeterLabels, MeterLabelsAtSize, ::testing::ValuesIn (allCases()),
                          [] (const auto& info) { return caseName (info.param); });

// The painted picture agrees: on silent rows (empty tracks) no accent ink of the target's number
// lands on a row bar, and the "0K" ink stays off the bars, at 264 x 588 and in the compact strip.
namespace
{
// A pixel counts as accent ink when each RGB channel is within 40 of the theme's accent and its
// green is above 90.
bool accentInk (juce::Colour p)
{
    const auto a = CurrentTheme::accent;
    return std::abs ((int) p.getRed() - (int) a.getRed()) < 40 && std::abs ((int) p.getGreen() - (int) a.getGreen()) < 40
           && std::abs ((int) p.getBlue() - (int) a.getBlue()) < 40 && p.getGreen() > 90;
}

// The float area is rounded outward to whole pixels and clipped to the image, so a box partly off
// the image counts only its pixels inside it.
int countAccent (const juce::Image& img, juce::Rectangle<float> area)
{
    const auto r = area.getSmallestIntegerContainer().getIntersection (img.getBounds());
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += accentInk (img.getPixelAt (x, y)) ? 1 : 0;
    return n;
}
} // namespace

// Paints a real component, so the geometry above is checked against drawn pixels.
class MeterLabelsPainted : public ::testing::TestWithParam<std::pair<int, int>>
{
protected:
    OrvantAudioProcessor processor;
    MeterComponent meter { processor };
};

TEST_P (MeterLabelsPainted, AccentInkOnlyWhereTheLabelsAre)
{
    const auto [h, scale] = GetParam();
    setPlain (processor, "meterScale", (float) scale);
    // The box checked below is built for "-14", so this relies on the Spotify choice giving a -14
    // target.
    setPlain (processor, "loudTarget", (float) (int) LoudnessTarget::Spotify);
    meter.setSize (264, h);
    meter.update();
    juce::Image img (juce::Image::ARGB, 264, h, true);
    {
        juce::Graphics g (img);
        meter.paintEntireComponent (g, false);
    }

    const auto m = MeterLayout::compute (264.0f, (float) h);
    const auto sc = meterScale (m, meter.kOffset);
    const auto bars = stereoBarRects (m);
    for (auto b : { bars.left, bars.right, bars.mid, bars.side }) // the RMS bar is itself accent
    {
        // The K line crosses the bars' tracks; leave its row out.
        const float yK = (float) juce::roundToInt (sc.yK);
        EXPECT_EQ (countAccent (img, b.withBottom (yK - 1.0f)), 0) << "bar at " << b.getX();
        EXPECT_EQ (countAccent (img, b.withTop (yK + 2.0f)), 0) << "bar at " << b.getX();
    }
    // Only K-scales draw "0K".
    if (meter.kOffset > 0.0f)
    {
        EXPECT_GT (countAccent (img, sc.kLabel), 5) << "\"0K\" drawn";
    }

    // Per the layout test's thresholds, height 588 has the panel and 154 does not.
    if (m.hasLoudness)
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (countAccent (img, loudnessRowGeometry (loudnessRowRect (m, i)).bar), 0) << "row " << i;
        const auto iBar = loudnessRowGeometry (loudnessRowRect (m, 2)).bar;
        const auto box = targetNumberBox (iBar, loudnessTargetX (iBar, -14.0f), viewFont (10.5f).getStringWidthFloat ("-14"));
        EXPECT_GT (countAccent (img, box), 5) << "\"-14\" drawn";
    }
}

// Full height with scales 0, 1 and 3, and the compact strip with scales 1 and 2.
INSTANTIATE_TEST_SUITE_P (MeterLabels, MeterLabelsPainted,
                          ::testing::Values (std::make_pair (588, 0), std::make_pair (588, 1), std::make_pair (588, 3),
                                             std::make_pair (154, 1), std::make_pair (154, 2)),
                          [] (const auto& info)
                          { return "h" + std::to_string (info.param.first) + "scale" + std::to_string (info.param.second); });
