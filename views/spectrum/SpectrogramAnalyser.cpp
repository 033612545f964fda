#include "views/spectrum/SpectrogramAnalyser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "views/spectrum/SpectrumAnalysisMaths.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
constexpr int resolutionOrders[SpectrogramAnalyser::numResolutions] = { 15, 13, 11 };
constexpr float floorDb = -120.0f;

// Weight of the shorter transform, linear in log frequency from f0 (0) to f1 (1).
float crossfadeWeight (float hz, float f0, float f1) noexcept
{
    return juce::jlimit (0.0f, 1.0f, std::log (hz / f0) / std::log (f1 / f0));
}

// The band table: resolution 0 up to 300 Hz, 1 from 600 to 2200 Hz, 2 from 4400 Hz, cross-faded between.
template <typename LevelOf>
float blendByBand (float hz, LevelOf level) noexcept
{
    auto fade = [&] (int a, int b, float f0, float f1)
    {
        const float w = crossfadeWeight (hz, f0, f1);
        return level (b) * w + (1.0f - w) * level (a);
    };
    if (hz <= 300.0f)
        return level (0);
    if (hz < 600.0f)
        return fade (0, 1, 300.0f, 600.0f);
    if (hz <= 2200.0f)
        return level (1);
    if (hz < 4400.0f)
        return fade (1, 2, 2200.0f, 4400.0f);
    return level (2);
}
} // namespace

void SpectrogramAnalyser::prepare (double fs)
{
    sampleRate = fs;
    ringCopy.prepare (blockSize);
    for (int r = 0; r < numResolutions; ++r)
    {
        auto& res = resolutions[r];
        res.order = resolutionOrders[r];
        res.size = 1 << res.order;
        res.dbOffset = 10.0f * std::log10 ((float) res.size / 8192.0f);
        res.transform = std::make_unique<RealTransform> (res.order);
        // Normalised Hann: the window sums to size, so a bin-centred full-scale sine reads 0 dB.
        res.windowTable.resize ((size_t) res.size);
        juce::dsp::WindowingFunction<float>::fillWindowingTables (res.windowTable.data(), (size_t) res.size,
                                                                  juce::dsp::WindowingFunction<float>::hann, true);
        res.magnitudesDb.assign ((size_t) (res.size / 2), floorDb);
        res.power.assign ((size_t) (res.size / 2), 0.0f);
        res.kinds.assign ((size_t) (res.size / 2), SpectrumLevels::broadband);
        res.prefix.assign ((size_t) (res.size / 2 + 1), 0.0);
    }
}

void SpectrogramAnalyser::limitToRows (const float* hz, const float* loHz, const float* hiHz, int numRows) noexcept
{
    for (auto& res : resolutions)
    {
        res.readsAll = false;
        res.lowHzRead = std::numeric_limits<double>::max();
        res.highHzRead = std::numeric_limits<double>::lowest();
        res.levelFirst = std::numeric_limits<int>::max();
        res.levelLast = -1;
        res.levelRate = sampleRate;
    }
    for (int i = 0; i < numRows; ++i)
    {
        const float f = hz[i], lo = loHz[i], hi = hiHz[i];
        blendByBand (f,
                     [&] (int r)
                     {
                         auto& res = resolutions[r];
                         if (! (std::isfinite (f) && std::isfinite (lo) && std::isfinite (hi)))
                             res.readsAll = true;
                         res.lowHzRead = std::min ({ res.lowHzRead, (double) f, (double) lo, (double) hi });
                         res.highHzRead = std::max ({ res.highHzRead, (double) f, (double) lo, (double) hi });
                         if (res.size > 0 && ! bandHoldsBins (r, lo, hi))
                         {
                             const int bin = levelBin (r, f);
                             res.levelFirst = std::min (res.levelFirst, bin);
                             res.levelLast = std::max (res.levelLast, bin + 1);
                         }
                         return 0.0f;
                     });
    }
}

int SpectrogramAnalyser::levelBin (int r, float hz) const noexcept
{
    const int n = resolutions[r].size;
    const double x = (double) n * (double) hz / sampleRate;
    int i = 0;
    if (x > 0.0 && x < (double) (n / 2 - 2))
        i = (int) x;
    else
        i = x > 0.0 ? n / 2 - 2 : 0;
    return std::max (i, 1);
}

bool SpectrogramAnalyser::bandHoldsBins (int r, float loHz, float hiHz) const noexcept
{
    const auto& res = resolutions[r];
    const int last = res.size / 2 - 1;
    const double binsPerHz = (double) res.size / sampleRate;
    const double lo = std::ceil ((double) loHz * binsPerHz), hi = std::floor ((double) hiHz * binsPerHz);
    return lo <= hi && hi >= 1.0 && lo <= (double) last;
}

void SpectrogramAnalyser::analyse (const float* block, double fs) noexcept
{
    analyseFrom (block, nullptr, 0, fs);
}

void SpectrogramAnalyser::analyse (const AnalysisRing& ring, int channelMode, double fs) noexcept
{
    analyseFrom (nullptr, &ring, channelMode, fs);
}

