/*
 * Tests for the analysis ring, a stereo ring buffer. prepare rounds the capacity up to a power of
 * two, push writes samples, and readLatest reads back a run that ends at the newest sample minus a
 * delay, all driven by a 32-bit write counter that wraps. The cases cover the edges: an unprepared
 * ring, zero and negative counts, reads longer than the ring, and silence checks across the
 * counter's wrap. They also check that a RingMirror, refreshed by sync, reads exactly as the ring
 * did at that sync. setWritePosForTesting puts the counter near a wrap before any push.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "engine/dsp/AnalysisRing.h"

namespace
{
// Gives n consecutive values start, start + 1, and so on; ramp (4, 1.0f) gives 1, 2, 3, 4, so each
// pushed value shows where it landed.
std::vector<float> ramp (int n, float start)
{
    std::vector<float> v ((size_t) n);
    std::iota (v.begin(), v.end(), start);
    return v;
}
} // namespace

TEST (AnalysisRing, PrepareRoundsUpToPowerOfTwo)
{
    struct Case { int request, capacity; };
    // The expected capacity is the smallest power of two at or above the request, and anything
    // below 1 gives 1: 3 becomes 4, 524289 (2^19 + 1) becomes 1048576 (2^20), and 524288 stays.
    for (auto c : { Case { -5, 1 }, Case { 0, 1 }, Case { 1, 1 }, Case { 3, 4 }, Case { 524288, 524288 },
                    Case { 524289, 1048576 }, Case { 800000, 1048576 } })
    {
        SCOPED_TRACE (c.request);
        AnalysisRing ring;
        ring.prepare (c.request);
        EXPECT_EQ (ring.capacity, c.capacity);
        EXPECT_EQ (ring.mask, c.capacity - 1);
        EXPECT_EQ (ring.left.size(), (size_t) c.capacity);
        EXPECT_EQ (ring.right.size(), (size_t) c.capacity);
        // A freshly prepared ring starts writing at counter 0.
        EXPECT_EQ (ring.getWritePos(), 0u);
    }
}

TEST (AnalysisRing, ReadsNewestSamplesWithDelay)
{
    AnalysisRing ring;
    ring.prepare (8);
    const float block[] = { 1, 2, 3 };
    // A null right pointer is a mono push: the right side takes the left samples.
    ring.push (block, nullptr, 3);

    float l[3] {}, r[3] {};
    ring.readLatest (l, r, 3, 0);
    EXPECT_EQ (std::vector<float> (l, l + 3), (std::vector<float> { 1, 2, 3 }));
    EXPECT_EQ (std::vector<float> (r, r + 3), (std::vector<float> { 1, 2, 3 })) << "mono push fills right from left";

    // Delay 1 drops the newest sample, so two samples end at 2.
    ring.readLatest (l, r, 2, 1);
    EXPECT_EQ (std::vector<float> (l, l + 2), (std::vector<float> { 1, 2 }));
}

TEST (AnalysisRing, UnpreparedRingReadsSilenceAndIgnoresPushes)
{
    AnalysisRing ring;
    const float block[] = { 1, 2, 3 };
    // Without prepare the ring has no storage, so the push is dropped; the read then overwrites
    // the caller's 9s with zeros.
    ring.push (block, block, 3);
    EXPECT_EQ (ring.getWritePos(), 0u);

    float l[4] = { 9, 9, 9, 9 }, r[4] = { 9, 9, 9, 9 };
    ring.readLatest (l, r, 4, 0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (l[i], 0.0f);
        EXPECT_EQ (r[i], 0.0f);
    }
}

TEST (AnalysisRing, ZeroOrNegativeCountsTouchNothing)
{
    AnalysisRing ring;
    ring.prepare (8);
    const float block[] = { 1 };
    // Counts of zero or below leave both the counter and the caller's output untouched.
    ring.push (block, nullptr, 0);
    ring.push (block, nullptr, -3);
    EXPECT_EQ (ring.getWritePos(), 0u);

    float l[1] = { 7 }, r[1] = { 7 };
    ring.readLatest (l, r, 0, 0);
    EXPECT_EQ (l[0], 7.0f);
    EXPECT_EQ (r[0], 7.0f);
}

TEST (AnalysisRing, LongReadRepeatsWithCapacityPeriod)
{
    AnalysisRing ring;
    ring.prepare (4);
    const auto data = ramp (4, 1.0f);
    ring.push (data.data(), data.data(), 4);

    std::vector<float> l (10), r (10);
    // Output index i reads the sample 9 - i steps before the newest, taken modulo 4. Index 0 is 9
    // back, which is 1 back mod 4, so it gets 3.
    ring.readLatest (l.data(), r.data(), 10, 0);
    // Ends with the newest sample (4); every slot repeats with period 4.
    EXPECT_EQ (l, (std::vector<float> { 3, 4, 1, 2, 3, 4, 1, 2, 3, 4 }));
}

TEST (AnalysisRing, SilentSpansAreThoseOfZerosOnBothChannelsWithinTheRing)
{
    AnalysisRing ring;
    ring.prepare (8);
    ring.setWritePosForTesting (0xfffffffcu); // the spans below cross the counter's wrap
    const float zeros[6] {};
    const float left[] = { 0, 0, 0, 0, 0, 0 }, right[] = { 0, 0, 0.5f, 0, 0, 0 };
    // This push fills counters 0xfffffffc through 0xffffffff, then 0 and 1, so the next push
    // starts at 2.
    ring.push (zeros, zeros, 6);
    ring.push (left, right, 6); // counter 2 .. 8: a non-zero right sample at counter 4

    struct Case { uint32_t from, to; bool silent; };
    // Spans are half-open [from, to). 8..8 is empty and silent, 0..4 stops just before the
    // non-zero sample, and 2..5 and 4..5 hold it. 0xffffffff..4 reaches back across the wrap and
    // is still silent, while the same start to 8 takes in counter 4. A span longer than the ring's
    // 8 slots reads as not silent.
    for (auto c : { Case { 8, 8, true }, Case { 0, 4, true }, Case { 5, 8, true }, Case { 2, 5, false },
                    Case { 4, 5, false }, Case { 0xffffffffu, 4, true }, Case { 0u - 1u, 8, false },
                    Case { 0, 9, false } /* longer than the ring */ })
    {
        SCOPED_TRACE (testing::Message() << c.from << ".." << c.to);
        EXPECT_EQ (ring.isSilentBetween (c.from, c.to), c.silent);
    }

    // A ring holding no samples calls an empty span silent and any non-empty span not silent.
    AnalysisRing unprepared;
    EXPECT_TRUE (unprepared.isSilentBetween (3, 3));
    EXPECT_FALSE (unprepared.isSilentBetween (0, 1));
}

