#include "views/spectrum/RealTransform.h"

#include <cstring>
#include <mutex>
#include <new>

#include <fftw3.h>

namespace
{
std::mutex& plannerLock()
{
    static std::mutex lock;
    return lock;
}
} // namespace

RealTransform::RealTransform (int order) : points (1 << order)
{
    // By estimate the library plans 32768 points out of place with a slow radix-2 first step, in place a
    // quarter faster; below that, out of place is the faster plan (bench_SpectrumUpdateBench).
    const bool inPlace = order >= 15;
    in = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) points / 2 + 1));
    out = inPlace ? in : reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) points / 2 + 1));
    if (in == nullptr || out == nullptr)
    {
        release();
        throw std::bad_alloc();
    }
    std::memset (in, 0, sizeof (float) * (size_t) (points + 2));
    std::memset (out, 0, sizeof (float) * (size_t) (points + 2));

    const std::lock_guard<std::mutex> guard (plannerLock());
    plan = fftwf_plan_dft_r2c_1d (points, in, reinterpret_cast<fftwf_complex*> (out), FFTW_ESTIMATE);
    if (plan == nullptr)
    {
        release();
        throw std::bad_alloc();
    }
}

RealTransform::~RealTransform()
{
    if (plan != nullptr)
    {
        const std::lock_guard<std::mutex> guard (plannerLock());
        fftwf_destroy_plan (plan);
    }
    release();
}

void RealTransform::release() noexcept
{
    if (out != in)
        fftwf_free (out);
    fftwf_free (in);
    in = out = nullptr;
}

void RealTransform::perform() noexcept
{
    fftwf_execute (plan);
}
