/*
 * Tests GoniometerComponent through the shared fixture: how its correlation bar smooths towards a
 * signal's coefficient, and how gain and focus band affect it. It also covers how the polar-level
 * histogram fills and decays, and the peak and RMS detection settings. Signals are fed through the
 * fixture's frame and feedSilence helpers. The fixture's view, or extra components built on the
 * same processor, is then updated and read, with parameters changed through set between steps. The
 * later tests call the free layout, correlation-bar, text and point-mapping functions directly
 * with fixed numbers and need no fixture.
 */
#include "views/goniometer/GoniometerTestFixture.h"

#include <string>

#include "engine/dsp/FocusSplit.h"
#include "engine/dsp/PolarHistogram.h"

using namespace gonio_signals;

namespace
{
// One second at 48 kHz.
constexpr int signalLength = 48000;

// Both channels take the left signal, so they are sample for sample identical.
Stereo monoMusic()
{
    const auto m = musicLike (signalLength, 48000.0);
    return { m.left, m.left };
}

struct CorrelationCase
{
    const char* name;
    Stereo (*make)();
    float target;   // the coefficient the smoothing heads for
    // How far the bar may stray from the expected value on any frame; 1e-5 more is allowed for
    // float rounding.
    float tolerance;
};

class GoniometerCorrelation : public GoniometerFixture, public testing::WithParamInterface<CorrelationCase> {};
} // namespace

// Each frame moves the bar a fifth of the way from where it was: 0.2, 0.36, 0.488, ... of the target.
TEST_P (GoniometerCorrelation, SmoothsTowardsTheSignalsCoefficient)
{
    const auto& c = GetParam();
    const auto s = c.make();
    // The bar starts at zero. After 60 frames 0.8^60 ≈ 1.5e-6 of the target is still missing, so
    // the final check against the target holds too.
    float expected = 0.0f;
    for (int i = 0; i < 60; ++i)
    {
        SCOPED_TRACE ("frame " + std::to_string (i));
        frame (s, i);
        expected += (c.target - expected) * 0.2f;
        // ASSERT stops at the first frame that strays, so one failure is reported instead of
        // sixty.
        ASSERT_NEAR (view.getCorrelation(), expected, c.tolerance + 1e-5f);
    }
    EXPECT_NEAR (view.getCorrelation(), c.target, c.tolerance + 1e-5f);
}

// A silent channel, or silence on both, is expected to read 0. Quadrature sines read cos 90° = 0
// within 0.01, and the 120° pair reads cos 120° = -0.5. The last lambda names each case after its
// name field.
INSTANTIATE_TEST_SUITE_P (
    Goniometer, GoniometerCorrelation,
    testing::Values (
        CorrelationCase { "Identical", monoMusic, 1.0f, 0.0f },
        CorrelationCase { "Inverted", [] { auto m = monoMusic(); return Stereo { m.left, scaled (m.left, -1.0f) }; }, -1.0f, 0.0f },
        CorrelationCase { "SilentLeft", [] { auto m = monoMusic(); return Stereo { std::vector<float> (m.left.size()), m.right }; }, 0.0f, 0.0f },
        CorrelationCase { "SilentRight", [] { auto m = monoMusic(); return Stereo { m.left, std::vector<float> (m.left.size()) }; }, 0.0f, 0.0f },
        CorrelationCase { "Silence", [] { return Stereo { std::vector<float> (signalLength), std::vector<float> (signalLength) }; }, 0.0f, 0.0f },
        CorrelationCase { "Quadrature", [] { return Stereo { sine (1000.0, 0.5, signalLength, 48000.0), sine (1000.0, 0.5, signalLength, 48000.0, M_PI / 2) }; }, 0.0f, 0.01f },
        // 750 Hz: 2048 samples hold 32 whole periods wherever the window starts.
        CorrelationCase { "Phase120", [] { return Stereo { sine (750.0, 0.5, signalLength, 48000.0), sine (750.0, 0.5, signalLength, 48000.0, 2.0 * M_PI / 3.0) }; }, -0.5f, 1e-4f }),
    [] (const auto& tp) { return std::string (tp.param.name); });

