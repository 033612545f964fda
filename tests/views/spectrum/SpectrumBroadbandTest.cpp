// Broadband content reads at its level per bin on the spectrum: pink noise is flat with tilt 3 at every
// width, lies on the "Pink" reference line, and grows no needles. The columns are the view's own
// (SpectrumReadings) over spectra analysed once and kept, so the table over widths stays fast.
#include "SpectrumTestSupport.h"

#include "views/spectrum/SpectrumDisplayMaths.h"

#include <algorithm>
#include <numeric>

namespace
{
// This is the height of the view in every columns and plot call below.
constexpr int viewH = 329;
// Frames 100 through 200 inclusive, so 101 spectra are kept.
constexpr int firstKept = 100, lastKept = 200; // frames whose spectra are kept

// Seeded pink noise at -24 dB RMS, 200 frames through a view with the "Pink" reference shown (so it keeps
// its slow power average); the spectra of frames 100..200.
struct PinkRun
{
    // Holds the view's smoothed dB spectrum after each kept frame.
    std::vector<std::vector<float>> frames;
    // Holds the slow power average as it stands after the last frame.
    std::vector<float> averagePower;
    ReferenceCurve reference;
    int fftSize = 0;
};

// Borrows the fixture's view and feed outside a test: TestBody is empty so the class can be built,
// and run calls SetUp itself because no test runner does.
class PinkFeeder : public SpectrumViewTest
{
public:
    void TestBody() override {}
    void run (PinkRun& r)
    {
        SetUp();
        setPlain (processor, ParamIds::specRefFactory, 1.0f);
        auto gen = pink (-24.0f, 4);
        for (int f = 1; f <= lastKept; ++f)
        {
            feed (gen, 1);
            if (f >= firstKept)
                r.frames.push_back (view.getSmoothedDb());
        }
        r.averagePower = view.getAveragePower();
        r.reference.setFactory (1);
        r.fftSize = view.getFftSize();
    }
};

// Runs the pink feed once, on the first call, through the initialiser of a static flag; every
// later call returns the same kept data.
const PinkRun& pinkRun()
{
    static PinkRun run;
    static const bool done = [] { PinkFeeder().run (run); return true; }();
    (void) done;
    return run;
}

// The prepared spectrum holds pointers, not copies: levels must outlive it, and the other fields
// point into the static run.
PreparedSpectrum prepared (const std::vector<float>& levels)
{
    PreparedSpectrum p;
    p.smoothedDb = &levels;
    p.averagePower = &pinkRun().averagePower;
    p.reference = &pinkRun().reference;
    p.fftSize = pinkRun().fftSize;
    return p;
}

std::vector<float> drawn (const std::vector<float>& c)
{
    return drawnCurve (c);
}

// The level of the curve over the kept frames (its power mean per column).
std::vector<float> meanCurve (int width, float tilt)
{
    // Averages in power rather than dB, per column over all kept frames, ignoring levels below
    // columnValidLimit; columns valid in no frame stay columnEmpty. Two frames at -10 and -20 dB
    // give powers 0.1 and 0.01, mean 0.055, so -12.6 dB.
    std::vector<double> sum;
    std::vector<int> n;
    for (const auto& levels : pinkRun().frames)
    {
        const auto c = drawn (prepared (levels).columns (width, viewH, tilt).curve);
        sum.resize (c.size(), 0.0);
        n.resize (c.size(), 0);
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i] >= columnValidLimit)
                sum[i] += std::pow (10.0, c[i] / 10.0), ++n[i];
    }
    std::vector<float> mean (sum.size(), columnEmpty);
    for (size_t i = 0; i < sum.size(); ++i)
        if (n[i] > 0)
            mean[i] = (float) (10.0 * std::log10 (sum[i] / n[i]));
    return mean;
}

// Least-squares slope in dB per octave of the curve over lo..hi Hz.
float slope (const std::vector<float>& curve, const SpectrumPlotMapping& plot, float lo, float hi)
{
    // x is octaves from 1 kHz and y is dB, so the fitted slope is in dB per octave; each column is
    // taken at its centre, x0 + i + 0.5.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int n = 0;
    for (int i = 0; i < (int) curve.size(); ++i)
    {
        const float f = plot.xToFrequency (plot.x0 + (float) i + 0.5f);
        if (f < lo || f > hi || curve[(size_t) i] < columnValidLimit)
            continue;
        const double x = std::log2 (f / 1000.0f), y = curve[(size_t) i];
        sx += x, sy += y, sxx += x * x, sxy += x * y, ++n;
    }
    // Computes the ordinary least-squares slope from the running sums.
    return (float) ((n * sxy - sx * sy) / (n * sxx - sx * sx));
}

