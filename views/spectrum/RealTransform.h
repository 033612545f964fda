#pragma once

#include <cstddef>

struct fftwf_plan_s;

// The forward transform of a real block of 2^order points to its size / 2 + 1 complex bins (re, im
// interleaved; bin k at output()[2k], output()[2k + 1]; unscaled, as the framework's real-only transform
// gives them). Input and output are aligned storage of its own (one block for the largest size), planned
// once by estimate (no timing runs: the same plan on every start) so the library's vector code runs.
// Construct and destroy on the message thread only: the library's planner is not thread safe (every
// instance in the process plans under one lock); perform() allocates nothing and takes no lock.
class RealTransform
{
public:
    explicit RealTransform (int order);
    ~RealTransform();
    RealTransform (const RealTransform&) = delete;
    RealTransform& operator= (const RealTransform&) = delete;

    int size() const noexcept { return points; }

    // size() samples, to be written before each perform(): it may overwrite them.
    float* input() noexcept { return in; }
    const float* input() const noexcept { return in; }

    // size() + 2 floats: the bins of the last perform().
    const float* output() const noexcept { return out; }

    void perform() noexcept;

private:
    void release() noexcept;

    int points = 0;
    float* in = nullptr;
    float* out = nullptr;
    fftwf_plan_s* plan = nullptr;
};