// The counter runs modulo 2^32: reads stay continuous across 2^31 and 2^32.
class AnalysisRingWrap : public ::testing::TestWithParam<uint32_t> {};

// Six pushes of 5 write left values 0..29 and their negatives on the right. Only 14..29 still fit
// in 16 slots. Reading 12 with delay 2 ends at 27, so it starts at 16.
TEST_P (AnalysisRingWrap, ReadsStayContinuousAcrossWrap)
{
    AnalysisRing ring;
    ring.prepare (16);
    ring.setWritePosForTesting (GetParam());

    float next = 0.0f;
    for (int block = 0; block < 6; ++block)
    {
        const auto l = ramp (5, next);
        std::vector<float> r (l.size());
        for (size_t i = 0; i < l.size(); ++i)
            r[i] = -l[i];
        ring.push (l.data(), r.data(), 5);
        next += 5.0f;
    }
    EXPECT_EQ (ring.getWritePos(), GetParam() + 30u);

    std::vector<float> outL (12), outR (12);
    ring.readLatest (outL.data(), outR.data(), 12, 2);
    for (int i = 0; i < 12; ++i)
    {
        EXPECT_EQ (outL[(size_t) i], 16.0f + (float) i);
        EXPECT_EQ (outR[(size_t) i], -(16.0f + (float) i));
    }
}

