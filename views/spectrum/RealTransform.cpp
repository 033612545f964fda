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
    in = fftwf_alloc_real ((size_t) points);
    out = reinterpret_cast<float*> (fftwf_alloc_complex ((size_t) points / 2 + 1));
    if (in == nullptr || out == nullptr)
    {
        fftwf_free (in);
        fftwf_free (out);
        throw std::bad_alloc();
    }
    std::memset (in, 0, sizeof (float) * (size_t) points);
    std::memset (out, 0, sizeof (float) * (size_t) (points + 2));

    const std::lock_guard<std::mutex> guard (plannerLock());
    plan = fftwf_plan_dft_r2c_1d (points, in, reinterpret_cast<fftwf_complex*> (out), FFTW_ESTIMATE | FFTW_PRESERVE_INPUT);
    if (plan == nullptr)
    {
        fftwf_free (in);
        fftwf_free (out);
        throw std::bad_alloc();
    }
}

RealTransform::~RealTransform()
{
    {
        const std::lock_guard<std::mutex> guard (plannerLock());
        fftwf_destroy_plan (plan);
    }
    fftwf_free (out);
    fftwf_free (in);
}

void RealTransform::perform() noexcept
{
    fftwf_execute (plan);
}
