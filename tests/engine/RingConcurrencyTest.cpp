#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/dsp/AnalysisRing.h"
#include "views/spectrum/SpectrogramAnalyser.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"

// Run under the thread sanitizer in CI: the ring is read by the views on the message thread while the
// audio or capture thread writes it, and neither the counter nor the samples may race.
namespace
{
constexpr int blockSize = 256;

// Pushes blocks whose samples all hold the block's number (1, 2, 3 ...) until told to stop, and at least
// minBlocks of them.
class Writer
{
public:
    Writer (AnalysisRing& r, int minBlocks) : ring (r), thread ([this, minBlocks] { run (minBlocks); }) {}
    ~Writer() { stopAndJoin(); }

    void stopAndJoin()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }

    std::atomic<int> blocks { 0 };
    std::atomic<bool> stop { false };

private:
    void run (int minBlocks)
    {
        std::vector<float> block (blockSize);
        for (int b = 1; ! stop || b <= minBlocks; ++b)
        {
            std::fill (block.begin(), block.end(), (float) b);
            ring.push (block.data(), nullptr, blockSize);
            blocks = b;
        }
    }

    AnalysisRing& ring;
    std::thread thread;
};

// The block that wrote ring position k.
float blockAt (uint32_t k) { return (float) (k / (uint32_t) blockSize + 1u); }
} // namespace

TEST (RingConcurrency, ReaderSeesAConsistentCounterWhileWriterPushes)
{
    AnalysisRing ring;
    ring.prepare (1 << 12);
    Writer writer (ring, 2000);

    uint32_t last = 0;
    while (writer.blocks < 2000)
    {
        const uint32_t pos = ring.getWritePos();
        EXPECT_EQ (pos % (uint32_t) blockSize, 0u);
        EXPECT_GE (pos, last) << "the counter only moves forward";
        last = pos;
    }
    writer.stopAndJoin();
    std::vector<float> l (512), r (512);
    ring.readLatest (l.data(), r.data(), 512, 0);
    EXPECT_EQ (l.back(), (float) writer.blocks);
    EXPECT_EQ (ring.getWritePos(), (uint32_t) writer.blocks * (uint32_t) blockSize);
}

// The views' reads, each while the writer pushes: a ring of 4096 read 4000 samples at a time is overwritten
// under the reader's feet all the time. A sample read is never older than the counter the read started
// from says (the writer publishes the counter after the samples), nor newer than the last block written.
TEST (RingConcurrency, ViewReadsRunDuringPushes)
{
    AnalysisRing ring;
    ring.prepare (1 << 12);
    const int n = 4000;
    std::vector<float> l ((size_t) n), r ((size_t) n), mono ((size_t) n), window ((size_t) n, 1.0f);
    SpectrogramAnalyser spectrogram;
    spectrogram.prepare (48000.0);

    Writer writer (ring, 0);
    while (ring.getWritePos() < (uint32_t) n)
        std::this_thread::yield();

    int checked = 0;
    for (int read = 0; read < 300; ++read)
    {
        const uint32_t end = ring.getWritePos();
        switch (read % 4)
        {
            case 0: ring.readLatest (l.data(), r.data(), n, 0); break;
            case 1: readLatestMonoWindowed (ring, 0, window.data(), l.data(), n, end); r = l; break;
            case 2: EXPECT_FALSE (ring.isSilentBetween (end - (uint32_t) n, end)) << "every block written is loud"; continue;
            default: spectrogram.analyse (ring, 3, 48000.0); continue; // the spectrogram's own read of the ring
        }
        const auto newest = (float) writer.blocks.load() + 1.0f; // a block may be on its way in
        for (int i = 0; i < n; ++i)
        {
            // readLatest takes its own counter, at least the one read above. A slot's two channels may come
            // from two laps of the writer.
            const float oldest = blockAt (end - (uint32_t) n + (uint32_t) i);
            for (const float x : { l[(size_t) i], r[(size_t) i] })
            {
                ASSERT_GE (x, oldest) << "read " << read << " sample " << i;
                ASSERT_LE (x, newest) << "read " << read << " sample " << i;
            }
        }
        ++checked;
    }
    writer.stopAndJoin();
    EXPECT_EQ (checked, 150);
    EXPECT_GT (writer.blocks.load(), n / blockSize + 10) << "the writer ran during the reads";
}
