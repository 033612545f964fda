// The compact strip at every height and width its resize limits allow: the meter keeps bars of real
// height with nothing written over their markers, and the goniometer's correlation readout stays
// clear of its marker and scale labels.
#include <cmath>

#include "EditorPixelSupport.h"
#include "EditorTestFixture.h"
#include "views/goniometer/GoniometerGeometry.h"
#include "views/meter/MeterLayout.h"
#include "views/style/ViewFonts.h"

namespace
{
struct StripSize
{
    const char* name;
    int width, height;
};

const StripSize stripSizes[] = {
    { "W1920H120", 1920, 120 }, { "W1920H130", 1920, 130 }, { "W1920H135", 1920, 135 },
    { "W1920H140", 1920, 140 }, { "W1920H160", 1920, 160 }, { "W1920H400", 1920, 400 },
    { "W400H120", 400, 120 },   { "W400H160", 400, 160 },   { "W400H400", 400, 400 },
};

// The ink of a one-line text as the views draw it (drawText: one line, justified in its box).
juce::Rectangle<float> inkOf (const juce::Font& font, const juce::String& text, juce::Rectangle<float> box,
                              juce::Justification j)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(), j);
    juce::Path path;
    glyphs.createPath (path);
    return path.getBounds();
}

::testing::AssertionResult clear (juce::Rectangle<float> a, const char* what, juce::Rectangle<float> b, const char* of)
{
    if (a.isEmpty() || b.isEmpty() || ! a.intersects (b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << " " << a.toString() << " overlaps " << of << " " << b.toString();
}

class CompactStripViews : public EditorFixture, public ::testing::WithParamInterface<StripSize>
{
protected:
    void SetUp() override
    {
        open (juce::AudioProcessor::wrapperType_VST3, [] (auto& p) { p.uiCompact = 1; });
        editor->setSize (GetParam().width, GetParam().height);
    }

    // A -10 dBFS tone in both channels, a few frames of it.
    void feedTone()
    {
        processor->prepareToPlay (48000.0, 480);
        juce::AudioBuffer<float> buffer (2, 480);
        juce::MidiBuffer midi;
        const float amplitude = std::pow (10.0f, -10.0f / 20.0f) * std::sqrt (2.0f);
        for (int b = 0; b < 40; ++b)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float t = (float) (b * buffer.getNumSamples() + i) / 48000.0f;
                const float s = amplitude * std::sin (juce::MathConstants<float>::twoPi * 997.0f * t);
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }
            processor->processBlock (buffer, midi);
            tick();
        }
    }
};
} // namespace

TEST_P (CompactStripViews, MeterBarsHaveHeightAndNoTextCrossesAMarkerOrLamp)
{
    const auto bounds = editor->meter.getBounds();
    ASSERT_GT (bounds.getWidth(), 0);
    const auto m = MeterLayout::compute ((float) bounds.getWidth(), (float) bounds.getHeight());
    EXPECT_GE (m.barArea.getHeight(), MeterLayout::minBarHeight);
    EXPECT_GE (m.labelRow.getY(), m.barArea.getBottom());

    const auto bars = stereoBarRects (m);
    const struct
    {
        juce::Rectangle<float> bar;
        const char* label;
        bool primary, channel;
    } columns[] = { { bars.left, "L", true, true },     { bars.mean, "RMS", false, false },
                    { bars.right, "R", true, true },    { bars.mid, "M", false, false },
                    { bars.side, "S", false, false } };

    // Every marker position from the top of the scale to its floor, every lamp.
    std::vector<juce::Rectangle<float>> marks;
    for (const auto& c : columns)
    {
        for (float db : { 0.0f, -30.0f, -60.0f })
            marks.push_back ({ c.bar.getX(), meterLevelToY (c.bar, db) - 1.0f, c.bar.getWidth(), 2.0f });
        if (c.channel)
            marks.push_back ({ c.bar.getX(), m.lampRow.getY(), c.bar.getWidth(), 10.0f });
    }

    std::vector<juce::Rectangle<float>> texts;
    for (const auto& c : columns)
    {
        const float lw = std::max (c.bar.getWidth(), 30.0f);
        texts.push_back (inkOf (viewFont (c.primary ? 13.0f : 9.5f, true), c.label,
                                { c.bar.getCentreX() - lw / 2.0f, m.labelRow.getY(), lw, m.labelRow.getHeight() },
                                juce::Justification::centred));
        for (auto row : { m.peakRow, m.rmsRow, m.dynRow })
        {
            if (row.getHeight() <= 0.0f)
                continue; // left out: nothing is drawn there
            const auto cell = c.channel ? juce::Rectangle<float> (c.bar.getX() - 8.0f, row.getY(), c.bar.getWidth() + 16.0f, row.getHeight())
                                        : juce::Rectangle<float> (c.bar.getX() - 1.0f, row.getY(), c.bar.getWidth() + 2.0f, row.getHeight());
            texts.push_back (inkOf (viewMonoFont (c.channel ? 13.0f : 10.0f), "-10.0", cell, juce::Justification::centred));
        }
    }

    for (const auto& t : texts)
        for (const auto& mark : marks)
            EXPECT_TRUE (clear (t, "text", mark, "marker or lamp"));
}

