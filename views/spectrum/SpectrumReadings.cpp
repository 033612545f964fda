#include "views/spectrum/SpectrumReadings.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumDisplayMaths.h"

bool SpectrumReadings::Key::operator== (const Key& o) const noexcept
{
    return count == o.count && fMin == o.fMin && fMax == o.fMax && tilt == o.tilt && binHz == o.binHz && curve == o.curve
           && history == o.history && reference == o.reference && bars == o.bars;
}

SpectrumReadings::Key SpectrumReadings::keyFor (const SpectrumFrame& frame, const SpectrumPlotMapping& plot) noexcept
{
    Key key;
    key.count = std::max (1, (int) plot.width);
    key.fMin = plot.fMin;
    key.fMax = plot.fMax;
    key.tilt = frame.currentTilt;
    key.binHz = frame.sampleRate / frame.fftSize;
    key.curve = frame.bands <= 0;
    key.bars = frame.bands > 0 && frame.smoothedDb != nullptr ? std::min (frame.bands, 1024) : 0;
    key.history = frame.historyOn && frame.historyDb != nullptr;
    key.reference = frame.reference != nullptr && frame.reference->valid && frame.smoothedDb != nullptr;
    return key;
}

void SpectrumReadings::build (const SpectrumFrame& frame, const SpectrumPlotMapping& plot)
{
    key = keyFor (frame, plot);
    const auto count = (size_t) key.count;
    const double binHz = key.binHz;
    // Only the bins the plot's readings take in are converted.
    const int binsRead = frame.smoothedDb != nullptr ? SpectrumLevels::binsRead ((int) frame.smoothedDb->size(), binHz, plot.fMax) : 0;
    if (frame.smoothedDb != nullptr)
    {
        SpectrumLevels::dbToPower (*frame.smoothedDb, binPower, binsRead);
        firstBinColumn = SpectrumLevels::firstBinColumn ((int) binPower.size(), binHz, plot);
    }
    else
    {
        binPower.clear();
        firstBinColumn = key.count;
    }

    // The tones of the live spectrum and of the history line: strong ones at once, steady ones once the
    // slow average holds enough frames. A frame without an average counts every candidate.
    const SpectrumLevels::ToneEvidence evidence {
        frame.toneAveragedFrames >= SpectrumLevels::toneAverageFrames ? frame.toneAverage : nullptr
    };
    const auto* tones = frame.toneAverage != nullptr ? &evidence : nullptr;
    if (key.curve)
    {
        curve.resize (count);
        SpectrumLevels::columnLevels (binPower, binHz, frame.currentTilt, plot, curve, scratch, tones);
    }
    if (key.bars > 0)
        SpectrumLevels::barLevels (binPower, key.bars, frame.fftSize, frame.sampleRate, frame.currentTilt, plot, barLevels,
                                   scratch, tones);

    if (key.history)
    {
        // The history's own columns, raised to the live curve wherever that is higher: peak hold lifts the
        // bins around a tone too, which can take the tone's standing above its neighbourhood. Over bars
        // there is no live curve to stay above.
        // Where the line stands on the live spectrum (rising levels, slow falls) its bins' powers are the
        // live ones; where it does everywhere its columns are the curve's.
        history.resize (count);
        bool asLive = false;
        if (frame.smoothedDb != nullptr)
            asLive = SpectrumLevels::dbToPower (*frame.historyDb, historyPower, *frame.smoothedDb, binPower, binsRead);
        else
            SpectrumLevels::dbToPower (*frame.historyDb, historyPower);
        if (asLive && key.curve)
        {
            std::copy (curve.begin(), curve.end(), history.begin());
        }
        else
        {
            SpectrumLevels::columnLevels (historyPower, binHz, frame.currentTilt, plot, history, scratch, tones);
            if (key.curve)
                for (size_t i = 0; i < count; ++i)
                    history[i] = std::max (history[i], curve[i]);
        }
    }

    // The reference is laid onto, and compared with, the same reading of the slow power average: single
    // bins of noise swing by several dB from frame to frame even after the display's smoothing.
    if (key.reference)
    {
        const std::vector<float>* power = frame.averagePower;
        if (power == nullptr || power->size() != frame.smoothedDb->size())
            power = &binPower; // no average kept (a frame built without one): the smoothed levels stand in
        bandLevels.resize (count);
        SpectrumLevels::columnLevels (*power, binHz, 0.0f, plot, bandLevels, scratch);
        referenceOffset = offsetOnto (bandLevels, plot, *frame.reference);
    }
}

float SpectrumReadings::readoutLevel (const SpectrumFrame& frame, float hz) noexcept
{
    const auto& levels = *frame.smoothedDb;
    return levels[(size_t) nearestBin (hz, frame.fftSize, frame.sampleRate, (int) levels.size())];
}

float SpectrumReadings::difference (const std::vector<float>& columns, int n, const SpectrumPlotMapping& plot,
                                    const ReferenceCurve& reference, float offset)
{
    const float f = plot.xToFrequency (plot.x0 + (float) n);
    const float r = reference.valueAt (f);
    const float c = columns[(size_t) n];
    if (r <= ReferenceCurve::noValueLimit || c < columnValidLimit)
        return std::numeric_limits<float>::quiet_NaN();
    return c - r - offset;
}

float SpectrumReadings::offsetOnto (const std::vector<float>& columns, const SpectrumPlotMapping& plot,
                                    const ReferenceCurve& reference)
{
    double sum = 0.0;
    int valid = 0;
    for (int n = 0; n < (int) columns.size(); ++n)
    {
        const float d = difference (columns, n, plot, reference, 0.0f);
        if (! std::isnan (d))
        {
            sum += (double) d;
            ++valid;
        }
    }
    return valid > 0 ? (float) (sum / valid) : 0.0f;
}
