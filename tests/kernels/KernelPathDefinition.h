/*
 * Fills one KernelPath table with lambdas that forward to the decibel, tone-peak and stroke
 * kernels, so each including file's copy is compiled under its own flags and reached through its
 * own accessor name.
 */
#pragma once

// The body of KernelPathAsBuilt.cpp and KernelPathPortable.cpp: the kernels as the including file's flags
// build them, handed out as KERNEL_PATH_UNDER_TEST().
#include "KernelPath.h"
#include "views/spectrum/DecibelKernels.h"
#include "views/spectrum/SpectrumCurveRaster.h"
#include "views/spectrum/TonePeakKernel.h"

#define ORVANTA_KERNEL_PATH_NAME_OF(path) #path
// Two steps so that the macro's value is stringised rather than its name: with ORVANTA_KERNEL_PATH
// defined as sse2 this gives "sse2".
#define ORVANTA_KERNEL_PATH_NAME(path) ORVANTA_KERNEL_PATH_NAME_OF (path)

namespace KernelPaths
{
const KernelPath& KERNEL_PATH_UNDER_TEST()
{
    // Built once, on the first call. The initialisers fill KernelPath's fields in declaration
    // order, so the lambdas must follow that order.
    static const KernelPath path {
        ORVANTA_KERNEL_PATH_NAME (ORVANTA_KERNEL_PATH),
        [] (const float* in, float* out, int n) { DecibelKernels::magnitudesToDb (in, out, n); },
        [] (const float* in, float* out, int n) { DecibelKernels::dbToPowers (in, out, n); },
        [] (const float* db, const float* knownDb, const float* knownPower, float* out, int n)
        { DecibelKernels::dbToPowersKeeping (db, knownDb, knownPower, out, n); },
        [] (double power) { return DecibelKernels::powerToDb (power); },
        [] (const float* power, const double* prefix, double scaled, int from, int to, std::uint8_t* kinds)
        { SpectrumLevels::markTonePeaks (power, prefix, scaled, from, to, kinds); },
        [] (const std::vector<SpectrumCurveRaster::Vertex>& v, float width, SpectrumCurveRaster::PixelArea clip, std::vector<Hit>& hits)
        {
            // The caller reuses one vector across trials, so hits holds only this stroke's pixels,
            // in visiting order.
            hits.clear();
            SpectrumCurveRaster::strokeVertices (v, width, clip, [&] (int x, int y, int level) { hits.emplace_back (x, y, level); });
        },
    };
    return path;
}
} // namespace KernelPaths