void SpectrogramAnalyser::analyseFrom (const float* block, const AnalysisRing* ring, int channelMode, double fs) noexcept
{
    sampleRate = fs;
    // All three transforms end at the same sample, whatever the audio thread writes meanwhile.
    const uint32_t end = ring != nullptr ? ringCopy.sync (*ring) : 0;
    for (auto& res : resolutions)
    {
        if (res.transform == nullptr)
            continue;

        // The bins the rows read, with a bin to spare either side for interpolation and rounding.
        const int bins = res.size / 2;
        int first = 0, last = bins - 1;
        if (! res.readsAll)
        {
            if (res.lowHzRead > res.highHzRead)
                continue; // no row reads this transform
            const double binsPerHz = (double) res.size / fs;
            const double lo = std::floor (res.lowHzRead * binsPerHz) - 2.0, hi = std::ceil (res.highHzRead * binsPerHz) + 2.0;
            if (! (lo <= hi)) // NaN rate
                continue;
            first = (int) std::clamp (lo, 0.0, (double) (bins - 1));
            last = (int) std::clamp (hi, 0.0, (double) (bins - 1));
        }

        if (ring != nullptr)
            readLatestMonoWindowed (ringCopy, channelMode, res.windowTable.data(), res.transform->input(), res.size, end);
        else
            juce::FloatVectorOperations::multiply (res.transform->input(), block + (blockSize - res.size), res.windowTable.data(),
                                                   res.size);
        // The complex bins, read as power: the rows want power, and the magnitude's square root (and its
        // hypot) would only be squared again.
        res.transform->perform();

        const float scale = 2.0f / (float) res.size;
        const float scale2 = scale * scale;
        const float* complexBins = res.transform->output();
        // A bin's kind reads the power of the bins up to a neighbourhood beyond a tone's lobe on either side
        // of it, summed from bin 0.
        const int lastPower = std::min (bins - 1, last + SpectrumLevels::lobeBins + SpectrumLevels::neighbourhoodBins + 1);
        for (int k = 0; k <= lastPower; ++k)
        {
            const float re = complexBins[2 * k], im = complexBins[2 * k + 1];
            res.power[(size_t) k] = (re * re + im * im) * scale2;
        }
        // Levels in dB only where a row reads them: rows wider than a bin read powers.
        int levelFrom = first, levelTo = last;
        if (! res.readsAll && res.levelRate == fs)
        {
            levelFrom = std::max (first, res.levelFirst);
            levelTo = std::min (last, res.levelLast);
        }
        for (int k = levelFrom; k <= levelTo; ++k)
        {
            const float p = res.power[(size_t) k];
            const float db = p > 0.0f ? std::max (10.0f * std::log10 (p), floorDb) : floorDb;
            res.magnitudesDb[(size_t) k] = db + res.dbOffset;
        }
        // Tones are told from noise by a threshold for all the transform's bins, whichever of them are read.
        SpectrumLevels::classifyBins (res.power.data(), bins, std::max (1, first - SpectrumLevels::lobeBins),
                                      std::min (bins - 2, last + SpectrumLevels::lobeBins), res.kinds, res.prefix, bins - 2);
    }
}

float SpectrogramAnalyser::levelAt (int r, float hz) const noexcept
{
    const auto& res = resolutions[r];
    const double x = (double) res.size * (double) hz / sampleRate;
    const int i = levelBin (r, hz);
    const float t = juce::jlimit (0.0f, 1.0f, (float) (x - i));
    return (1.0f - t) * res.magnitudesDb[(size_t) i] + t * res.magnitudesDb[(size_t) i + 1];
}

float SpectrogramAnalyser::crossfadeLevel (int a, int b, float hz, float f0, float f1) const noexcept
{
    const float w = crossfadeWeight (hz, f0, f1);
    return levelAt (b, hz) * w + (1.0f - w) * levelAt (a, hz);
}

float SpectrogramAnalyser::blendedLevel (float hz) const noexcept
{
    return blendByBand (hz, [&] (int r) { return levelAt (r, hz); });
}

float SpectrogramAnalyser::bandLevel (int r, float hz, float loHz, float hiHz) const noexcept
{
    const auto& res = resolutions[r];
    if (res.power.empty())
        return floorDb;
    const int last = res.size / 2 - 1;
    const double binsPerHz = (double) res.size / sampleRate;
    if (bandHoldsBins (r, loHz, hiHz))
    {
        const double lo = std::ceil ((double) loHz * binsPerHz), hi = std::floor ((double) hiHz * binsPerHz);
        const int k0 = (int) std::max (lo, 1.0), k1 = (int) std::min (hi, (double) last);
        return SpectrumLevels::bandLevelDb (SpectrumLevels::readBand (res.power.data(), res.kinds.data(), k0, k1),
                                            res.dbOffset);
    }

    // A band narrower than a bin (or NaN): the two bins around hz, as the interpolated level; a tone's
    // bins at their amplitude, noise normalised like the wider rows.
    const float level = levelAt (r, hz);
    const double x = (double) hz * binsPerHz;
    const int i = std::isfinite (x) ? (int) std::clamp (x, 1.0, (double) (last - 1)) : 1;
    const bool tonal = res.kinds[(size_t) i] != SpectrumLevels::broadband || res.kinds[(size_t) i + 1] != SpectrumLevels::broadband;
    return tonal ? level - res.dbOffset : level;
}

float SpectrogramAnalyser::blendedBandLevel (float hz, float loHz, float hiHz) const noexcept
{
    return blendByBand (hz, [&] (int r) { return bandLevel (r, hz, loHz, hiHz); });
}
