/*
 * Keeps the newest samples of both channels in a power-of-two ring and a plain-memory copy of it.
 * The writer stores samples with relaxed atomics and then publishes the advanced counter with
 * release, so a reader that acquires the counter sees every sample it counts. RingMirror::sync
 * brings its own arrays up to the ring's counter, copying only new samples unless a changed
 * source, a new preparation, a lap or a shorter ring forces a full refill. Both classes split
 * counter spans into contiguous slot runs through forEachRingRun and serve readLatest through
 * copyLatest.
 */
#include "engine/dsp/AnalysisRing.h"

void AnalysisRing::prepare (int minCapacity)
{
    const int cap = ringCapacityFor (minCapacity);
    capacity = cap;
    mask = cap - 1;
    // Value-initialised atomics: zeros.
    left = std::vector<Sample> ((size_t) cap);
    right = std::vector<Sample> ((size_t) cap);
    writePos.store (0, std::memory_order_release);
    // A mirror compares this count in sync(), because the counter reset to 0 alone could match an
    // old syncedTo and hide that the samples changed.
    preparations.fetch_add (1, std::memory_order_acq_rel);
}

void AnalysisRing::push (const float* l, const float* rOrNull, int n) noexcept
{
    if (capacity == 0 || n <= 0)
        return;

    // Relaxed is enough here, since only the single writer stores this counter.
    const uint32_t p = writePos.load (std::memory_order_relaxed);
    const float* r = rOrNull != nullptr ? rOrNull : l;
    forEachRun (p, n, [&] (int slot, int done, int run)
    {
        Sample* outL = left.data() + slot;
        Sample* outR = right.data() + slot;
        for (int i = 0; i < run; ++i)
        {
            outL[i].store (l[done + i], std::memory_order_relaxed);
            outR[i].store (r[done + i], std::memory_order_relaxed);
        }
    });

    // Published only after every sample store, so a reader never counts slots that have not been
    // written yet.
    writePos.store (p + (uint32_t) n, std::memory_order_release);
}

void AnalysisRing::readLatest (float* outL, float* outR, int n, int delay) const noexcept
{
    copyLatest (*this, getWritePos(), outL, outR, n, delay);
}

bool AnalysisRing::isSilentBetween (uint32_t from, uint32_t to) const noexcept
{
    const uint32_t n = to - from;
    if (n == 0)
        return true;
    // A span longer than the ring has already lost its oldest samples to newer writes, so silence
    // cannot be checked.
    if (capacity == 0 || n > (uint32_t) capacity)
        return false;

    const auto zero = [] (const Sample& s) { return load (s) == 0.0f; };
    bool silent = true;
    forEachRun (from, (int) n, [&] (int slot, int, int run)
    {
        silent = silent && std::all_of (left.data() + slot, left.data() + slot + run, zero)
                        && std::all_of (right.data() + slot, right.data() + slot + run, zero);
    });
    return silent;
}

void RingMirror::prepare (int minCapacity)
{
    const int cap = ringCapacityFor (minCapacity);
    capacity = cap;
    mask = cap - 1;
    left.assign ((size_t) cap, 0.0f);
    right.assign ((size_t) cap, 0.0f);
    source = nullptr;
}

uint32_t RingMirror::sync (const AnalysisRing& ring) noexcept
{
    const uint32_t preparedTimes = ring.getPreparations();
    const uint32_t end = ring.getWritePos();
    if (capacity == 0)
        return syncedTo = end;

    // The whole copy where the last one is void or too old, and for a ring shorter than the copy (whose
    // every write also changes the older positions that share its slot).
    uint32_t from = syncedTo;
    // For example, with capacity 8, syncedTo 10 and end 20, the gap of 10 exceeds the copy, so
    // from becomes 12 and only the newest 8 samples are copied.
    if (source != &ring || preparedTimes != ringPreparations || end - from > (uint32_t) capacity || ring.capacity < capacity)
        from = end - (uint32_t) capacity;
    source = &ring;
    ringPreparations = preparedTimes;
    syncedTo = end;

    const int n = (int) (end - from);
    // An unprepared ring reads as silence, so the copied span is zeroed instead of read.
    if (ring.capacity == 0)
    {
        forEachRun (from, n, [&] (int slot, int, int run)
        {
            std::fill (left.data() + slot, left.data() + slot + run, 0.0f);
            std::fill (right.data() + slot, right.data() + slot + run, 0.0f);
        });
        return end;
    }
    // Walked in the runs of both: the ring's slot and the copy's advance together.
    for (int done = 0; done < n;)
    {
        const uint32_t at = from + (uint32_t) done;
        const int ringSlot = (int) (at & (uint32_t) ring.mask), slot = (int) (at & (uint32_t) mask);
        // Each run stops at whichever ring wraps first. For example, with a ring of 16, a copy of
        // 8 and at = 6, the run is min(n - done, 10, 2) = 2.
        const int run = std::min ({ n - done, ring.capacity - ringSlot, capacity - slot });
        const AnalysisRing::Sample* inL = ring.left.data() + ringSlot;
        const AnalysisRing::Sample* inR = ring.right.data() + ringSlot;
        float* outL = left.data() + slot;
        float* outR = right.data() + slot;
        for (int i = 0; i < run; ++i)
        {
            outL[i] = AnalysisRing::load (inL[i]);
            outR[i] = AnalysisRing::load (inR[i]);
        }
        done += run;
    }
    return end;
}

void RingMirror::readLatest (float* outL, float* outR, int n, int delay) const noexcept
{
    copyLatest (*this, syncedTo, outL, outR, n, delay);
}
