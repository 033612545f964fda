/*
 * Builds one display frame of the polar level view. update first decays every bin. It then maps
 * each audible sample pair through midOf, sideOf and binOf to a direction bin and collects, per
 * bin, either the largest magnitude or the mean square. Finally it folds that level into the
 * stored bin, either holding the larger value or easing toward it with the Envelope rates.
 */
#include "engine/dsp/PolarHistogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PolarHistogram
{
int binOf (float x, float y) noexcept
{
    constexpr float pi = 3.1415927f;
    // atan2 spans -pi..pi, so adding pi and scaling gives 0..180: angle 0 (in phase) lands at 90,
    // and angle pi gives 180, which the clamp folds into bin 179.
    const float position = (std::atan2 (y, x) + pi) / (2.0f * pi) * (float) numBins;
    return (int) std::clamp (position, 0.0f, (float) (numBins - 1));
}

float decayFactor (float persistence) noexcept
{
    return 0.6f + 0.37f * persistence;
}

void update (float* bins, const float* left, const float* right, int n, float gain, float persistence,
             int detection) noexcept
{
    const float decay = decayFactor (persistence);
    for (int i = 0; i < numBins; ++i)
        bins[i] *= decay;

    // Per-frame accumulators live on the stack, so a frame allocates nothing.
    float value[numBins] = {};
    int count[numBins] = {};
    const bool rms = detection == (int) GonioDetection::Rms;

    for (int i = 0; i < n; ++i)
    {
        const float l = gain * left[i], r = gain * right[i];
        const float mag = std::sqrt (l * l + r * r);
        // Also skips NaN and infinite pairs: they have no direction and would index outside the bins.
        if (! (mag >= 1.0e-6f && mag <= std::numeric_limits<float>::max()))
            continue;

        const int b = binOf (midOf (l, r), sideOf (l, r));
        if (rms)
        {
            ++count[b];
            value[b] += mag * mag;
        }
        else
        {
            value[b] = std::max (value[b], mag);
        }
    }

    for (int i = 0; i < numBins; ++i)
    {
        float e = value[i];
        if (rms)
            e = count[i] > 0 ? std::sqrt (value[i] / (float) count[i]) : 0.0f;
        e = std::clamp (e, 0.0f, 1.0f);

        const float old = bins[i];
        if (detection == (int) GonioDetection::Envelope)
            bins[i] = old + (e - old) * (e > old ? 0.5f : 0.05f);
        else
            bins[i] = std::max (old, e);
    }
}
} // namespace PolarHistogram