float bandMean (const std::vector<float>& curve, const SpectrumPlotMapping& plot, float lo, float hi)
{
    // Takes a plain mean of the dB values in the band, not a power mean, and returns columnEmpty
    // if no column there is valid.
    double sum = 0;
    int n = 0;
    for (int i = 0; i < (int) curve.size(); ++i)
    {
        const float f = plot.xToFrequency (plot.x0 + (float) i + 0.5f);
        if (f >= lo && f <= hi && curve[(size_t) i] >= columnValidLimit)
            sum += curve[(size_t) i], ++n;
    }
    return n > 0 ? (float) (sum / n) : columnEmpty;
}

class PinkWidthTest : public ::testing::TestWithParam<int>
{
};

TEST_P (PinkWidthTest, TiltThreeIsFlatAndTiltZeroFallsThreeDbPerOctave)
{
    const int w = GetParam();
    // Only the mapping of columns to frequencies is taken from the last frame.
    const auto plot = prepared (pinkRun().frames.back()).plot (w, viewH);
    // Both slopes are fitted over 100 Hz to 10 kHz on the power-averaged curve, once at each tilt.
    const float flat = slope (meanCurve (w, 3.0f), plot, 100.0f, 10000.0f);
    const float raw = slope (meanCurve (w, 0.0f), plot, 100.0f, 10000.0f);
    EXPECT_NEAR (flat, 0.0f, 0.5f) << "tilt 3";
    EXPECT_NEAR (raw, -3.0f, 0.5f) << "tilt 0";
    RecordProperty ("slopes", (std::to_string (flat) + " / " + std::to_string (raw)).c_str());
}

TEST_P (PinkWidthTest, CurveLiesOnThePinkReferenceLine)
{
    const int w = GetParam();
    const float tilt = 3.0f;
    const auto p = prepared (pinkRun().frames.back());
    const auto plot = p.plot (w, viewH);
    // This is the offset columns reports for the reference line at this tilt, added below as
    // drawReference adds it.
    const float offset = p.columns (w, viewH, tilt).referenceOffset;
    const auto curve = meanCurve (w, tilt);
    float lo = 1000.0f, hi = -1000.0f;
    int checked = 0;
    for (int x = 0; x < (int) curve.size(); ++x)
    {
        const float f = plot.xToFrequency (plot.x0 + (float) x);
        // Only columns from 50 Hz to 15 kHz with a valid level are checked.
        if (f < 50.0f || f > 15000.0f || curve[(size_t) x] < columnValidLimit)
            continue;
        // The line as drawReference draws it.
        const float line = pinkRun().reference.valueAt (f) + offset + tiltedLevel (0.0f, f, tilt);
        const float d = curve[(size_t) x] - line;
        lo = std::min (lo, d), hi = std::max (hi, d);
        ++checked;
    }
    // More than half the plot width must be checked, so the bounds below cannot be met by an
    // almost empty range.
    EXPECT_GT (checked, (int) plot.width / 2);
    EXPECT_GE (lo, -1.5f);
    EXPECT_LE (hi, 1.5f);
    RecordProperty ("curveMinusLine", (std::to_string (lo) + " .. " + std::to_string (hi)).c_str());
}

// A needle: a column more than 4 dB above the median of the columns 3 to 6 away on both sides.
TEST_P (PinkWidthTest, NoFalsePeaks)
{
    const int w = GetParam();
    int over4 = 0, frames = 0;
    float worst = -1000.0f;
    std::vector<float> around;
    for (const auto& levels : pinkRun().frames)
    {
        const auto c = drawn (prepared (levels).columns (w, viewH, 3.0f).curve);
        ++frames;
        // Starts and stops six columns in, so every tested column has a full neighbourhood on both
        // sides.
        for (int i = 6; i + 6 < (int) c.size(); ++i)
        {
            const float rise = standOut (c, i, around);
            // NaN rises are left out of both the worst rise and the count.
            if (std::isnan (rise))
                continue;
            worst = std::max (worst, rise);
            over4 += rise > 4.0f ? 1 : 0;
        }
    }
    // Allows at most one standing-out column per frame on average, and none more than 6 dB above
    // its neighbours.
    EXPECT_LE ((double) over4 / frames, 1.0) << "columns standing more than 4 dB out, per frame";
    EXPECT_LE (worst, 6.0f);
    RecordProperty ("worstRise", std::to_string (worst).c_str());
}

