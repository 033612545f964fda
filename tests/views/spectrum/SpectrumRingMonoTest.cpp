// The spectrum's mono block read straight from the ring: the same bits as both channels read, then mixed
// and windowed.
#include "SpectrumTestSupport.h"

#include "support/FloatBits.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"

namespace
{
struct RingCase
{
    const char* name;
    int capacity;         // 0: never prepared
    std::uint32_t startAt; // the ring's counter before the first write
    int written, n;
};

class RingMonoTest : public ::testing::TestWithParam<RingCase>
{
};

TEST_P (RingMonoTest, EqualsBothChannelsReadThenMixedAndWindowed)
{
    const auto& c = GetParam();
    AnalysisRing ring;
    if (c.capacity > 0)
        ring.prepare (c.capacity);
    ring.setWritePosForTesting (c.startAt);
    std::mt19937 rng (3);
    std::normal_distribution<float> gauss (0.0f, 0.3f);
    std::vector<float> l (97), r (97);
    for (int done = 0; done < c.written; done += 97)
    {
        for (size_t i = 0; i < l.size(); ++i)
            l[i] = gauss (rng), r[i] = gauss (rng);
        ring.push (l.data(), r.data(), 97);
    }
    std::vector<float> left ((size_t) c.n), right ((size_t) c.n), expected ((size_t) c.n), mono ((size_t) c.n, -1.0f);
    std::vector<float> window ((size_t) c.n);
    for (int i = 0; i < c.n; ++i)
        window[(size_t) i] = 0.25f + (float) i / (float) c.n; // no zeros: a product shows its sample
    ring.readLatest (left.data(), right.data(), c.n, 0);
    for (int mode = 0; mode <= 4; ++mode)
    {
        bool anyNonZero = false;
        for (int i = 0; i < c.n; ++i)
        {
            const float x = monoMix (mode, left[(size_t) i], right[(size_t) i]);
            anyNonZero = anyNonZero || x != 0.0f;
            expected[(size_t) i] = x * window[(size_t) i];
        }
        EXPECT_EQ (readLatestMonoWindowed (ring, mode, window.data(), mono.data(), c.n), anyNonZero) << "mode " << mode;
        for (int i = 0; i < c.n; ++i)
            ASSERT_EQ (bits (mono[(size_t) i]), bits (expected[(size_t) i])) << "mode " << mode << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Reads, RingMonoTest,
                          ::testing::Values (RingCase { "Unwrapped", 4096, 0, 1000, 700 },
                                             RingCase { "AcrossTheRingsEnd", 1024, 0, 5000, 1000 },
                                             RingCase { "WholeRing", 1024, 0, 3000, 1024 },
                                             RingCase { "LongerThanTheRing", 256, 0, 3000, 700 },
                                             RingCase { "CounterWrapsPastZero", 1024, 0xFFFFFF00u, 2000, 900 },
                                             RingCase { "NeverPrepared", 0, 0, 0, 300 }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