// The 375 Hz pair is offset by 1 rad, so it correlates at cos 1 ≈ 0.540; 2048 samples hold 16
// whole periods. After 12 frames 1 - 0.8^12 ≈ 0.931 of that is reached, about 0.503.
TEST_F (GoniometerFixture, GainDoesNotChangeTheCorrelation)
{
    // Two views on the same windows, one updated at gain 0.5 and one at gain 3.
    const Stereo s { sine (375.0, 0.4, signalLength, fs), sine (375.0, 0.4, signalLength, fs, 1.0) };
    // Both components read the fixture's processor, so they see the same windows and differ only
    // in the gain set just before each one updates.
    GoniometerComponent quiet (processor), loud (processor);
    for (int i = 0; i < 12; ++i)
    {
        frame (s, i);
        set (ParamIds::gonioGain, 0.5f);
        quiet.update();
        set (ParamIds::gonioGain, 3.0f);
        loud.update();
        // Exact equality: gain must leave the coefficient bit for bit unchanged.
        ASSERT_EQ (quiet.getCorrelation(), loud.getCorrelation()) << "frame " << i;
    }
    // cos 1 rad, 12 frames into the smoothing (the first windows still hold the silence before it).
    EXPECT_NEAR (loud.getCorrelation(), std::cos (1.0f) * (1.0f - std::pow (0.8f, 12.0f)), 1e-3f);
}

// Bass in phase, treble in anti-phase: the focus band decides which one the bar shows.
TEST_F (GoniometerFixture, FocusBandSelectsWhichPartIsCorrelated)
{
    // The 60 Hz bass is identical in both channels, while the 9 kHz treble is added to the left
    // and subtracted from the right, putting it in anti-phase at equal amplitude.
    const auto bass = sine (60.0, 0.4, signalLength, fs);
    const auto treble = sine (9000.0, 0.4, signalLength, fs);
    Stereo s { bass, bass };
    for (size_t i = 0; i < bass.size(); ++i)
    {
        s.left[i] += treble[i];
        s.right[i] -= treble[i];
    }

    // lo and hi bound the correlation after 40 frames. Full band mixes both parts and lands near
    // 0, Low reads near +1 and High near -1.
    struct Case { FocusBand band; float lo, hi; };
    for (auto c : { Case { FocusBand::Full, -0.2f, 0.2f }, Case { FocusBand::Low, 0.9f, 1.0f }, Case { FocusBand::High, -1.0f, -0.9f } })
    {
        SCOPED_TRACE ((int) c.band);
        // A new component for each band, so the previous band's smoothed value does not carry
        // over.
        GoniometerComponent other (processor);
        set (ParamIds::focus, (float) c.band);
        for (int i = 0; i < 40; ++i)
        {
            frame (s, i);
            other.update();
        }
        EXPECT_GE (other.getCorrelation(), c.lo);
        EXPECT_LE (other.getCorrelation(), c.hi);
    }
}

TEST_F (GoniometerFixture, PolarLevelHistogramOfAMonoToneAndItsDecay)
{
    set (ParamIds::gonioMode, (float) GonioMode::PolarLevel);
    set (ParamIds::gonioGain, 1.0f);
    set (ParamIds::gonioPersist, 0.55f);
    const auto tone = sine (440.0, 0.5, signalLength, fs);
    const Stereo s { tone, tone };
    for (int i = 0; i < 5; ++i)
        frame (s, i);

    // The pointer is kept across the updates below and reads the new contents each time.
    const float* bins = view.getPolarHistogram();
    for (int b = 0; b < PolarHistogram::numBins; ++b)
    {
        // An in-phase mono tone lands in two bins only, 90 for its positive half and 179 for its
        // negative half, each at peak 0.5 × √2 ≈ 0.70711; every other bin must stay exactly 0.
        if (b == 90 || b == 179)
            EXPECT_NEAR (bins[b], 0.70711f, 0.003f) << "bin " << b; // peak of sqrt 2 x 0.5
        else
            EXPECT_EQ (bins[b], 0.0f) << "bin " << b;
    }

    // Once the tone has left the 2048-sample window, each frame multiplies by 0.6 + 0.37 x 0.55.
    feedSilence (2048);
    view.update();
    float expected = bins[90];
    for (int i = 0; i < 8; ++i)
    {
        feedSilence (block);
        view.update();
        // 0.6 + 0.37 × 0.55 = 0.8035.
        expected *= 0.8035f;
        EXPECT_NEAR (bins[90], expected, 1e-5f);
        EXPECT_NEAR (bins[179], expected, 1e-5f);
    }
}

TEST_F (GoniometerFixture, HistogramOnlyMovesInPolarLevelMode)
{
    // In Lissajous mode the histogram stays at exact zero even with a tone playing.
    set (ParamIds::gonioMode, (float) GonioMode::Lissajous);
    const auto tone = sine (440.0, 0.5, signalLength, fs);
    for (int i = 0; i < 3; ++i)
        frame ({ tone, tone }, i);
    for (int b = 0; b < PolarHistogram::numBins; ++b)
        ASSERT_EQ (view.getPolarHistogram()[b], 0.0f);
}

