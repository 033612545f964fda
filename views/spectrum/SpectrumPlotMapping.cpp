/*
 * Maps frequencies and levels onto plot pixels and turns per-bin levels into per-pixel columns.
 * frequencyPosition is the shared log-frequency scale: frequencyToX and buildSpectrumColumns place
 * frequencies through it, and xToFrequency inverts it. smoothColumns then averages the valid
 * columns with a scratch vector the caller keeps.
 */
#include "views/spectrum/SpectrumPlotMapping.h"

#include <algorithm>
#include <cmath>

namespace
{
float clamp01 (float v) noexcept
{
    return v > 0.0f ? std::min (v, 1.0f) : 0.0f; // NaN reads as 0
}
} // namespace

float SpectrumPlotMapping::frequencyPosition (float hz) const noexcept
{
    const float span = std::log (fMax / fMin);
    // A zero or negative span (fMax not above fMin), or a NaN, fails this test and puts every
    // frequency at the left edge.
    if (! (span > 0.0f))
        return 0.0f;
    return clamp01 (std::log (hz / fMin) / span);
}

float SpectrumPlotMapping::frequencyToX (float hz) const noexcept
{
    return x0 + width * frequencyPosition (hz);
}

float SpectrumPlotMapping::xToFrequency (float x) const noexcept
{
    // Zero width puts every x at fMin. With 20..20000 Hz, p 0.5 gives 20 x 1000^0.5, about 632 Hz.
    const float p = width > 0.0f ? clamp01 ((x - x0) / width) : 0.0f;
    return fMin * std::pow (fMax / fMin, p);
}

float SpectrumPlotMapping::dbToY (float db) const noexcept
{
    const float span = topDb - bottomDb;
    // With bottomDb -90, a level of -42 dB gives (6 + 42) / 96 = 0.5, which is halfway down the
    // plot.
    return y0 + height * (span > 0.0f ? clamp01 ((topDb - db) / span) : 0.0f);
}

void buildSpectrumColumns (const std::vector<float>& binDb, double binHz, float tilt,
                           const SpectrumPlotMapping& plot, std::vector<float>& columns)
{
    std::fill (columns.begin(), columns.end(), columnEmpty);
    const int count = (int) columns.size();
    if (count == 0)
        return;

    for (size_t j = 1; j < binDb.size(); ++j)
    {
        const auto f = (float) ((double) j * binHz);
        if (f < plot.fMin || f > plot.fMax)
            continue;
        // The tilt adds nothing at 1 kHz. At 3 dB per octave, a bin at 4 kHz gains 6 dB.
        const float v = binDb[j] + tilt * std::log2 (f / 1000.0f);
        // Position 1 (fMax) would give the column index width, so it is clamped to the last
        // column. Bins sharing a column keep the highest level.
        const int c = std::clamp ((int) (plot.width * plot.frequencyPosition (f)), 0, count - 1);
        columns[(size_t) c] = std::max (columns[(size_t) c], v);
    }
}

void smoothColumns (std::vector<float>& a, float threshold, int radius, std::vector<float>& scratch)
{
    if (radius < 1)
    {
        scratch = a;
        return;
    }

    const int n = (int) a.size();
    const float s = 0.6f * (float) radius;
    // The kernel widens with radius. For example, radius 5 gives s 3 and d 19, so the outermost
    // weight is exp(-25/19), about 0.27.
    const float d = 2.0f * s * s + 1.0f;
    scratch.resize (a.size());
    for (int i = 0; i < n; ++i)
    {
        scratch[(size_t) i] = a[(size_t) i];
        // Columns below threshold stay as they are and never enter a neighbour's average, so empty
        // columns cannot drag the curve down.
        if (a[(size_t) i] < threshold)
            continue;

        double sum = 0.0, weights = 0.0;
        for (int k = -radius; k <= radius; ++k)
        {
            const int m = i + k;
            if (m < 0 || m >= n || a[(size_t) m] < threshold)
                continue;
            const float w = std::exp (-(float) (k * k) / d);
            sum += (double) w * a[(size_t) m];
            weights += w;
        }
        if (weights > 0.0)
            scratch[(size_t) i] = (float) (sum / weights);
    }
    a.swap (scratch);
}
