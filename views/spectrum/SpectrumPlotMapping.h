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

// A smoothed column's level given its raw level and its prominence: how far the raw level stands above
// the highest raw level of the columns around it (the second to fourth drawn column on either side, so
// that a tone's own main lobe, one bin either side, does not hide it). Up to peakLiftStart dB of
// prominence the smoothed level is drawn (noise and music look as before); from peakLiftFull dB on the
// raw level; in between a blend. A column is never drawn below its smoothed level.
inline constexpr float peakLiftStart = 4.0f;
inline constexpr float peakLiftFull = 8.0f;
float peakKeepingLevel (float raw, float smoothed, float prominence) noexcept;

// The display's smoothing of the columns: the Gaussian over columnSmoothingRadius, with narrow peaks
// (a hum, a resonance, a test tone) kept at their level by peakKeepingLevel.
void smoothColumnsKeepingPeaks (std::vector<float>& columns, std::vector<float>& scratch);

// The columns the curve and the history line are drawn through: buildSpectrumColumns, then
// smoothColumnsKeepingPeaks.
void buildCurveColumns (const std::vector<float>& binDb, double binHz, float tiltDbPerOctave,
                        const SpectrumPlotMapping& plot, std::vector<float>& columns, std::vector<float>& scratch);

// The history line's columns: the history's own curve columns, raised to the live curve's columns
// wherever those are higher. Peak hold lifts every bin, which can lower a column's prominence (a tone
// held next to the live one) and so its peak keeping: the line must never dip under the live curve.
void buildHistoryColumns (const std::vector<float>& historyDb, const std::vector<float>& curveColumns, double binHz,
                          float tiltDbPerOctave, const SpectrumPlotMapping& plot, std::vector<float>& columns,
                          std::vector<float>& scratch);

// The columns the reference is laid onto and compared with: per column the level (dB, untilted) of the
// mean power of the bins it holds, then the curve's Gaussian across the columns; columnEmpty where a
// column holds no bin or no power. A power mean reads noise at its level per bin, where the curve's
// highest bin per column rides several dB above it wherever a column holds many bins.
void buildBandLevelColumns (const std::vector<float>& binPower, double binHz, const SpectrumPlotMapping& plot,
                            std::vector<float>& columns, std::vector<float>& scratch);