// Start counters at 0, just below 2^31 and just below 2^32; from the last three, the 30 writes
// cross 2^31 or 2^32.
INSTANTIATE_TEST_SUITE_P (Counter, AnalysisRingWrap,
                          ::testing::Values (0u, 0x7ffffff0u, 0xfffffff0u, 0xfffffffeu),
                          [] (const auto& info) { return "start_" + std::to_string (info.param); });

// A reader's copy reads as the ring read at its last sync, however the writer moved in between: a few
// samples, more than the copy holds, across the counter's wrap, or after the ring was prepared again.
struct MirrorCase
{
    const char* name;
    int ringCapacity;       // 0: never prepared
    int mirrorCapacity;
    std::uint32_t startAt;  // the ring's counter before the first push
    std::vector<int> pushes; // samples pushed before each sync; -1 prepares the ring again
};

class RingMirrorSame : public ::testing::TestWithParam<MirrorCase>
{
};

TEST_P (RingMirrorSame, ReadsAsTheRingAtTheLastSync)
{
    // Each step either pushes n samples or prepares the ring again. Pushed samples are a left ramp
    // continuing from 1 and a right of 0.5 minus it, so the channels differ. Then the mirror
    // syncs, must report the ring's counter, and is compared with the ring at delays 0 and 3.
    const auto& c = GetParam();
    AnalysisRing ring;
    if (c.ringCapacity > 0)
        ring.prepare (c.ringCapacity);
    ring.setWritePosForTesting (c.startAt);
    RingMirror mirror;
    mirror.prepare (c.mirrorCapacity);
    float next = 1.0f;
    for (const int n : c.pushes)
    {
        if (n < 0)
        {
            // Same capacity as before; the mirror's next sync must match whatever the ring reads
            // after this.
            ring.prepare (c.ringCapacity);
        }
        else
        {
            const auto l = ramp (n, next);
            std::vector<float> r (l.size());
            for (size_t i = 0; i < l.size(); ++i)
                r[i] = 0.5f - l[i];
            ring.push (l.data(), r.data(), n);
            next += (float) n;
        }
        EXPECT_EQ (mirror.sync (ring), ring.getWritePos());
        for (const int delay : { 0, 3 })
        {
            // The read reaches back exactly as far as the copy holds minus the delay; with 16
            // slots and delay 3 it reads 13 samples.
            const int length = mirror.capacity - delay;
            std::vector<float> ringL ((size_t) length), ringR ((size_t) length), copyL ((size_t) length), copyR ((size_t) length);
            ring.readLatest (ringL.data(), ringR.data(), length, delay);
            mirror.readLatest (copyL.data(), copyR.data(), length, delay);
            ASSERT_EQ (copyL, ringL) << "after pushing " << n << ", delay " << delay;
            ASSERT_EQ (copyR, ringR) << "after pushing " << n << ", delay " << delay;
        }
    }
}

// AcrossTheCounterWrap starts 10 below 2^32 and pushes 22 samples, crossing it.
// CopyLongerThanTheRing gives the mirror 32 slots against a ring of 8, so its reads must repeat
// the way the ring's long reads do. RingNeverPrepared syncs against a ring that drops its pushes.
INSTANTIATE_TEST_SUITE_P (
    Writers, RingMirrorSame,
    ::testing::Values (MirrorCase { "FewSamplesAtATime", 64, 16, 0, { 3, 5, 1, 0, 7, 16, 2 } },
                       MirrorCase { "MoreThanTheCopyHolds", 64, 16, 0, { 40, 17, 33 } },
                       MirrorCase { "AcrossTheCounterWrap", 64, 16, 0xfffffff6u, { 4, 5, 6, 7 } },
                       MirrorCase { "RingPreparedAgain", 64, 16, 100, { 9, -1, 4, 5 } },
                       MirrorCase { "CopyLongerThanTheRing", 8, 32, 0, { 5, 3, 11 } },
                       MirrorCase { "RingNeverPrepared", 0, 16, 0, { 4, 4 } }),
    [] (const auto& info) { return std::string (info.param.name); });