TEST_F (GoniometerFixture, PeakDetectionReadsAtLeastRms)
{
    const auto m = musicLike (signalLength, fs, 5);
    set (ParamIds::gonioMode, (float) GonioMode::PolarLevel);
    set (ParamIds::gonioGain, 1.0f);

    // Detect value 0 must give every bin at least the value of detect value 1. The bins are copied
    // out because each component is destroyed at the end of its loop pass.
    std::vector<float> levels[2];
    for (int d = 0; d < 2; ++d)
    {
        GoniometerComponent other (processor);
        set (ParamIds::gonioDetect, (float) d);
        for (int i = 0; i < 6; ++i)
        {
            frame (m, i);
            other.update();
        }
        levels[d].assign (other.getPolarHistogram(), other.getPolarHistogram() + PolarHistogram::numBins);
    }
    for (int b = 0; b < PolarHistogram::numBins; ++b)
        EXPECT_GE (levels[0][(size_t) b], levels[1][(size_t) b]) << "bin " << b;
}

// At 362 × 253 the plot spans 8 + 346 + 8 px across and ends at y = 215. The bar starts 6 px lower
// at 221 and ends at 245, leaving 8 px below.
TEST (GoniometerGeometry, LayoutAtTheReferenceSize)
{
    const auto l = goniometerLayout (362.0f, 253.0f);
    EXPECT_FLOAT_EQ (l.plot.x, 8.0f);
    EXPECT_FLOAT_EQ (l.plot.y, 24.0f);
    EXPECT_FLOAT_EQ (l.plot.w, 346.0f);
    EXPECT_FLOAT_EQ (l.plot.h, 191.0f);
    EXPECT_FLOAT_EQ (l.bar.y, 221.0f);
    EXPECT_FLOAT_EQ (l.bar.h, 24.0f);
}

TEST (GoniometerGeometry, SmallCardsShrinkToNothingWithoutGoingNegative)
{
    for (float h : { 0.0f, 20.0f, 40.0f, 60.0f })
    {
        SCOPED_TRACE (h);
        const auto l = goniometerLayout (10.0f, h);
        EXPECT_GE (l.plot.w, 0.0f);
        EXPECT_GE (l.plot.h, 0.0f);
        EXPECT_GE (l.bar.h, 0.0f);
        EXPECT_LE (l.plot.y + l.plot.h, l.bar.y);
    }
    // At 100 × 40 the plot gets no height and the bar keeps 8 px.
    EXPECT_FLOAT_EQ (goniometerLayout (100.0f, 40.0f).bar.h, 8.0f); // all that is left goes to the bar
    EXPECT_FLOAT_EQ (goniometerLayout (100.0f, 40.0f).plot.h, 0.0f);
}

TEST (GoniometerGeometry, CorrelationBarTrackAndText)
{
    const auto g = correlationBarGeometry (8.0f, 221.0f, 346.0f, 24.0f, -0.5f);
    EXPECT_FLOAT_EQ (g.trackW, 250.0f);
    EXPECT_FLOAT_EQ (g.centreX, 153.0f);
    // The marker's travel is the track less 4.5 px at each end: -0.5 reaches half of its left half.
    EXPECT_FLOAT_EQ (g.centreX - g.valueX, (g.trackW / 2.0f - 4.5f) / 2.0f);
    EXPECT_FLOAT_EQ (correlationBarGeometry (0.0f, 0.0f, 96.0f, 24.0f, 1.0f).trackW, 0.0f);
    // A value of 7 is clamped to 1.
    EXPECT_FLOAT_EQ (correlationBarGeometry (0.0f, 0.0f, 300.0f, 24.0f, 7.0f).v, 1.0f);

    // Values print with a sign and two decimals. -0.001 and -0.0035 round to +0.00, never "-0.00",
    // while -0.006 rounds to -0.01 and counts as negative.
    EXPECT_EQ (correlationText (0.87f), "+0.87");
    EXPECT_EQ (correlationText (-0.35f), "-0.35");
    EXPECT_EQ (correlationText (0.0f), "+0.00");
    EXPECT_EQ (correlationText (-0.5f), "-0.50");
    EXPECT_EQ (correlationText (1.0f), "+1.00");
    EXPECT_EQ (correlationText (-0.001f), "+0.00");
    EXPECT_EQ (correlationText (-0.0035f), "+0.00");
    EXPECT_FALSE (correlationIsNegative (-0.0035f)) << "a printed +0.00 is not drawn in the warning colour";
    EXPECT_EQ (correlationText (-0.006f), "-0.01");
    EXPECT_TRUE (correlationIsNegative (-0.006f));
}

