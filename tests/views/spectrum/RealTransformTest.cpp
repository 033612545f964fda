#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "views/spectrum/RealTransform.h"

// The views' transform engine against the framework's real-only forward transform: the same bins to
// within float rounding of the largest one, for tones, noise and silence at every size the views use;
// a block with NaN or infinity must not crash and leaves its bins non-finite where the framework's are.
namespace
{
enum class Signal
{
    centredSine,
    offBinSine,
    noise,
    silence,
    withNaN,
    withInfinity
};

struct Case
{
    int order;
    Signal signal;
};

std::string signalName (Signal s)
{
    switch (s)
    {
        case Signal::centredSine: return "CentredSine";
        case Signal::offBinSine: return "OffBinSine";
        case Signal::noise: return "Noise";
        case Signal::silence: return "Silence";
        case Signal::withNaN: return "WithNaN";
        case Signal::withInfinity: return "WithInfinity";
    }
    return {};
}

std::vector<float> block (int n, Signal s)
{
    std::vector<float> x ((size_t) n, 0.0f);
    std::mt19937 rng (7);
    std::normal_distribution<float> d (0.0f, 0.3f);
    for (int i = 0; i < n; ++i)
    {
        const double t = (double) i / (double) n;
        switch (s)
        {
            case Signal::centredSine: x[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * 37.0 * t); break;
            case Signal::offBinSine: x[(size_t) i] = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 100.37 * t + 0.3); break;
            case Signal::silence: break;
            default: x[(size_t) i] = d (rng); break;
        }
    }
    if (s == Signal::withNaN)
        x[(size_t) n / 3] = std::numeric_limits<float>::quiet_NaN();
    if (s == Signal::withInfinity)
        x[(size_t) n / 2] = std::numeric_limits<float>::infinity();
    return x;
}

class RealTransformTest : public ::testing::TestWithParam<Case>
{
};

TEST_P (RealTransformTest, BinsAgreeWithTheFrameworksTransform)
{
    const auto [order, signal] = GetParam();
    const int n = 1 << order;
    const auto x = block (n, signal);

    std::vector<float> expected ((size_t) 2 * (size_t) n, 0.0f);
    std::copy (x.begin(), x.end(), expected.begin());
    juce::dsp::FFT (order).performRealOnlyForwardTransform (expected.data(), true);

    RealTransform transform (order);
    ASSERT_EQ (transform.size(), n);
    std::copy (x.begin(), x.end(), transform.input());
    transform.perform();
    const float* bins = transform.output();

    float peak = 0.0f;
    for (int k = 0; k <= n / 2; ++k)
        if (std::isfinite (expected[(size_t) (2 * k)]) && std::isfinite (expected[(size_t) (2 * k + 1)]))
            peak = std::max (peak, std::hypot (expected[(size_t) (2 * k)], expected[(size_t) (2 * k + 1)]));
    const float tolerance = 1.0e-5f * peak;
    int finiteBins = 0;
    for (int k = 0; k <= n / 2; ++k)
    {
        const float re = bins[2 * k], im = bins[2 * k + 1];
        const float wantRe = expected[(size_t) (2 * k)], wantIm = expected[(size_t) (2 * k + 1)];
        const bool finite = std::isfinite (re) && std::isfinite (im);
        ASSERT_EQ (finite, std::isfinite (wantRe) && std::isfinite (wantIm)) << "bin " << k;
        if (! finite)
            continue;
        ++finiteBins;
        ASSERT_LE (std::abs (re - wantRe), tolerance) << "bin " << k;
        ASSERT_LE (std::abs (im - wantIm), tolerance) << "bin " << k;
    }
    if (signal == Signal::silence)
    {
        EXPECT_EQ (peak, 0.0f);
    }
    if (signal == Signal::withNaN || signal == Signal::withInfinity)
    {
        EXPECT_LT (finiteBins, n / 2 + 1); // the bad sample reaches the bins: the view's non-finite handling is met
    }
}

std::vector<Case> cases()
{
    std::vector<Case> c;
    for (int order : { 9, 11, 13, 14, 15 })
        for (auto s : { Signal::centredSine, Signal::offBinSine, Signal::noise, Signal::silence, Signal::withNaN, Signal::withInfinity })
            c.push_back ({ order, s });
    return c;
}

INSTANTIATE_TEST_SUITE_P (SizesAndSignals, RealTransformTest, ::testing::ValuesIn (cases()),
                          [] (const auto& info) { return std::to_string (1 << info.param.order) + "Points" + signalName (info.param.signal); });

// A transform is built again whenever the view's size changes; instances of every size live side by side
// (several views, several plug-in instances) and each keeps its own bins.
TEST (RealTransform, InstancesOfDifferentSizesKeepTheirOwnBins)
{
    RealTransform a (11), b (13), c (11);
    const auto x = block (1 << 11, Signal::centredSine), y = block (1 << 13, Signal::noise);
    std::copy (x.begin(), x.end(), a.input());
    std::copy (y.begin(), y.end(), b.input());
    std::copy (x.begin(), x.end(), c.input());
    a.perform();
    b.perform();
    c.perform();
    EXPECT_EQ (std::memcmp (a.output(), c.output(), sizeof (float) * (size_t) (a.size() + 2)), 0);
    EXPECT_NEAR (std::hypot (a.output()[2 * 37], a.output()[2 * 37 + 1]), (float) (1 << 11) / 2.0f, 1.0e-2f);
}
} // namespace
