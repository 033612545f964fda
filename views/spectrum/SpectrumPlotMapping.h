#pragma once

#include <vector>

// Frequency and level mapping of a spectrum plot (x0, y0, width, height) between fMin and fMax (log
// frequency) and between +6 dB (top) and bottomDb. Every mapping stays finite for a plot of zero size
// and for fMin equal to fMax: the whole span then maps to the plot's left or top edge.
struct SpectrumPlotMapping
{
    float x0 = 0.0f, y0 = 0.0f, width = 0.0f, height = 0.0f;
    float fMin = 20.0f, fMax = 20000.0f;
    float bottomDb = -90.0f;

    static constexpr float topDb = 6.0f;

    // 0 at fMin, 1 at fMax, clamped.
    float frequencyPosition (float hz) const noexcept;
    float frequencyToX (float hz) const noexcept;
    float xToFrequency (float x) const noexcept;
    float dbToY (float db) const noexcept;
};

// Level of a column no bin reaches; columns below columnValidLimit are not drawn.
inline constexpr float columnEmpty = -1120.0f;
inline constexpr float columnValidLimit = -620.0f;

// The highest tilted level (level + tilt x log2 (f / 1000)) of the bins in each pixel column of the plot;
// columns.size() is the column count. Bins outside fMin..fMax are skipped.
void buildSpectrumColumns (const std::vector<float>& binDb, double binHz, float tiltDbPerOctave,
                           const SpectrumPlotMapping& plot, std::vector<float>& columns);

// Gaussian smoothing over the columns at or above threshold, radius in columns. scratch is resized and
// receives the columns as they were before smoothing.
void smoothColumns (std::vector<float>& columns, float threshold, int radius, std::vector<float>& scratch);
