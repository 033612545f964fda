#pragma once

#include <cstdint>
#include <vector>

#include "views/spectrum/SpectrumPlotMapping.h"

// How the spectrum views read a band of bins (a pixel column, a bar, a spectrogram row).
//
// Broadband content (noise, the body of music) reads at its level per bin: the mean power of the bins in
// the band, so the reading does not depend on how many bins a column or row holds. Taking the loudest
// bin instead rides several dB above that level wherever a band holds many bins, more so the narrower
// the window and the higher the frequency.
//
// A tone reads at its peak level: a bin that is a local maximum and stands above the mean power of its
// neighbourhood (the bins a little way off on both sides, clear of its own main lobe) by more than noise
// can explain, given how many bins were tested. Its main lobe is left out of the broadband means, so a
// tone shows as a peak without a hill of its own energy around it.
//
// Pure functions; no allocation beyond the vectors they are handed. Message thread or tests.
namespace SpectrumLevels
{
    enum BinKind : std::uint8_t
    {
        broadband = 0,
        tonePeak = 1,
        toneLobe = 2 // within lobeBins of a tone's peak: neither broadband nor the tone's level
    };

    inline constexpr int lobeBins = 3;          // a Hann window's main lobe and first side lobe
    inline constexpr int neighbourhoodBins = 16; // the floor is read from lobeBins + 1 .. this far away

    // Power ratio over the neighbourhood's mean that a tone must exceed when `tested` bins are tested:
    // the level that the loudest of that many noise bins stays below (rarely crossed once per several
    // hundred frames, even without time averaging), for a mean taken over the neighbourhood's bins.
    float toneThreshold (int tested) noexcept;
    // The ratio that no noise bin reaches in frames x tested bin tests: the neighbourhood's bins, which a
    // Hann window leaves correlated in pairs, weigh as fewer independent ones.
    double strongToneThreshold (double testedTimesFrames) noexcept;

    // A steady tone's power ratio over its neighbourhood in the slow power average (toneAverageFrames):
    // the bins of a stationary noise's average stay within about 5 dB of their neighbourhood (frames
    // overlap by most of their window, so the average holds a few dozen independent spectra); a tone
    // 10 dB above the noise per bin stands 10 dB out.
    inline constexpr double averageToneRatio = 5.0; // 7 dB
    inline constexpr int toneAverageFrames = 128;    // the average's time constant, in analysed frames

    // What confirms this frame's tone candidates: the slow average once it holds toneAverageFrames
    // frames (null before: only the strong candidates count).
    struct ToneEvidence
    {
        const std::vector<float>* average = nullptr;
    };

    // Which bins of a spectrum are tones. Consecutive frames of a stationary noise overlap by most of their
    // window, so one noise bin can stand out of its neighbourhood for several frames running: a peak of
    // this frame's spectrum counts only above strongToneThreshold for an hour of frames, and a peak of the
    // slow average (when given; linear powers as `power`) above averageToneRatio. Takes the tone peaks of
    // classifyBins (bins first..last) and leaves only those, with their lobes marked. prefix (classifyBins')
    // and averagePrefix are scratch.
    void confirmTones (const float* power, const float* average, int numBins, int first, int last,
                       std::vector<std::uint8_t>& kinds, const std::vector<double>& prefix,
                       std::vector<double>& averagePrefix, int tested = 0);

    // Classifies bins first..last (clamped to 1..numBins - 2) of per-bin linear powers; kinds is resized
    // to numBins and every other bin is broadband. prefix is scratch. The threshold is the one for
    // `tested` bins (0: the bins classified); bins beyond last + neighbourhoodBins are not read.
    void classifyBins (const float* power, int numBins, int first, int last, std::vector<std::uint8_t>& kinds,
                       std::vector<double>& prefix, int tested = 0);

    // The reading of bins lo..hi: the mean power of their broadband bins, and the strongest bin of a
    // tone (its peak, or the part of its lobe) among them.
    struct BandReading
    {
        float meanPower = 0.0f;   // per broadband bin, linear
        int broadbandBins = 0;    // 0: no broadband bin (meanPower is 0)
        float tonalPower = 0.0f;  // 0: no tone's bin
        int tonalBin = -1;
    };
    BandReading readBand (const float* power, const std::uint8_t* kinds, int lo, int hi) noexcept;

