#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "engine/dsp/AnalysisRing.h"
#include "views/spectrum/RealTransform.h"

// Three transforms of one block for the spectrogram: 32768 points for the bass, 8192 for the mids,
// 2048 for the treble, all ending at the newest sample. magnitudesDb carry the offsets 10 log10(N / 8192)
// that bring each transform's noise to the level per bin of the 8192-point one. Message thread only;
// prepare() allocates, analyse() does not.
struct SpectrogramAnalyser
{
    static constexpr int numResolutions = 3;
    static constexpr int blockSize = 32768; // samples analyse() expects: the longest transform

    struct FftResolution
    {
        int order = 0;
        int size = 0;
        float dbOffset = 0.0f;
        std::unique_ptr<RealTransform> transform;
        std::vector<float> windowTable;
        std::vector<float> magnitudesDb; // size / 2 bins, offset included
        std::vector<float> power;        // size / 2 bins, linear, without the offset (full-scale sine 1)
        std::vector<std::uint8_t> kinds; // SpectrumLevels::BinKind of each bin
        std::vector<double> prefix;
        // The band the rows read from this transform: analyse() works out the levels and kinds of its
        // bins only, and none when nothing is read (low > high). Every bin until limitToRows().
        bool readsAll = true;
        double lowHzRead = 0.0, highHzRead = -1.0;
        // The bins whose levels in dB the rows read (rows narrower than a bin interpolate between two),
        // at the rate the rows were limited for; at another rate every bin of the band is worked out.
        int levelFirst = 0, levelLast = -1;
        double levelRate = 0.0;
    };

    void prepare (double sampleRate);

    // block holds the newest blockSize samples, oldest first.
    void analyse (const float* block, double sampleRate) noexcept;
    // The same for the newest samples of the ring, mixed to mono by the channel mode as they are read.
    void analyse (const AnalysisRing& ring, int channelMode, double sampleRate) noexcept;

    // From now on analyse() works out only what blendedBandLevel reads for these rows (centre and band
    // edges in Hz); the levels and kinds of other bins go stale. The rows change with the view's size,
    // range and scale, not per frame.
    // Which bins those rows read depends on the sample rate: the one last analysed (sampleRate), unless set.
    void limitToRows (const float* hz, const float* loHz, const float* hiHz, int numRows) noexcept;

    // Level of resolution r at hz, interpolated linearly between neighbouring bins.
    float levelAt (int resolution, float hz) const noexcept;
    // The lower of the two bins levelAt interpolates between.
    int levelBin (int resolution, float hz) const noexcept;
    // Whether the band holds a bin centre of resolution r (else a row over it reads levelAt).
    bool bandHoldsBins (int resolution, float loHz, float hiHz) const noexcept;

    // Moves from resolution a (at f0 and below) to b (at f1 and above), linearly in log frequency.
    float crossfadeLevel (int a, int b, float hz, float f0, float f1) const noexcept;

    // The level a spectrogram row at hz shows: long transforms for the bass, short for the treble,
    // cross-faded over 300..600 Hz and 2200..4400 Hz.
    float blendedLevel (float hz) const noexcept;

    // The level of resolution r for the band loHz..hiHz that a row centred on hz covers, read as the
    // spectrum's columns are (SpectrumLevels): broadband content at its level per bin normalised to the
    // bandwidth of an 8192-point bin (the resolution's offset), so noise reads alike in every transform
    // and every row height; a tone at its amplitude, whichever transform shows it. A row narrower than a
    // bin reads the bins either side of hz, interpolated.
    float bandLevel (int resolution, float hz, float loHz, float hiHz) const noexcept;

    // blendedLevel with bandLevel in place of levelAt: the same resolutions and cross-fade weights.
    float blendedBandLevel (float hz, float loHz, float hiHz) const noexcept;

    double sampleRate = 48000.0;
    FftResolution resolutions[numResolutions];

private:
    // Each transform's input from the block, else from the ring.
    void analyseFrom (const float* block, const AnalysisRing* ring, int channelMode, double sampleRate) noexcept;

    RingMirror ringCopy; // the newest blockSize samples of the ring analysed
};
