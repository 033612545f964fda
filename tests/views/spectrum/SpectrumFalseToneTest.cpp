// A bin is drawn as a tone only where a tone is: on pink noise no column of the live curve stands out
// of its neighbourhood in any frame, while tones still read at their peak, steady or just begun. Frames
// run through the view's analysis and its readings at several widths (kept from frame to frame as the
// view keeps its own); nothing is painted.
#include "SpectrumTestSupport.h"

#include "views/spectrum/SpectrumDisplayMaths.h"

namespace
{
constexpr int viewH = 329;
constexpr int widths[] = { 910, 1820, 2910 };
constexpr double centredHzValue = 937.5; // a bin centre for every FFT size at 48 kHz

struct Reading
{
    int width;
    SpectrumReadings readings;
};

std::vector<Reading> readingsAtEveryWidth()
{
    std::vector<Reading> r;
    for (int w : widths)
        r.push_back ({ w, {} });
    return r;
}

class FalseToneNoiseTest : public SpectrumViewTest, public ::testing::WithParamInterface<unsigned>
{
};

// Pink noise at -24 dB, 3000 frames: no column more than 6 dB above the median of the columns 3 to 6
// away on both sides.
TEST_P (FalseToneNoiseTest, NoColumnStandsOutOfPinkNoise)
{
    constexpr int frames = 3000;
    view.setSize (widths[0], viewH);
    auto at = readingsAtEveryWidth();
    struct Worst
    {
        float rise = -1000.0f;
        int frame = -1;
        float hz = 0.0f;
    } worst[std::size (widths)];
    auto noise = pink (-24.0f, GetParam());
    std::vector<float> around;
    for (int f = 0; f < frames; ++f)
    {
        feed (noise, 1);
        if (f < settleFrames) // the transform fills
            continue;
        const auto p = PreparedSpectrum::of (view);
        for (size_t k = 0; k < at.size(); ++k)
        {
            const auto plot = p.plot (at[k].width, viewH);
            at[k].readings.build (p.frame (view.getCurrentTilt()), plot);
            const auto c = drawnCurve (at[k].readings.curve);
            for (int i = 0; i < (int) c.size(); ++i)
                if (const float rise = standOut (c, i, around); rise > worst[k].rise)
                    worst[k] = { rise, f, plot.xToFrequency (plot.x0 + (float) i) };
        }
    }
    for (size_t k = 0; k < at.size(); ++k)
    {
        SCOPED_TRACE (at[k].width);
        RecordProperty ("worstRise_w" + std::to_string (at[k].width), std::to_string (worst[k].rise));
        EXPECT_LE (worst[k].rise, 6.0f) << "in frame " << worst[k].frame << " at " << worst[k].hz << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Seeds, FalseToneNoiseTest, ::testing::Values (1u, 2u, 3u, 4u, 5u),
                          [] (const auto& info) { return "seed" + std::to_string (info.param); });
} // namespace

namespace
{
// Whether the curve reads a tone at hz at its peak: the highest column within a semitone of it is within
// 1 dB of the tone's highest bin (tilted, as the curve draws it).
::testing::AssertionResult readsAtItsPeak (const SpectrumComponent& view, const SpectrumReadings& readings, int width,
                                           double hz)
{
    const auto plot = PreparedSpectrum::of (view).plot (width, viewH);
    const int c0 = (int) (plot.frequencyToX ((float) hz * 0.944f) - plot.x0);
    const int c1 = (int) (plot.frequencyToX ((float) hz * 1.059f) - plot.x0);
    const auto column = *std::max_element (readings.curve.begin() + c0, readings.curve.begin() + c1 + 1);
    const double binHz = 48000.0 / view.getFftSize();
    float bin = -1000.0f; // the tone's own bins
    for (int j = (int) std::lround (hz / binHz) - 2; j <= (int) std::lround (hz / binHz) + 2; ++j)
        bin = std::max (bin, tiltedLevel (view.getSmoothedDb()[(size_t) j], (float) (j * binHz), view.getCurrentTilt()));
    if (column >= bin - 1.0f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the column reads " << column << " dB, the tone's bin " << bin << " dB";
}

class FalseToneToneTest : public SpectrumViewTest
{
protected:
    void SetUp() override
    {
        SpectrumViewTest::SetUp();
        view.setSize (widths[0], viewH);
    }

    // Builds the readings at every width for the view's latest frame.
    void read (std::vector<Reading>& at)
    {
        const auto p = PreparedSpectrum::of (view);
        for (auto& r : at)
            r.readings.build (p.frame (view.getCurrentTilt()), p.plot (r.width, viewH));
    }
};

// A steady tone 10 dB above the noise's mean power per bin reads at its peak in every frame, once it has
// stood for twice the slow average's time constant (about 4 s).
TEST_F (FalseToneToneTest, ASteadyToneTenDbOverTheNoisePerBinReadsAtItsPeak)
{
    setPlain (processor, ParamIds::specRefFactory, 1.0f); // keeps the slow power average
    auto noise = pink (-24.0f, 9);
    feed (noise, 200);
    const int bin = binOf (centredHz);
    double mean = 0.0;
    for (int j = bin - 8; j <= bin + 8; ++j)
        mean += view.getAveragePower()[(size_t) j] / 17.0;
    const float toneDb = 10.0f * std::log10 ((float) mean) + 10.0f;
    const float gain = std::pow (10.0f, toneDb / 20.0f);
    RecordProperty ("toneDb", std::to_string (toneDb));

    auto at = readingsAtEveryWidth();
    const auto signal = sum (noise, sine (centredHz, gain, gain));
    feed (signal, 2 * SpectrumLevels::toneAverageFrames);
    int missed[std::size (widths)] = {};
    for (int f = 0; f < 600; ++f)
    {
        feed (signal, 1);
        read (at);
        for (size_t k = 0; k < at.size(); ++k)
            missed[k] += readsAtItsPeak (view, at[k].readings, at[k].width, centredHz) ? 0 : 1;
    }
    for (size_t k = 0; k < at.size(); ++k)
        EXPECT_EQ (missed[k], 0) << "frames of 600 at width " << at[k].width;
}

struct Onset
{
    const char* name;
    double hz;
    float toneDb, pinkDb; // pinkDb below -200: silence
};

class FalseToneOnsetTest : public FalseToneToneTest, public ::testing::WithParamInterface<Onset>
{
};

// A tone reads at its peak within 0.2 s (12 frames of 800 samples at 48 kHz) of its start, and from then on.
TEST_P (FalseToneOnsetTest, ATonesPeakShowsWithinAFifthOfASecond)
{
    const auto& c = GetParam();
    const auto background = c.pinkDb > -200.0f ? pink (c.pinkDb, 6) : silence();
    feed (background, 120);
    auto at = readingsAtEveryWidth();
    read (at);
    const float gain = std::pow (10.0f, c.toneDb / 20.0f);
    const auto signal = sum (background, sine (c.hz, gain, gain));
    constexpr int within = 12, watched = 40;
    int lastMissed[std::size (widths)] = { -1, -1, -1 };
    for (int f = 1; f <= watched; ++f)
    {
        feed (signal, 1);
        read (at);
        for (size_t k = 0; k < at.size(); ++k)
            if (! readsAtItsPeak (view, at[k].readings, at[k].width, c.hz))
                lastMissed[k] = f;
    }
    for (size_t k = 0; k < at.size(); ++k)
        EXPECT_LT (lastMissed[k], within) << "the last frame that missed the peak, at width " << at[k].width;
}

INSTANTIATE_TEST_SUITE_P (Tones, FalseToneOnsetTest,
                          ::testing::Values (Onset { "fullScaleOverSilence", centredHzValue, 0.0f, -300.0f },
                                             Onset { "minus12OverPink", 1000.0, -12.0f, -24.0f },
                                             Onset { "minus60OverSilence", centredHzValue, -60.0f, -300.0f },
                                             Onset { "minus24OverPink", 3000.0, -24.0f, -24.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
