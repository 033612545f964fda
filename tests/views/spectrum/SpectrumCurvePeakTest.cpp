// The curve keeps narrow peaks at their level while noise keeps the smoothed look.
#include "SpectrumTestSupport.h"

#include "views/spectrum/SpectrumDisplayMaths.h"

#include <limits>

namespace
{
// One plot height serves every width here; the plot area, and so the mapping, comes from width and
// this height.
constexpr int viewH = 329;

struct PeakCase
{
    const char* name;
    double hz;
    float toneDb;
    float pinkDb; // below -200: no noise
    int width;
    double secondHz = 0.0; // a second tone at the same level, when above 0
};

class SpectrumCurvePeakTest : public SpectrumViewTest, public ::testing::WithParamInterface<PeakCase>
{
protected:
    // Builds the mapping from the grid's plot area and the view's current range and display
    // bottom, so the x positions computed here line up with the columns that columns() returns.
    SpectrumPlotMapping plotFor (int width) const
    {
        const auto a = SpectrumGrid::plotArea (width, viewH);
        return { a.getX(), a.getY(), a.getWidth(), a.getHeight(), view.getMinFrequency(), view.getMaxFrequency(),
                 view.getDisplayBottom() };
    }

    // The curve is indexed by column from the plot's left edge; the test subtracts plot.x0 from
    // pixel positions before indexing it.
    std::vector<float> curveColumns (int width)
    {
        return PreparedSpectrum::of (view).columns (width, viewH, view.getCurrentTilt()).curve;
    }
};

TEST_P (SpectrumCurvePeakTest, PeakMatchesTheBarsAndTheHoverReadout)
{
    const auto& c = GetParam();
    // The dB level becomes a linear amplitude: -12 dB gives 10^(-12/20) = 0.251. Both amplitude
    // arguments get the same value.
    auto tone = sine (c.hz, std::pow (10.0f, c.toneDb / 20.0f), std::pow (10.0f, c.toneDb / 20.0f));
    // Only one of the two feeds runs. A single tone has noise only when pinkDb is above -200,
    // while two tones always get pink noise with seed 8.
    if (c.secondHz <= 0.0)
        feed (c.pinkDb > -200.0f ? sum (tone, pink (c.pinkDb, 7)) : tone, settleFrames);

    if (c.secondHz > 0.0)
        feed (sum (tone, sum (sine (c.secondHz, std::pow (10.0f, c.toneDb / 20.0f), std::pow (10.0f, c.toneDb / 20.0f)),
                              pink (c.pinkDb, 8))),
              settleFrames);

    const auto plot = plotFor (c.width);
    const auto cols = curveColumns (c.width);
    // The tone's own peak: the highest column within a semitone of it.
    const int near0 = (int) (plot.frequencyToX ((float) c.hz * 0.944f) - plot.x0);
    const int near1 = (int) (plot.frequencyToX ((float) c.hz * 1.059f) - plot.x0);
    // The +1 makes near1 an inclusive end for max_element.
    const auto peak = std::max_element (cols.begin() + near0, cols.begin() + near1 + 1);
    const int peakColumn = (int) (peak - cols.begin());
    // The tolerance is 2% of the tone, so a 1000 Hz tone must peak within 20 Hz of it.
    EXPECT_NEAR (plot.xToFrequency (plot.x0 + (float) peakColumn), c.hz, c.hz * 0.02) << "the peak is the tone";
    if (c.secondHz <= 0.0)
    {
        // This is checked only with one tone: with two tones at the same level, the other tone's
        // column may be as high or higher.
        EXPECT_FLOAT_EQ (*peak, *std::max_element (cols.begin(), cols.end())) << "and the highest column";
    }

    // Bars: the band holding the tone, 64 bands.
    const int bands = 64;
    // The position in [0, 1] times 64 is truncated. The min keeps a position of exactly 1 at band
    // 63 rather than 64.
    const int band = std::min (bands - 1, (int) (plot.frequencyPosition ((float) c.hz) * bands));
    const float bar = PreparedSpectrum::of (view).columns (c.width, viewH, view.getCurrentTilt(), bands).barLevels[(size_t) band];
    EXPECT_NEAR (*peak, bar, 1.0f) << "bar mode";

    // Hover: the best reading a pointer finds within the peak's column (untilted, like the readout).
    float hover = -1000.0f;
    // Twenty pointer positions, dx = 0 to 0.95 in steps of 0.05, sample across the peak's pixel
    // column.
    for (float dx = 0.0f; dx < 1.0f; dx += 0.05f)
        hover = std::max (hover, view.binValueAt (plot.xToFrequency (plot.x0 + (float) peakColumn + dx)));
    // The hover readout is untilted, so the tilt at the tone's frequency is applied before
    // comparing it with the tilted curve.
    EXPECT_NEAR (*peak, tiltedLevel (hover, (float) c.hz, view.getCurrentTilt()), 1.0f) << "hover readout";
    // Against the tone's true level the tolerance widens to 1.6 dB, since the curve is checked
    // against its own inputs above.
    EXPECT_NEAR (*peak, tiltedLevel (c.toneDb, (float) c.hz, view.getCurrentTilt()), 1.6f) << "the tone's level";
}

// There are six signal shapes at each of four widths, which gives 24 cases.
std::vector<PeakCase> peakCases()
{
    std::vector<PeakCase> cases;
    for (int w : { 455, 910, 1820, 2910 })
    {
        // A pinkDb of -300 is below -200, so this case has no noise.
        cases.push_back ({ "sineOverSilence", 937.5 /* a bin centre at every size */, 0.0f, -300.0f, w });
        cases.push_back ({ "sineOverPink", 1000.0, -12.0f, -24.0f, w });
        cases.push_back ({ "bassSineOverPink", 100.0, -12.0f, -24.0f, w }); // bins sparser than columns
        cases.push_back ({ "quietSineOverSilence", 937.5, -60.0f, -300.0f, w });
        // The same two-tone pair appears twice, so each tone in turn is the one located and
        // measured.
        cases.push_back ({ "twoSinesOverPink", 1000.0, -12.0f, -24.0f, w, 1260.0 });
        cases.push_back ({ "twoSinesOverPinkUpper", 1260.0, -12.0f, -24.0f, w, 1000.0 });
    }
    return cases;
}

// Names carry the width, for example "sineOverPink_w910".
INSTANTIATE_TEST_SUITE_P (Widths, SpectrumCurvePeakTest, ::testing::ValuesIn (peakCases()),
                          [] (const auto& info)
                          { return std::string (info.param.name) + "_w" + std::to_string (info.param.width); });

// The symptom: a full-scale bin-centred sine over silence drew no curve at all at 910 x 329.
class SpectrumCurvePixelTest : public SpectrumViewTest
{
protected:
    // CurrentTheme is reset after every test in this fixture, so theme state does not carry into
    // the next one.
    void TearDown() override { CurrentTheme::reset(); }
    juce::Image render()
    {
        view.setSize (910, viewH);
        juce::Image image (juce::Image::ARGB, 910, viewH, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }
};

TEST_F (SpectrumCurvePixelTest, FullScaleSineReachesTheTopOfThePlot)
{
    // The quiet render is a baseline. The grid and labels are the same in both images, so only the
    // curve shows up in the difference.
    const auto quiet = render();
    feed (sine (centredHz, 1.0f, 1.0f), settleFrames);
    const auto toned = render();
    const auto a = SpectrumGrid::plotArea (910, viewH);
    const SpectrumPlotMapping plot { a.getX(), a.getY(), a.getWidth(), a.getHeight(), view.getMinFrequency(),
                                     view.getMaxFrequency(), view.getDisplayBottom() };
    // This is the plot row 3 dB below full scale, rounded to the nearest pixel.
    const int y = juce::roundToInt (plot.dbToY (-3.0f));
    int lit = 0;
    const int x = (int) plot.frequencyToX ((float) centredHz);
    // Five pixels around the tone's x allow for the curve's peak landing a column or two off.
    for (int dx = -2; dx <= 2; ++dx)
    {
        const auto p = toned.getPixelAt (x + dx, y), q = quiet.getPixelAt (x + dx, y);
        // lit keeps the largest single channel difference between the two renders, from 0 to 255.
        lit = std::max ({ lit, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                          std::abs (p.getBlue() - q.getBlue()) });
    }
    EXPECT_GT (lit, 40) << "the curve passes 3 dB below full scale at the tone";
}
} // namespace

namespace
{
// Pink noise against the "Pink" reference: a flat difference is the right answer. Read from band power
// means of the slow average, the line stays within +-3 dB from 50 Hz to 15 kHz and moves smoothly where
// columns hold many bins.
struct ReferenceCase
{
    const char* name;
    int width;
    unsigned seed;
};

class ReferenceDifferenceTest : public SpectrumViewTest, public ::testing::WithParamInterface<ReferenceCase>
{
};

TEST_P (ReferenceDifferenceTest, PinkNoiseAgainstPinkIsFlat)
{
    const auto& c = GetParam();
    // Sets specRefFactory to 1, the factory reference that the comment above calls "Pink".
    setPlain (processor, ParamIds::specRefFactory, 1.0f);
    feed (pink (-12.0f, c.seed), 200);
    const auto& ref = view.getReference();
    ASSERT_TRUE (ref.valid);

    const auto a = SpectrumGrid::plotArea (c.width, viewH);
    const SpectrumPlotMapping plot { a.getX(), a.getY(), a.getWidth(), a.getHeight(), view.getMinFrequency(),
                                     view.getMaxFrequency(), view.getDisplayBottom() };
    const auto prepared = PreparedSpectrum::of (view).columns (c.width, viewH, view.getCurrentTilt());
    const auto& cols = prepared.bandLevels;
    const float offset = prepared.referenceOffset;

    // previous starts as NaN so the first valid column adds no step. lo and hi start outside any
    // difference the test expects.
    float previous = std::numeric_limits<float>::quiet_NaN(), largestStep = 0.0f, lo = 1000.0f, hi = -1000.0f;
    int inRange = 0;
    for (int n = 0; n < (int) cols.size(); ++n)
    {
        // Columns with no reading give NaN and are skipped without updating previous, so a step is
        // measured across the gap.
        const float d = SpectrumReadings::difference (cols, n, plot, ref, offset);
        if (std::isnan (d))
            continue;
        const float f = plot.xToFrequency (plot.x0 + (float) n);
        // Steps are measured only from 1 kHz up, where columns hold many bins.
        if (f >= 1000.0f && ! std::isnan (previous))
            largestStep = std::max (largestStep, std::abs (d - previous));
        if (f >= 50.0f && f <= 15000.0f)
        {
            lo = std::min (lo, d), hi = std::max (hi, d);
            ++inRange;
        }
        previous = d;
    }
    // More than half the plot's columns must read within 50 Hz to 15 kHz, so the range checks
    // cannot pass on a handful of columns.
    EXPECT_GT (inRange, (int) plot.width / 2);
    EXPECT_GE (lo, -3.0f);
    EXPECT_LE (hi, 3.0f);
    EXPECT_LT (largestStep, 0.5f) << "no bin-by-bin swings where columns hold many bins";
    // The measured range is recorded as a test property, so it shows in the test report even when
    // the test passes.
    RecordProperty ("differenceRange", (std::to_string (lo) + " .. " + std::to_string (hi)).c_str());
}

INSTANTIATE_TEST_SUITE_P (Widths, ReferenceDifferenceTest,
                          ::testing::Values (ReferenceCase { "w455", 455, 5 }, ReferenceCase { "w910", 910, 5 },
                                             ReferenceCase { "w910seed11", 910, 11 }, ReferenceCase { "w1820", 1820, 5 },
                                             ReferenceCase { "w2910", 2910, 23 }),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace

namespace
{
// Peak hold lifts the bins around a tone too: a louder tone held a few columns away took the live
// tone's prominence in the history, and the line fell to its smoothed level under the live curve.
TEST_F (SpectrumViewTest, HistoryLineNeverDipsUnderTheCurveAtATone)
{
    // Turns the history (peak hold) line on.
    setPlain (processor, ParamIds::specHistory, 1.0f);
    const float gain = std::pow (10.0f, -12.0f / 20.0f);
    // A 0 dB tone at 1024 Hz is held first. The live -12 dB tone at 1000 Hz then sits a few
    // columns below it, fed for only 40 frames.
    feed (sum (sine (1024.0, 1.0f, 1.0f), pink (-40.0f, 9)), settleFrames); // held, a few columns up
    feed (sum (sine (1000.0, gain, gain), pink (-40.0f, 10)), 40);

    for (int w : { 455, 910, 1820, 2910 })
    {
        SCOPED_TRACE ("width " + std::to_string (w));
        const auto a = SpectrumGrid::plotArea (w, viewH);
        const SpectrumPlotMapping plot { a.getX(), a.getY(), a.getWidth(), a.getHeight(), view.getMinFrequency(),
                                         view.getMaxFrequency(), view.getDisplayBottom() };
        const auto prepared = PreparedSpectrum::of (view).columns (w, viewH, view.getCurrentTilt());
        const auto& curve = prepared.curve;
        const auto& history = prepared.history;

        // The curve's peak column must be the live 1000 Hz tone, not the held one.
        const auto peak = std::max_element (curve.begin(), curve.end()) - curve.begin();
        EXPECT_NEAR (plot.xToFrequency (plot.x0 + (float) peak), 1000.0f, 20.0f);
        EXPECT_NEAR (curve[(size_t) peak], -12.0f, 1.6f);
        EXPECT_GE (history[(size_t) peak], curve[(size_t) peak]);
        int under = 0;
        for (size_t i = 0; i < curve.size(); ++i)
            under += history[i] < curve[i] ? 1 : 0;
        EXPECT_EQ (under, 0) << "columns where the history line is under the curve";
    }
}
} // namespace
