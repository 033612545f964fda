#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <vector>

#include "views/spectrum/RealTransform.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumLevels.h"
#include "views/spectrum/SpectrumTestSupport.h"

// The view takes each bin's magnitude from its transform engine's complex output itself. Its levels must
// be exactly those of the magnitudes the framework's frequency-only transform takes (std::abs of each
// complex bin) of that engine's bins, for music-like content and for a block with an infinite sample
// (whose bins are infinite or NaN); and those magnitudes agree with the framework's own transform to
// within float rounding of the largest bin. Only the bins a plot can read are analysed.
namespace
{
class SpectrumMagnitudeTest : public SpectrumViewTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (SpectrumMagnitudeTest, LevelsMatchTheFrequencyOnlyMagnitudesOfTheViewsTransform)
{
    const bool infinite = GetParam();
    auto tone = sine (1234.5, 0.5f, 0.25f);
    auto noise = pink (-30.0f, 3);
    const Generator signal = [=] (float* l, float* r, int n, long long start)
    {
        noise (l, r, n, start);
        std::vector<float> tl ((size_t) n), tr ((size_t) n);
        tone (tl.data(), tr.data(), n, start);
        for (int i = 0; i < n; ++i)
            l[i] += tl[(size_t) i], r[i] += tr[(size_t) i];
        if (infinite && start == 0)
            l[n / 2] = std::numeric_limits<float>::infinity();
    };
    feed (signal, 1); // one update from the floor: each level moves from -120 dB towards its reading

    const int n = view.getFftSize();
    std::vector<float> left ((size_t) n), right ((size_t) n), framework ((size_t) (2 * n), 0.0f);
    processor.analysisRing.readLatest (left.data(), right.data(), n, 0);
    for (int i = 0; i < n; ++i)
        framework[(size_t) i] = monoMix (0, left[(size_t) i], right[(size_t) i]);
    juce::dsp::WindowingFunction<float> (n, juce::dsp::WindowingFunction<float>::hann, true).multiplyWithWindowingTable (framework.data(), (size_t) n);
    RealTransform transform (view.getFftOrder());
    std::copy (framework.begin(), framework.begin() + n, transform.input());
    transform.perform();
    std::vector<float> data ((size_t) n / 2 + 1);
    for (int j = 0; j <= n / 2; ++j)
        data[(size_t) j] = std::abs (std::complex<float> (transform.output()[2 * j], transform.output()[2 * j + 1]));
    juce::dsp::FFT (view.getFftOrder()).performFrequencyOnlyForwardTransform (framework.data(), true);

    float peak = 0.0f;
    for (int j = 0; j <= n / 2; ++j)
        if (std::isfinite (framework[(size_t) j]))
            peak = std::max (peak, framework[(size_t) j]);
    int apart = 0, firstApart = -1;
    for (int j = 0; j <= n / 2; ++j)
    {
        const float a = data[(size_t) j], b = framework[(size_t) j];
        const bool agree = std::isfinite (a) == std::isfinite (b) && (! std::isfinite (a) || std::abs (a - b) <= 1.0e-5f * peak);
        if (! agree && apart++ == 0)
            firstApart = j;
    }
    EXPECT_EQ (apart, 0) << "first at bin " << firstApart;

    const float attack = spectrumAttack (processor.apvts.getRawParameterValue (ParamIds::specSmooth)->load());
    const float release = spectrumRelease (processor.apvts.getRawParameterValue (ParamIds::specSmooth)->load());
    const auto& levels = view.getSmoothedDb();
    int differing = 0, first = -1;
    // The bins above anything a setting shows (20 kHz and the neighbourhoods read there) are not analysed:
    // they stay where they started.
    const int shown = SpectrumLevels::binsRead (view.getNumBins(), rate / n, 20000.0f);
    ASSERT_LT (shown, view.getNumBins());
    for (int j = shown; j < view.getNumBins(); ++j)
        ASSERT_EQ (levels[(size_t) j], spectrumFloorDb) << "bin " << j;
    for (int j = 0; j < shown; ++j)
    {
        const float level = magnitudeToDb (2.0f / (float) n * data[(size_t) j]);
        const float expected = spectrumFloorDb + (level - spectrumFloorDb) * (level > spectrumFloorDb ? attack : release);
        if (std::memcmp (&expected, &levels[(size_t) j], sizeof (float)) != 0 && differing++ == 0)
            first = j;
    }
    EXPECT_EQ (differing, 0) << "first at bin " << first;
}

INSTANTIATE_TEST_SUITE_P (Blocks, SpectrumMagnitudeTest, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? std::string ("WithAnInfiniteSample") : std::string ("Music"); });
} // namespace