TEST_P (CompactStripViews, MeterBarsShowATone)
{
    feedTone();
    const auto bounds = editor->meter.getBounds();
    const auto m = MeterLayout::compute ((float) bounds.getWidth(), (float) bounds.getHeight());
    const auto left = stereoBarRects (m).left;

    const auto image = editortest::paintOnCanvas (*editor);
    const int x = bounds.getX() + juce::roundToInt (left.getCentreX());
    const int y = bounds.getY() + (int) std::floor (left.getBottom()) - 2;
    const auto track = CurrentTheme::background.brighter (0.04f);
    EXPECT_FALSE (editortest::pixelIs (image, x, y, track, 12)) << "the bar's bottom is filled";
}

TEST_P (CompactStripViews, CorrelationReadoutKeepsClearOfMarkerAndLabels)
{
    const auto bounds = editor->goniometer.getBounds();
    ASSERT_GT (bounds.getWidth(), 0);
    const auto layout = goniometerLayout ((float) bounds.getWidth(), (float) bounds.getHeight());
    const auto& b = layout.bar;

    for (float v : { -1.0f, -0.5f, 0.0f, 0.99f, 1.0f })
    {
        SCOPED_TRACE (v);
        const auto g = correlationBarGeometry (b.x, b.y, b.w, b.h, v);
        const juce::Rectangle<float> valueBox (b.x + b.w - g.valueBoxW, b.y, g.valueBoxW, b.h);
        const auto value = inkOf (viewMonoFont (12.5f), correlationText (g.v), valueBox, juce::Justification::centredRight);
        const auto minus = g.hasLabels ? inkOf (viewFont (10.0f), "-1", g.minusLabel, juce::Justification::centredRight)
                                       : juce::Rectangle<float>();
        const auto plus = g.hasLabels ? inkOf (viewFont (10.0f), "+1", g.plusLabel, juce::Justification::centredLeft)
                                      : juce::Rectangle<float>();
        const auto marker = g.hasTrack ? g.glowBox() : juce::Rectangle<float>();

        EXPECT_GE (value.getX(), b.x - 0.5f) << "the readout stays inside the bar";
        EXPECT_TRUE (clear (value, "readout", marker, "marker"));
        EXPECT_TRUE (clear (value, "readout", minus, "-1"));
        EXPECT_TRUE (clear (value, "readout", plus, "+1"));
        EXPECT_TRUE (clear (marker, "marker", minus, "-1"));
        EXPECT_TRUE (clear (marker, "marker", plus, "+1"));
        if (b.w >= CorrelationBarGeometry::minLabelledWidth)
        {
            EXPECT_TRUE (g.hasLabels && g.hasTrack) << "a wide bar keeps its scale";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Limits, CompactStripViews, ::testing::ValuesIn (stripSizes),
                          [] (const auto& info) { return std::string (info.param.name); });
