#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

// Lock-free ring of the most recent analysed samples, both channels.
//
// One writer at a time (audio thread or capture thread) calls push(); readers on the message thread
// call readLatest() and tolerate samples that are overwritten while they copy. writePos counts
// samples modulo 2^32; a slot is always the counter masked with capacity - 1, so the counter may wrap
// without a break in the sequence, and readers take differences of it modulo 2^32 as well.
//
// A reader's slots may be overwritten while it copies them, so every sample is a relaxed atomic (a plain
// load or store on x86): a sample read is an old or a new value, never a data race. The counter is
// stored with release after a block's samples and loaded with acquire, so a reader sees at least the
// samples it counts.
// Walks the n slots of a ring of this capacity from counter value from onwards in at most two contiguous
// runs (the slot sequence wraps once per capacity): fn (slot, offset, run) for each, oldest first, offset
// counting from the walk's start.
template <typename Fn>
void forEachRingRun (uint32_t from, int n, int capacity, Fn&& fn) noexcept
{
    const auto mask = (uint32_t) capacity - 1u;
    for (int done = 0; done < n;)
    {
        const uint32_t slot = (from + (uint32_t) done) & mask;
        const int run = (int) std::min<uint32_t> ((uint32_t) (n - done), (uint32_t) capacity - slot);
        fn ((int) slot, done, run);
        done += run;
    }
}

// The smallest power of two not below minCapacity (1 for minCapacity <= 1), at most 2^30.
inline int ringCapacityFor (int minCapacity) noexcept
{
    int cap = 1;
    while (cap < minCapacity && cap < (1 << 30))
        cap <<= 1;
    return cap;
}

class AnalysisRing
{
public:
    using Sample = std::atomic<float>;

    // Smallest power of two not below minCapacity (1 for minCapacity <= 1); zeroes the ring.
    // Not thread-safe: callers make sure no writer or reader runs.
    void prepare (int minCapacity);

    // rightOrNull == nullptr stores the left samples in both channels.
    void push (const float* left, const float* rightOrNull, int numSamples) noexcept;

    // Copies the newest numSamples of both channels, oldest first, ending delaySamples before the
    // newest sample. A ring that was never prepared reads as silence.
    void readLatest (float* outLeft, float* outRight, int numSamples, int delaySamples) const noexcept;

    // True when every sample of both channels written from counter value from up to (not including) to
    // is zero. A span longer than the ring, or a ring never prepared with samples in the span, is not
    // known to be silent and reads false; an empty span reads true.
    bool isSilentBetween (uint32_t from, uint32_t to) const noexcept;

    // Reader view of the counter (acquire: the samples it counts are visible).
    uint32_t getWritePos() const noexcept { return writePos.load (std::memory_order_acquire); }

    // forEachRingRun over this ring. Needs a prepared ring.
    template <typename Fn>
    void forEachRun (uint32_t from, int n, Fn&& fn) const noexcept
    {
        forEachRingRun (from, n, capacity, fn);
    }

    // One sample as a reader takes it.
    static float load (const Sample& s) noexcept { return s.load (std::memory_order_relaxed); }

    // Test hook: starts the counter elsewhere so that wrapping can be exercised without 2^32 samples.
    void setWritePosForTesting (uint32_t pos) noexcept { writePos.store (pos, std::memory_order_release); }

    // How many times prepare() ran: a reader's copy of the samples is void after one.
    uint32_t getPreparations() const noexcept { return preparations.load (std::memory_order_acquire); }

    std::vector<Sample> left, right;
    int capacity = 0;
    int mask = -1;
    std::atomic<uint32_t> writePos { 0 };

private:
    std::atomic<uint32_t> preparations { 0 };
};

// One reader's copy of a ring's newest samples, in plain memory. sync() copies what the writer added since
// the last sync (everything after a lap, a prepare() of the ring or at first), so a reader that takes long
// windows every frame pays the atomic loads only for the few new samples and reads its windows from its own
// memory, where the loops vectorise. Reads see the ring as it was at the last sync. One thread.
class RingMirror
{
public:
    // Holds the newest minCapacity samples (rounded up to a power of two); allocates, and voids the copy.
    void prepare (int minCapacity);

    // Copies the samples written since the last sync; returns the ring's counter it copied up to.
    uint32_t sync (const AnalysisRing& ring) noexcept;

    // As AnalysisRing::readLatest, for numSamples + delaySamples up to the capacity (ending at the
    // counter of the last sync). An unprepared copy reads as silence.
    void readLatest (float* outLeft, float* outRight, int numSamples, int delaySamples) const noexcept;

    uint32_t getWritePos() const noexcept { return syncedTo; }

    template <typename Fn>
    void forEachRun (uint32_t from, int n, Fn&& fn) const noexcept
    {
        forEachRingRun (from, n, capacity, fn);
    }

    static float load (float s) noexcept { return s; }

    std::vector<float> left, right;
    int capacity = 0;
    int mask = -1;

private:
    uint32_t syncedTo = 0;
    uint32_t ringPreparations = 0;
    const AnalysisRing* source = nullptr;
};

// readLatest of an AnalysisRing or a RingMirror whose counter stands at end.
template <typename Ring>
void copyLatest (const Ring& ring, uint32_t end, float* outL, float* outR, int n, int delay) noexcept
{
    if (n <= 0)
        return;
    if (ring.capacity == 0)
    {
        std::fill (outL, outL + n, 0.0f);
        std::fill (outR, outR + n, 0.0f);
        return;
    }
    ring.forEachRun (end - (uint32_t) n - (uint32_t) delay, n, [&] (int slot, int done, int run)
    {
        const auto* inL = ring.left.data() + slot;
        const auto* inR = ring.right.data() + slot;
        for (int i = 0; i < run; ++i)
        {
            outL[done + i] = Ring::load (inL[i]);
            outR[done + i] = Ring::load (inR[i]);
        }
    });
}
