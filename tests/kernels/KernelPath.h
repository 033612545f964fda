#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

#include "views/spectrum/SpectrumCurveRaster.h"

// Every SIMD kernel twice: as this build runs it (asBuilt) and by its portable path (portablePath), each
// compiled in its own file, so that a test can compare the two bit for bit. On x86 the first is the SSE2
// path; in a build with ORVANTA_PORTABLE_KERNELS, or on another processor, both are the portable one.
namespace KernelPaths
{
using Hit = std::tuple<int, int, int>; // x, y, level of a stroked pixel

struct KernelPath
{
    const char* name;
    void (*magnitudesToDb) (const float* in, float* out, int n);
    void (*dbToPowers) (const float* in, float* out, int n);
    void (*dbToPowersKeeping) (const float* db, const float* knownDb, const float* knownPower, float* out, int n);
    float (*powerToDb) (double power);
    void (*markTonePeaks) (const float* power, const double* prefix, double scaled, int from, int to, std::uint8_t* kinds);
    // The pixels SpectrumCurveRaster::strokeVertices visits, in its order.
    void (*stroke) (const std::vector<SpectrumCurveRaster::Vertex>& v, float width, SpectrumCurveRaster::PixelArea clip,
                    std::vector<Hit>& hits);
};

const KernelPath& asBuilt();
const KernelPath& portablePath();
} // namespace KernelPaths
