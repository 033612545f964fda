#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumTestSupport.h"

// The view takes each bin's magnitude from the transform's complex output itself. Its levels must be
// exactly those of the framework's frequency-only transform, for music-like content and for a block
// with an infinite sample (whose bins are infinite or NaN).
namespace
{
class SpectrumMagnitudeTest : public SpectrumViewTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P (SpectrumMagnitudeTest, LevelsMatchTheFrameworksFrequencyOnlyTransform)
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
    std::vector<float> left ((size_t) n), right ((size_t) n), data ((size_t) (2 * n), 0.0f);
    processor.analysisRing.readLatest (left.data(), right.data(), n, 0);
    for (int i = 0; i < n; ++i)
        data[(size_t) i] = monoMix (0, left[(size_t) i], right[(size_t) i]);
    juce::dsp::WindowingFunction<float> (n, juce::dsp::WindowingFunction<float>::hann, true).multiplyWithWindowingTable (data.data(), (size_t) n);
    juce::dsp::FFT (view.getFftOrder()).performFrequencyOnlyForwardTransform (data.data(), true);

    const float attack = spectrumAttack (processor.apvts.getRawParameterValue (ParamIds::specSmooth)->load());
    const float release = spectrumRelease (processor.apvts.getRawParameterValue (ParamIds::specSmooth)->load());
    const auto& levels = view.getSmoothedDb();
    int differing = 0, first = -1;
    for (int j = 0; j < view.getNumBins(); ++j)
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