TEST (GoniometerGeometry, DotPositionsOnTheDiagram)
{
    const GonioDisc d { 100.0f, 100.0f, 80.0f };
    // L = R = 0.5 has magnitude (0.5 + 0.5)/√2 ≈ 0.707, so the dot sits 0.70711 × 80 ≈ 56.6 px
    // above the centre.
    const auto up = lissajousPoint (0.5f, 0.5f, 1.0f, d);
    EXPECT_FLOAT_EQ (up.x, 100.0f);
    EXPECT_NEAR (up.y, 100.0f - 0.70711f * 80.0f, 1e-3f);
    const auto leftOnly = lissajousPoint (0.5f, 0.0f, 1.0f, d);
    EXPECT_LT (leftOnly.x, 100.0f);
    EXPECT_NEAR (leftOnly.x - 100.0f, leftOnly.y - 100.0f, 1e-4f); // upper-left diagonal
    const auto clamped = lissajousPoint (2.0f, 2.0f, 1.0f, d);
    // Overdriven input is clamped to the circle's top, 100 - 80 = 20.
    EXPECT_FLOAT_EQ (clamped.y, 20.0f);

    GonioPoint p {};
    ASSERT_TRUE (polarSamplePoint (0.25f / std::sqrt (2.0f), 0.25f / std::sqrt (2.0f), false, 1.0f, d, p));
    // The polar sample mapping compresses the radius: √0.25 = 0.5 of 80 px puts it at y = 60.
    EXPECT_NEAR (p.y, 60.0f, 1e-3f); // magnitude 0.25 at half the radius
    ASSERT_TRUE (polarSamplePoint (3.0f, 3.0f, false, 1.0f, d, p));
    EXPECT_NEAR (p.y, 20.0f, 1e-3f); // beyond full scale: on the circle
    ASSERT_TRUE (polarSamplePoint (-0.3f, -0.3f, false, 1.0f, d, p));
    EXPECT_GT (p.y, 100.0f); // negative in-phase samples straight down
    // A zero sample maps to no point and returns false.
    EXPECT_FALSE (polarSamplePoint (0.0f, 0.0f, false, 1.0f, d, p));
}

// The marker's glow stays between the "-1" and "+1" labels, wherever the value and however wide the card.
TEST (GoniometerGeometry, CorrelationGlowNeverCoversTheEndLabels)
{
    // The widths fall on both sides of minLabelledWidth, and the values include both ends and
    // zero.
    for (float w : { 60.0f, 96.0f, 100.0f, 103.0f, 120.0f, 200.0f, 346.0f, 900.0f })
        for (float v : { -1.0f, -0.99f, 0.0f, 0.99f, 1.0f })
        {
            SCOPED_TRACE ("bar width " + std::to_string (w) + " correlation " + std::to_string (v));
            const auto g = correlationBarGeometry (8.0f, 221.0f, w, 24.0f, v);
            const auto glow = g.glowBox();
            EXPECT_EQ (g.hasLabels, w >= CorrelationBarGeometry::minLabelledWidth) << "a narrow bar has no labels";
            if (! g.hasLabels)
            {
                EXPECT_GE (glow.getX(), 8.0f);
                EXPECT_LE (glow.getRight(), 8.0f + w - g.valueBoxW) << "clear of the readout";
            }
            EXPECT_FALSE (glow.intersects (g.minusLabel));
            EXPECT_FALSE (glow.intersects (g.plusLabel));
            if (g.hasLabels)
            {
                // The glow must stay 1 px clear of each label; 1e-4 absorbs float rounding.
                EXPECT_GE (glow.getX(), g.minusLabel.getRight() + 1.0f - 1.0e-4f) << "1 px clear";
                EXPECT_LE (glow.getRight(), g.plusLabel.getX() - 1.0f + 1.0e-4f) << "1 px clear";
            }
            EXPECT_GT (g.dotSize, 0.0f);
            EXPECT_LE (g.dotSize, g.glowSize);
            // Below a 9 px track the marker may shrink, but the dot never outgrows its glow.
            if (g.trackW >= 9.0f)
            {
                EXPECT_FLOAT_EQ (g.glowSize, 13.0f) << "full-size marker wherever it fits";
                EXPECT_FLOAT_EQ (g.dotSize, 7.0f);
            }
            if (v == 0.0f)
            {
                EXPECT_FLOAT_EQ (g.valueX, g.centreX);
            }
            if (std::abs (v) == 1.0f && g.trackW >= 9.0f)
            {
                // The 7 px dot has a radius of 3.5 px, and a further 1 px margin gives the 4.5 px
                // by which the travel falls short of half the track.
                EXPECT_NEAR (std::abs (g.valueX - g.centreX), g.trackW / 2.0f - 4.5f, 1e-4f) << "the dot ends 1 px inside the track's end";
            }
        }
}
