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

    const double den = std::sqrt (sLL * sRR);
    return den > 1.0e-9 ? (float) (sLR / den) : 0.0f;
}

float smoothCorrelation (float previous, float coefficient) noexcept
{
    return previous + (coefficient - previous) * 0.2f;
}
