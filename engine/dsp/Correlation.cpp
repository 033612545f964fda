#include "engine/dsp/Correlation.h"

#include <cmath>

float correlationCoefficient (const float* left, const float* right, int numSamples) noexcept
{
    double sLR = 0.0, sLL = 0.0, sRR = 0.0;
    for (int i = 0; i < numSamples; ++i)
    {
        const double l = left[i], r = right[i];
        sLR += l * r;
        sLL += l * l;
        sRR += r * r;
    }

    // Infinite samples give inf/inf: such a window reads 0 like silence, so the smoothed value can
    // never get stuck at NaN.
    const double den = std::sqrt (sLL * sRR);
    const double c = den > 1.0e-9 ? sLR / den : 0.0;
    return std::isfinite (c) ? (float) c : 0.0f;
}

float smoothCorrelation (float previous, float coefficient) noexcept
{
    return previous + (coefficient - previous) * 0.2f;
}
