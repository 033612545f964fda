#include "views/spectrum/SpectrumCurveRaster.h"

namespace SpectrumCurveRaster
{
void columnVertices (const std::vector<float>& levels, const SpectrumPlotMapping& plot, std::vector<Vertex>& vertices)
{
    vertices.clear();
    for (size_t n = 0; n < levels.size(); ++n)
        if (levels[n] >= columnValidLimit)
            vertices.push_back ({ plot.x0 + (float) n, plot.dbToY (levels[n]) });
}

namespace
{
// Integral of clamp (u, 0, 1) du from 0.
float clampedIntegral (float u) noexcept
{
    return u <= 0.0f ? 0.0f : (u >= 1.0f ? u - 0.5f : 0.5f * u * u);
}
} // namespace

float coverageBelow (float yLeft, float yRight, int row) noexcept
{
    // The covered height in the row, u = row + 1 - y, clamped to 0..1 and averaged across the pixel.
    const float u0 = (float) row + 1.0f - yLeft, u1 = (float) row + 1.0f - yRight;
    if (std::abs (u1 - u0) < 1.0e-4f)
        return std::clamp (0.5f * (u0 + u1), 0.0f, 1.0f);
    return std::clamp ((clampedIntegral (u1) - clampedIntegral (u0)) / (u1 - u0), 0.0f, 1.0f);
}
} // namespace SpectrumCurveRaster
