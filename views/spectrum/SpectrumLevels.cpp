#include "views/spectrum/SpectrumLevels.h"

#include <algorithm>
#include <cmath>

#include "views/spectrum/DecibelKernels.h"
#include "views/spectrum/SpectrumDisplayMaths.h"
#include "views/spectrum/TonePeakKernel.h"

namespace SpectrumLevels
{
namespace
{
constexpr int floorBins = 2 * (neighbourhoodBins - lobeBins);
constexpr double missRate = 1.0e-3; // noise crossing the threshold, per classification
constexpr float sparseBinsSigma = 4.0f; // the broadband Gaussian's width where columns are sparser than bins, in bins

// Sum and count of prefix-summed bins a..b clamped to 1..last.
void addRange (const std::vector<double>& prefix, int a, int b, int last, double& sum, int& count) noexcept
{
    a = std::max (a, 1);
    b = std::min (b, last);
    if (a > b)
        return;
    sum += prefix[(size_t) b + 1] - prefix[(size_t) a];
    count += b - a + 1;
}

float tiltAt (float hz, float tilt) noexcept { return tilt * std::log2 (hz / 1000.0f); }
} // namespace

float toneThreshold (int tested) noexcept
{
    // The mean of F noise bins is gamma distributed; a bin exceeds T times it with probability
    // (1 + T / F)^-F. Solved for a miss rate spread over the bins tested.
    const double n = std::max (tested, 1);
    return (float) (floorBins * (std::pow (n / missRate, 1.0 / floorBins) - 1.0));
}

void classifyBins (const float* power, int numBins, int first, int last, std::vector<std::uint8_t>& kinds,
                   std::vector<double>& prefix, int tested)
{
    kinds.assign ((size_t) std::max (numBins, 0), broadband);
    first = std::max (first, 1);
    last = std::min (last, numBins - 2);
    if (first > last)
        return;

    // The sums reach neighbourhoodBins past the last bin classified.
    const int summed = std::min (numBins, last + neighbourhoodBins + 1);
    prefix.resize ((size_t) numBins + 1);
    prefix[0] = 0.0;
    for (int j = 0; j < summed; ++j)
        prefix[(size_t) j + 1] = prefix[(size_t) j] + (double) power[j];

    const double threshold = toneThreshold (tested > 0 ? tested : last - first + 1);
    auto isTone = [&] (int j, double sum, int count) noexcept
    {
        const float p = power[j];
        return p >= power[j - 1] && p > power[j + 1] && count > 0 && (double) p * count > threshold * sum;
    };
    auto edgeTest = [&] (int j)
    {
        double sum = 0.0;
        int count = 0;
        addRange (prefix, j - neighbourhoodBins, j - lobeBins - 1, numBins - 1, sum, count);
        addRange (prefix, j + lobeBins + 1, j + neighbourhoodBins, numBins - 1, sum, count);
        if (isTone (j, sum, count))
            kinds[(size_t) j] = tonePeak;
    };
    // Away from the ends both sides of the neighbourhood are whole: no clamping, no branches to mispredict.
    const int innerFirst = std::max (first, neighbourhoodBins + 1);
    const int innerLast = std::min (last, numBins - 1 - neighbourhoodBins);
    for (int j = first; j <= last && j < innerFirst; ++j)
        edgeTest (j);
    markTonePeaks (power, prefix.data(), threshold / floorBins, innerFirst, innerLast, kinds.data());
    for (int j = std::max (first, innerLast + 1); j <= last; ++j)
        edgeTest (j);

    for (int j = first; j <= last; ++j)
    {
        if (kinds[(size_t) j] != tonePeak)
            continue;
        for (int k = std::max (1, j - lobeBins); k <= std::min (numBins - 1, j + lobeBins); ++k)
            if (kinds[(size_t) k] == broadband)
                kinds[(size_t) k] = toneLobe;
    }
}

BandReading readBand (const float* power, const std::uint8_t* kinds, int lo, int hi) noexcept
{
    BandReading r;
    double sum = 0.0;
    for (int j = lo; j <= hi; ++j)
    {
        const float p = power[j];
        if (kinds[j] == broadband)
        {
            sum += (double) p;
            ++r.broadbandBins;
        }
        else if (p > r.tonalPower)
        {
            r.tonalPower = p;
            r.tonalBin = j;
        }
    }
    if (r.broadbandBins > 0)
        r.meanPower = (float) (sum / r.broadbandBins);
    return r;
}

float bandLevelDb (const BandReading& r, float offsetDb) noexcept
{
    float level = columnEmpty;
    if (r.broadbandBins > 0)
        level = powerToDb (r.meanPower) + offsetDb;
    if (r.tonalBin >= 0)
        level = std::max (level, powerToDb (r.tonalPower));
    return level;
}

float powerToDb (double p) noexcept
{
    return DecibelKernels::powerToDb (p);
}

int binsRead (int numBins, double binHz, float fMax) noexcept
{
    // A column reads up to a bin past fMax's, a bar two, and a tone test a neighbourhood beyond that.
    const double top = (double) fMax / binHz;
    if (! (top >= 0.0 && top < (double) numBins))
        return std::max (numBins, 0);
    return std::min (numBins, (int) top + neighbourhoodBins + 8);
}

namespace
{
int convertedBins (const std::vector<float>& levelsDb, int count) noexcept
{
    const auto all = (int) levelsDb.size();
    return count < 0 ? all : std::min (count, all);
}
} // namespace

void dbToPower (const std::vector<float>& levelsDb, std::vector<float>& power, int count)
{
    power.resize (levelsDb.size());
    const int n = convertedBins (levelsDb, count);
    DecibelKernels::dbToPowers (levelsDb.data(), power.data(), n);
}

bool dbToPower (const std::vector<float>& levelsDb, std::vector<float>& power, const std::vector<float>& knownDb,
                const std::vector<float>& knownPower, int count)
{
    if (knownDb.size() != levelsDb.size() || knownPower.size() != levelsDb.size())
    {
        dbToPower (levelsDb, power, count);
        return false;
    }
    power.resize (levelsDb.size());
    const int n = convertedBins (levelsDb, count);
    const float* db = levelsDb.data();
    const float* known = knownDb.data();
    const float* knownP = knownPower.data();
    float* p = power.data();
    // Where the line stands on the live spectrum (most bins, most frames) its power is the live one: the
    // exponentials are taken only of the levels that differ, found in one branch-free pass first.
    int differ = 0;
    for (int j = 0; j < n; ++j)
        differ |= db[j] != known[j] ? 1 : 0;
    if (differ == 0)
    {
        std::copy (knownP, knownP + n, p);
        return true;
    }
    DecibelKernels::dbToPowersKeeping (db, known, knownP, p, n);
    return false;
}

int firstBinColumn (int numBins, double binHz, const SpectrumPlotMapping& plot) noexcept
{
    const int count = std::max (1, (int) plot.width);
    for (int j = 1; j < numBins; ++j)
    {
        const auto f = (float) ((double) j * binHz);
        if (f < plot.fMin)
            continue;
        if (f > plot.fMax)
            break;
        return std::clamp ((int) (plot.width * plot.frequencyPosition (f)), 0, count - 1);
    }
    return count;
}

namespace
{
void buildMapping (ColumnScratch::Mapping& m, int numBins, double binHz, const SpectrumPlotMapping& plot, int count)
{
    m.numBins = numBins;
    m.count = count;
    m.binHz = binHz;
    m.x0 = plot.x0;
    m.width = plot.width;
    m.fMin = plot.fMin;
    m.fMax = plot.fMax;

    // The plot's bins, as the bins that land in a column.
    int first = (int) std::ceil ((double) plot.fMin / binHz), last = (int) std::floor ((double) plot.fMax / binHz);
    m.first = std::clamp (first - 1, 1, numBins - 1);
    m.last = std::clamp (last + 1, 1, numBins - 1);

    std::vector<std::uint8_t> holds ((size_t) count, 0);
    m.binColumn.assign ((size_t) (m.last - m.first + 1), -1);
    for (int j = m.first; j <= m.last; ++j)
    {
        const auto f = (float) ((double) j * binHz);
        if (f < plot.fMin || f > plot.fMax)
            continue;
        const int c = std::clamp ((int) (plot.width * plot.frequencyPosition (f)), 0, count - 1);
        m.binColumn[(size_t) (j - m.first)] = c;
        holds[(size_t) c] = 1;
    }
    m.runs.clear();
    m.runsApart = true;
    for (int j = m.first; j <= m.last; ++j)
    {
        const int c = m.binColumn[(size_t) (j - m.first)];
        if (c < 0)
            continue;
        if (! m.runs.empty() && m.runs.back().column == c && m.runs.back().endBin == j)
        {
            ++m.runs.back().endBin;
            continue;
        }
        m.runsApart = m.runsApart && (m.runs.empty() || m.runs.back().column < c);
        m.runs.push_back ({ c, j, j + 1 });
    }

    // The broadband level per bin across the neighbouring columns: a Gaussian over the columns, at least
    // as wide as the display's smoothing and, where a column holds less than a bin (the bass), wide enough
    // to take in several bins either side: one bin of noise swings by several dB from frame to frame.
    const int radius = columnSmoothingRadius (count);
    const float baseSigma = 0.6f * (float) radius;
    const float logLow = std::log2 (plot.fMin / 1000.0f);
    const float logSpan = std::log2 (plot.fMax / plot.fMin);
    const float columnsPerBinAt1Hz = (float) binHz * plot.width / (logSpan * 0.6931472f); // divided by f
    const int widest = std::max (radius, count / 8);
    m.filled.clear();
    for (int c = 0; c < count; ++c)
        if (holds[(size_t) c] != 0)
            m.filled.push_back (c);
    m.octaves.clear();
    m.sparse.clear();
    m.weightStart.clear();
    m.neighbours.clear();
    m.neighbourWeights.clear();
    size_t windowStart = 0; // first filled column inside the current column's window
    for (const int c : m.filled)
    {
        const float octaves = logLow + logSpan * ((float) c + 0.5f) / plot.width;
        const float hz = 1000.0f * std::exp2 (octaves);
        const float sigma = std::max (baseSigma, sparseBinsSigma * columnsPerBinAt1Hz / hz);
        m.octaves.push_back (octaves);
        m.weightStart.push_back ((int) m.neighbours.size());
        m.sparse.push_back (sigma <= baseSigma ? 0 : 1);
        if (sigma <= baseSigma)
            continue;
        // Only the columns that hold a bin: in the deep bass one column in dozens.
        const int r = (int) std::min ((float) widest, std::ceil (sigma / 0.6f)); // NaN: widest
        const float d = 2.0f * sigma * sigma + 1.0f;
        while (windowStart < m.filled.size() && m.filled[windowStart] < c - r)
            ++windowStart;
        for (size_t i = windowStart; i < m.filled.size() && m.filled[i] <= c + r; ++i)
        {
            const int k = m.filled[i];
            m.neighbours.push_back (k);
            m.neighbourWeights.push_back ((double) std::exp (-(float) ((k - c) * (k - c)) / d));
        }
    }
    m.weightStart.push_back ((int) m.neighbours.size());
}
} // namespace

void columnLevels (const std::vector<float>& power, double binHz, float tilt, const SpectrumPlotMapping& plot,
                   std::vector<float>& columns, ColumnScratch& s)
{
    const int count = (int) columns.size();
    std::fill (columns.begin(), columns.end(), columnEmpty);
    const int numBins = (int) power.size();
    if (count == 0 || numBins < 2 || ! (binHz > 0.0))
        return;

    auto& m = s.mapping;
    if (m.numBins != numBins || m.count != count || m.binHz != binHz || m.x0 != plot.x0 || m.width != plot.width
        || m.fMin != plot.fMin || m.fMax != plot.fMax)
        buildMapping (m, numBins, binHz, plot, count);

    const int first = m.first, last = m.last;
    classifyBins (power.data(), numBins, first, last, s.kinds, s.prefix);

    s.sum.assign ((size_t) count, 0.0);
    s.count.assign ((size_t) count, 0.0f);
    s.tone.assign ((size_t) count, columnEmpty);
    // A column's broadband sum is one chain of additions in bin order. Adding 0 for a bin that is not
    // broadband leaves the sum's bits as they are (the powers are not negative), so the chains run without
    // branches, and four columns' chains side by side where no column has two runs.
    const float* const pw = power.data();
    const std::uint8_t* const kd = s.kinds.data();
    const auto addRun = [&] (const ColumnScratch::Mapping::Run& run, int from)
    {
        double sum = s.sum[(size_t) run.column];
        float binsIn = s.count[(size_t) run.column];
        for (int j = from; j < run.endBin; ++j)
        {
            const bool broad = kd[j] == broadband;
            sum += broad ? (double) pw[j] : 0.0;
            binsIn += broad ? 1.0f : 0.0f;
        }
        s.sum[(size_t) run.column] = sum;
        s.count[(size_t) run.column] = binsIn;
    };
    const auto numRuns = m.runs.size();
    size_t r = 0;
    if (m.runsApart)
        for (; r + 4 <= numRuns; r += 4)
        {
            const auto* run = &m.runs[r];
            double sums[4] = {};
            float bins[4] = {};
            int shortest = run[0].endBin - run[0].firstBin;
            for (int lane = 1; lane < 4; ++lane)
                shortest = std::min (shortest, run[lane].endBin - run[lane].firstBin);
            for (int k = 0; k < shortest; ++k)
                for (int lane = 0; lane < 4; ++lane)
                {
                    const int j = run[lane].firstBin + k;
                    const bool broad = kd[j] == broadband;
                    sums[lane] += broad ? (double) pw[j] : 0.0;
                    bins[lane] += broad ? 1.0f : 0.0f;
                }
            for (int lane = 0; lane < 4; ++lane)
            {
                s.sum[(size_t) run[lane].column] = sums[lane];
                s.count[(size_t) run[lane].column] = bins[lane];
                addRun (run[lane], run[lane].firstBin + shortest);
            }
        }
    for (; r < numRuns; ++r)
        addRun (m.runs[r], m.runs[r].firstBin);
    // A tone's bins, at their peak level.
    for (const auto& run : m.runs)
    {
        if (s.count[(size_t) run.column] == (float) (run.endBin - run.firstBin) && m.runsApart)
            continue; // all broadband
        const auto c = (size_t) run.column;
        for (int j = run.firstBin; j < run.endBin; ++j)
            if (kd[j] != broadband)
            {
                const auto f = (float) ((double) j * binHz);
                s.tone[c] = std::max (s.tone[c], powerToDb (pw[j]) + tiltAt (f, tilt));
            }
    }

    const int radius = columnSmoothingRadius (count);
    const float baseSigma = 0.6f * (float) radius;
    s.weights.resize ((size_t) radius + 1);
    for (int k = 0; k <= radius; ++k)
        s.weights[(size_t) k] = std::exp (-(float) (k * k) / (2.0f * baseSigma * baseSigma + 1.0f));

    for (size_t i = 0; i < m.filled.size(); ++i)
    {
        const int c = m.filled[i];
        double num = 0.0, den = 0.0;
        if (m.sparse[i] == 0)
        {
            for (int k = std::max (0, c - radius); k <= std::min (count - 1, c + radius); ++k)
            {
                const double w = s.weights[(size_t) std::abs (k - c)];
                num += w * s.sum[(size_t) k];
                den += w * (double) s.count[(size_t) k];
            }
        }
        else
        {
            for (int e = m.weightStart[i]; e < m.weightStart[i + 1]; ++e)
            {
                const auto k = (size_t) m.neighbours[(size_t) e];
                const double w = m.neighbourWeights[(size_t) e];
                num += w * s.sum[k];
                den += w * (double) s.count[k];
            }
        }
        float level = s.tone[(size_t) c];
        if (den > 0.0)
            level = std::max (level, powerToDb (num / den) + tilt * m.octaves[i]); // tilt at the column's centre
        columns[(size_t) c] = level;
    }
}

void barLevels (const std::vector<float>& power, int n, int fftSize, double sampleRate, float tilt,
                const SpectrumPlotMapping& plot, std::vector<float>& levels, ColumnScratch& s)
{
    levels.assign ((size_t) std::max (n, 0), columnEmpty);
    const int numBins = (int) power.size();
    if (n <= 0 || numBins < 2)
        return;

    const auto firstBars = barBins (0, n, plot.fMin, plot.fMax, fftSize, sampleRate, numBins);
    const auto lastBars = barBins (n - 1, n, plot.fMin, plot.fMax, fftSize, sampleRate, numBins);
    classifyBins (power.data(), numBins, firstBars.lo, lastBars.hi, s.kinds, s.prefix);

    const float firstBinHz = binFrequency (1, sampleRate, fftSize);
    const float ratio = plot.fMax / plot.fMin;
    for (int b = 0; b < n; ++b)
    {
        const float loHz = plot.fMin * std::pow (ratio, (float) b / (float) n);
        const float hiHz = plot.fMin * std::pow (ratio, (float) (b + 1) / (float) n);
        if (hiHz < firstBinHz)
            continue; // nothing below the first bin
        const auto bins = barBins (b, n, plot.fMin, plot.fMax, fftSize, sampleRate, numBins);
        if (bins.hi < bins.lo)
            continue;
        const auto reading = readBand (power.data(), s.kinds.data(), bins.lo, bins.hi);
        float level = columnEmpty;
        if (reading.broadbandBins > 0)
            level = powerToDb (reading.meanPower) + tiltAt (std::sqrt (loHz * hiHz), tilt);
        if (reading.tonalBin >= 0)
            level = std::max (level, powerToDb (reading.tonalPower)
                                         + tiltAt (binFrequency (reading.tonalBin, sampleRate, fftSize), tilt));
        levels[(size_t) b] = level;
    }
}
} // namespace SpectrumLevels
