#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/dsp/AnalysisRing.h"

// Run under the thread sanitizer in CI: a writer pushing while a reader copies must only ever race on
// sample values (tolerated), never on the counter or the buffers themselves.
TEST (RingConcurrency, ReaderSeesAConsistentCounterWhileWriterPushes)
{
    AnalysisRing ring;
    ring.prepare (1 << 12);
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        std::vector<float> block (256);
        for (int b = 0; b < 2000; ++b)
        {
            std::fill (block.begin(), block.end(), (float) b);
            ring.push (block.data(), nullptr, (int) block.size());
        }
        done = true;
    });

    std::vector<float> l (512), r (512);
    uint32_t last = 0;
    while (! done)
    {
        const uint32_t pos = ring.getWritePos();
        EXPECT_EQ (pos % 256u, 0u);
        EXPECT_GE (pos, last) << "the counter only moves forward";
        last = pos;
    }
    writer.join();
    ring.readLatest (l.data(), r.data(), 512, 0);
    EXPECT_EQ (l.back(), 1999.0f);
    EXPECT_EQ (ring.getWritePos(), 2000u * 256u);
}
