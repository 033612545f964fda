#include "engine/dsp/AnalysisRing.h"

void AnalysisRing::prepare (int minCapacity)
{
    int cap = 1;
    while (cap < minCapacity && cap < (1 << 30))
        cap <<= 1;

    capacity = cap;
    mask = cap - 1;
    left.assign ((size_t) cap, 0.0f);
    right.assign ((size_t) cap, 0.0f);
    writePos.store (0, std::memory_order_release);
}

void AnalysisRing::push (const float* l, const float* rOrNull, int n) noexcept
{
    if (capacity == 0 || n <= 0)
        return;

    const uint32_t p = writePos.load (std::memory_order_relaxed);
    const float* r = rOrNull != nullptr ? rOrNull : l;
    forEachRun (p, n, [&] (int slot, int done, int run)
    {
        std::copy (l + done, l + done + run, left.data() + slot);
        std::copy (r + done, r + done + run, right.data() + slot);
    });

    writePos.store (p + (uint32_t) n, std::memory_order_release);
}

void AnalysisRing::readLatest (float* outL, float* outR, int n, int delay) const noexcept
{
    if (n <= 0)
        return;

    if (capacity == 0)
    {
        std::fill (outL, outL + n, 0.0f);
        std::fill (outR, outR + n, 0.0f);
        return;
    }

    forEachRun (getWritePos() - (uint32_t) n - (uint32_t) delay, n, [&] (int slot, int done, int run)
    {
        std::copy (left.data() + slot, left.data() + slot + run, outL + done);
        std::copy (right.data() + slot, right.data() + slot + run, outR + done);
    });
}

bool AnalysisRing::isSilentBetween (uint32_t from, uint32_t to) const noexcept
{
    const uint32_t n = to - from;
    if (n == 0)
        return true;
    if (capacity == 0 || n > (uint32_t) capacity)
        return false;

    const auto zero = [] (float x) { return x == 0.0f; };
    bool silent = true;
    forEachRun (from, (int) n, [&] (int slot, int, int run)
    {
        silent = silent && std::all_of (left.data() + slot, left.data() + slot + run, zero)
                        && std::all_of (right.data() + slot, right.data() + slot + run, zero);
    });
    return silent;
}