INSTANTIATE_TEST_SUITE_P (Widths, PinkWidthTest, ::testing::Values (455, 910, 1820, 2910),
                          [] (const auto& info) { return "w" + std::to_string (info.param); });

TEST (PinkAcrossWidths, TheOneKilohertzOctaveReadsTheSameAtEveryWidth)
{
    std::vector<float> levels;
    for (int w : { 455, 910, 1820, 2910 })
    {
        const auto plot = prepared (pinkRun().frames.back()).plot (w, viewH);
        // The band from 707 to 1414 Hz is one octave around 1 kHz; each width's level must lie
        // within 1 dB of the mean over the four widths.
        levels.push_back (bandMean (meanCurve (w, 3.0f), plot, 707.0f, 1414.0f));
    }
    const float mean = std::accumulate (levels.begin(), levels.end(), 0.0f) / (float) levels.size();
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR (levels[i], mean, 1.0f) << "width index " << i;
}
} // namespace

namespace
{
// At 512 points the first bin lies at 93.75 Hz: no bar and no fill left of its column.
class SmallTransformTest : public SpectrumViewTest, public ::testing::WithParamInterface<int>
{
protected:
    // Restores the theme after each case.
    void TearDown() override { CurrentTheme::reset(); }
    juce::Image render()
    {
        view.setSize (910, viewH);
        view.update(); // columns for this size
        // Renders into a cleared RGB image of a fixed size, so two renders can be compared pixel
        // by pixel.
        juce::Image image (juce::Image::RGB, 910, viewH, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        view.paintEntireComponent (g, false);
        return image;
    }
};

TEST_P (SmallTransformTest, NothingIsDrawnBelowTheFirstBin)
{
    setPlain (processor, ParamIds::fftSize, 0.0f);
    setPlain (processor, ParamIds::specBands, (float) GetParam());
    setPlain (processor, ParamIds::specPiano, 0.0f);
    feed (silence(), 30);
    // A silent render serves as the baseline; any pixel that differs from it was drawn by the
    // spectrum.
    const auto empty = render();
    feed (pink (-12.0f, 2), 60);
    const auto drawnImage = render();
    ASSERT_EQ (view.getFftSize(), 512);

    const auto a = SpectrumGrid::plotArea (910, viewH);
    const SpectrumPlotMapping plot { a.getX(), a.getY(), a.getWidth(), a.getHeight(), view.getMinFrequency(),
                                     view.getMaxFrequency(), view.getDisplayBottom() };
    // This is the column where 93.75 Hz falls, counted from the plot's left edge.
    const int firstColumn = (int) (plot.x0 + std::floor (plot.width * plot.frequencyPosition (93.75f)));
    int differing = 0;
    // Stops one column short of firstColumn and leaves out the top two and bottom four rows of the
    // plot.
    for (int x = (int) plot.x0; x < firstColumn - 1; ++x)
        for (int y = (int) plot.y0 + 2; y < (int) (plot.y0 + plot.height) - 4; ++y)
            differing += drawnImage.getPixelAt (x, y) != empty.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "pixels drawn left of the first bin's column";

    int lit = 0; // and the spectrum is drawn right of it
    // Six columns right of the first bin, more than ten rows must differ from the silent render.
    for (int y = (int) plot.y0; y < (int) (plot.y0 + plot.height) - 4; ++y)
        lit += drawnImage.getPixelAt (firstColumn + 6, y) != empty.getPixelAt (firstColumn + 6, y) ? 1 : 0;
    EXPECT_GT (lit, 10);
}

// Both specBands values, 0 and 64, must leave the area left of the first bin empty.
INSTANTIATE_TEST_SUITE_P (Styles, SmallTransformTest, ::testing::Values (0, 64),
                          [] (const auto& info) { return info.param == 0 ? std::string ("curve") : std::string ("bars64"); });
} // namespace

