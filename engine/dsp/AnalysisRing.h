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
class AnalysisRing
{
public:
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

    // Walks the n slots from counter value from onwards in at most two contiguous runs (the slot
    // sequence wraps once per capacity): fn (slot, offset, run) for each, oldest first, offset counting
    // from the walk's start. Needs a prepared ring.
    template <typename Fn>
    void forEachRun (uint32_t from, int n, Fn&& fn) const noexcept
    {
        const auto m = (uint32_t) mask;
        for (int done = 0; done < n;)
        {
            const uint32_t slot = (from + (uint32_t) done) & m;
            const int run = (int) std::min<uint32_t> ((uint32_t) (n - done), (uint32_t) capacity - slot);
            fn ((int) slot, done, run);
            done += run;
        }
    }

    // Test hook: starts the counter elsewhere so that wrapping can be exercised without 2^32 samples.
    void setWritePosForTesting (uint32_t pos) noexcept { writePos.store (pos, std::memory_order_release); }

    std::vector<float> left, right;
    int capacity = 0;
    int mask = -1;
    std::atomic<uint32_t> writePos { 0 };
};
