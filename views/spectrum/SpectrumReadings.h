#pragma once

#include <vector>

#include "views/spectrum/ReferenceCurve.h"
#include "views/spectrum/SpectrumFrame.h"
#include "views/spectrum/SpectrumLevels.h"
#include "views/spectrum/SpectrumPlotMapping.h"

// What the spectrum shows of one frame, one value per pixel column of the plot: the live curve or the
// bars, the history line, and the reference's alignment and difference. Built by the view's update()
// from the frame's per-bin levels (every reading goes through SpectrumLevels: noise at its level per bin
// whatever a column's width, tones at their peak); paint only reads it. The vectors keep their capacity
// and reallocate only when the plot width changes. Message thread or tests.
class SpectrumReadings
{
public:
    // What the readings were built for: a paint whose plot or frame differs needs them built again.
    struct Key
    {
        int count = -1; // -1: nothing built
        float fMin = 0, fMax = 0, tilt = 0;
        double binHz = 0;
        bool curve = false, history = false, reference = false;
        int bars = 0; // bars built, 0: none
        bool operator== (const Key& o) const noexcept;
    };

    static Key keyFor (const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept;
    bool isFor (const SpectrumFrame& frame, const SpectrumPlotMapping& plot) const noexcept { return key == keyFor (frame, plot); }

    // The readings of this frame for this plot (frame.readings is ignored).
    void build (const SpectrumFrame& frame, const SpectrumPlotMapping& plot);

    // Shift that lays the reference onto the live spectrum: the mean of (column level - reference level)
    // over the columns where both have a value; 0 when none has. columns are untilted levels per column.
    static float offsetOnto (const std::vector<float>& columns, const SpectrumPlotMapping& plot,
                             const ReferenceCurve& reference);
    // The difference curve's level at column n (dB, live above reference positive); NaN where the column
    // or the reference has no value.
    static float difference (const std::vector<float>& columns, int n, const SpectrumPlotMapping& plot,
                             const ReferenceCurve& reference, float offset);

    // The hover readout's level at hz: the smoothed level of the nearest bin, untilted.
    static float readoutLevel (const SpectrumFrame& frame, float hz) noexcept;

    Key key;
    std::vector<float> curve;      // the live curve, tilted (untouched in bars mode)
    std::vector<float> barLevels;  // the bars' tilted levels, in bars mode
    int firstBinColumn = 0;        // nothing is drawn left of this column: no bin lies there
    std::vector<float> history;    // the history line, when shown
    std::vector<float> bandLevels; // band levels of the slow power average (untilted), when a reference is shown
    float referenceOffset = 0.0f;  // shift that lays the reference onto bandLevels

private:
    std::vector<float> binPower, historyPower;
    SpectrumLevels::ColumnScratch scratch;
};