    // 10 log10 of a power, floored at -120 dB.
    float powerToDb (double power) noexcept;
    // How many bins, from bin 0, the readings of a plot up to fMax take in (columns, bars, their tone
    // neighbourhoods, the readout): every bin when the spacing is not a number.
    int binsRead (int numBins, double binHz, float fMax) noexcept;

    // Per-bin powers of levels in dB (index = bin) of the first `count` bins (all when negative); power is
    // sized as levelsDb, its other entries left as they are.
    void dbToPower (const std::vector<float>& levelsDb, std::vector<float>& power, int count = -1);
    // The same, taking knownPower's value wherever a level equals knownDb's (knownPower holds the powers
    // of knownDb); true when every level of the `count` does.
    bool dbToPower (const std::vector<float>& levelsDb, std::vector<float>& power, const std::vector<float>& knownDb,
                    const std::vector<float>& knownPower, int count = -1);

    struct ColumnScratch
    {
        std::vector<std::uint8_t> kinds;
        std::vector<double> prefix, averagePrefix, sum;
        std::vector<float> count, tone, weights;

        // Where each bin lands and how the columns are weighted depend on the plot and the bin spacing
        // alone: worked out once per plot instead of a logarithm per bin and an exponential per weight
        // on every frame.
        struct Mapping
        {
            int numBins = -1, count = -1;
            double binHz = 0.0;
            float x0 = 0.0f, width = 0.0f, fMin = 0.0f, fMax = 0.0f;
            int first = 0, last = -1;         // the bins read
            std::vector<int> binColumn;       // per bin first..last: its column, or -1 outside the range
            // The same as runs of neighbouring bins in one column, in bin order; runsApart when no column
            // has two runs (the bins' columns rise with the bins).
            struct Run
            {
                int column, firstBin, endBin;
            };
            std::vector<Run> runs;
            bool runsApart = true;
            std::vector<int> filled;          // columns that hold a bin
            std::vector<float> octaves;       // per filled column: its centre, octaves from 1 kHz
            std::vector<std::uint8_t> sparse; // per filled column: weighted over the filled columns only
            std::vector<int> weightStart;     // per filled column: its first entry in neighbours/weights
            std::vector<int> neighbours;
            std::vector<double> neighbourWeights;
        } mapping;
    };

    // One level per pixel column of the plot (columns.size() columns), tilted: the broadband level as a
    // Gaussian-weighted power mean per bin over the neighbouring columns (radius columnSmoothingRadius),
    // raised to the peak level of a tone in the column. Columns that hold no bin are columnEmpty (the
    // curve bridges them; nothing is drawn left of the first bin's column).
    // With evidence, the tones are those confirmTones keeps; without, every candidate of this frame.
    void columnLevels (const std::vector<float>& power, double binHz, float tiltDbPerOctave,
                       const SpectrumPlotMapping& plot, std::vector<float>& columns, ColumnScratch& scratch,
                       const ToneEvidence* evidence = nullptr);

    // Index of the first column that holds a bin (the count when none does).
    int firstBinColumn (int numBins, double binHz, const SpectrumPlotMapping& plot) noexcept;

    // Tilted levels of n bars across the plot: columnEmpty for a bar that reads no bin or lies wholly
    // below the first bin.
    void barLevels (const std::vector<float>& power, int numBars, int fftSize, double sampleRate, float tiltDbPerOctave,
                    const SpectrumPlotMapping& plot, std::vector<float>& levels, ColumnScratch& scratch,
                    const ToneEvidence* evidence = nullptr);

    // The level of a band from its reading: the broadband mean plus broadbandOffsetDb (a transform's
    // normalisation to a common bandwidth), or the tone's level when that is higher; untilted, dB.
    float bandLevelDb (const BandReading& reading, float broadbandOffsetDb) noexcept;
}
