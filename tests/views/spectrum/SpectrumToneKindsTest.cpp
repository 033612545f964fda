// Tone classification against its definition, worked out bin by bin: the classifier sums the
// neighbourhoods through running sums and tests four bins at a time.
#include "SpectrumTestSupport.h"

#include <limits>

#include "views/spectrum/SpectrumLevels.h"

namespace
{
// The kinds by their definition. A tone's peak: a bin not below its left neighbour and above its right one,
// whose power exceeds the threshold (for the bins classified) times the mean power of its neighbourhood,
// the bins lobeBins + 1 .. neighbourhoodBins away on either side that lie within 1 .. n - 1. A tone's lobe:
// a bin within lobeBins of a peak. Anything else is broadband. closeCall marks the peaks whose power lies
// within a billionth of the threshold's level, where the rounding of a sum may decide either way.
struct DefinedKinds
{
    std::vector<std::uint8_t> kinds;
    std::vector<bool> closeCall;
};

DefinedKinds definedKinds (const std::vector<float>& power, int first, int last)
{
    using namespace SpectrumLevels;
    const int n = (int) power.size();
    DefinedKinds d { std::vector<std::uint8_t> ((size_t) n, broadband), std::vector<bool> ((size_t) n, false) };
    first = std::max (first, 1);
    last = std::min (last, n - 2);
    const double threshold = toneThreshold (last - first + 1);
    for (int j = first; j <= last; ++j)
    {
        const float p = power[(size_t) j];
        if (! (p >= power[(size_t) j - 1] && p > power[(size_t) j + 1]))
            continue;
        double sum = 0.0;
        int count = 0;
        for (int k = j - neighbourhoodBins; k <= j + neighbourhoodBins; ++k)
            if (k >= 1 && k <= n - 1 && std::abs (k - j) > lobeBins)
            {
                sum += (double) power[(size_t) k];
                ++count;
            }
        if (count == 0)
            continue;
        const double level = threshold * sum / count;
        d.closeCall[(size_t) j] = std::abs ((double) p - level) <= 1.0e-9 * level;
        if ((double) p > level)
            d.kinds[(size_t) j] = tonePeak;
    }
    for (int j = first; j <= last; ++j)
        if (d.kinds[(size_t) j] == tonePeak)
            for (int k = std::max (1, j - lobeBins); k <= std::min (n - 1, j + lobeBins); ++k)
                if (d.kinds[(size_t) k] == broadband)
                    d.kinds[(size_t) k] = toneLobe;
    return d;
}

struct KindsCase
{
    const char* name;
    int bins, first, last;
    int content; // 0 noise with tones, 1 plateaus and ties, 2 zeros, NaN and infinity among noise
};

class ToneKindsTest : public ::testing::TestWithParam<KindsCase>
{
};

TEST_P (ToneKindsTest, KindsAreTheDefinitionsBinByBin)
{
    const auto& c = GetParam();
    std::mt19937 rng (17);
    std::exponential_distribution<float> noise (1.0f);
    // Tones about as high above the noise's mean as the threshold: the sums decide them either way.
    const float threshold = SpectrumLevels::toneThreshold (std::min (c.last, c.bins - 2) - std::max (c.first, 1) + 1);
    std::uniform_real_distribution<float> nearThreshold (0.8f * threshold, 1.25f * threshold);
    std::vector<float> power ((size_t) c.bins);
    int firstNonFinite = c.bins;
    for (int j = 0; j < c.bins; ++j)
    {
        float p = noise (rng);
        if (j % 41 == 7)
            p = nearThreshold (rng);
        if (c.content == 1)
            p = (float) ((j / 3) % 5) + (j % 53 == 11 ? 300.0f : 0.0f); // equal neighbours and flat tops
        if (c.content == 2 && j % 37 == 3 && j > c.bins / 2)
            p = j % 3 == 0 ? 0.0f : (j % 3 == 1 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity());
        if (! std::isfinite (p))
            firstNonFinite = std::min (firstNonFinite, j);
        power[(size_t) j] = p;
    }
    std::vector<std::uint8_t> kinds;
    std::vector<double> prefix;
    SpectrumLevels::classifyBins (power.data(), c.bins, c.first, c.last, kinds, prefix);
    const auto expected = definedKinds (power, c.first, c.last);
    ASSERT_EQ (kinds.size(), expected.kinds.size());
    // From where a neighbourhood reaches a power that is not a number or infinite, the classifier's running
    // sums are not numbers either: no bin there reads as a tone's peak. No frame has such a bin among finite
    // ones (a sample of that kind reaches every bin of its transform), so only that is checked there.
    using SpectrumLevels::lobeBins, SpectrumLevels::neighbourhoodBins;
    int tones = 0, closeCalls = 0;
    for (int j = 0; j < c.bins; ++j)
    {
        tones += kinds[(size_t) j] == SpectrumLevels::tonePeak ? 1 : 0;
        if (j >= firstNonFinite - neighbourhoodBins)
        {
            ASSERT_NE ((int) kinds[(size_t) j], (int) SpectrumLevels::tonePeak) << "bin " << j << " near a non-finite power";
            continue;
        }
        if (j >= firstNonFinite - neighbourhoodBins - lobeBins)
            continue; // a lobe of a peak in the part above
        if (kinds[(size_t) j] == expected.kinds[(size_t) j])
            continue;
        // A different kind only where a peak within a lobe's reach was a close call.
        bool close = false;
        for (int k = std::max (0, j - lobeBins); k <= std::min (c.bins - 1, j + lobeBins); ++k)
            close = close || expected.closeCall[(size_t) k];
        ASSERT_TRUE (close) << "bin " << j << ": " << (int) kinds[(size_t) j] << " where the definition gives "
                            << (int) expected.kinds[(size_t) j];
        ++closeCalls;
    }
    EXPECT_LE (closeCalls, 2) << "close calls are rare";
    EXPECT_GT (tones, 0); // the case tells tones from noise somewhere
}

INSTANTIATE_TEST_SUITE_P (Spans, ToneKindsTest,
                          ::testing::Values (KindsCase { "Noise8192", 8192, 0, 8191, 0 },
                                             KindsCase { "OddSpan", 4096, 37, 3001, 0 },
                                             KindsCase { "ShortSpan", 300, 5, 30, 0 },
                                             KindsCase { "PlateausAndTies", 2048, 1, 2046, 1 },
                                             KindsCase { "ZerosNanInfinity", 2048, 3, 2040, 2 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
