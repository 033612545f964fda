#pragma once

#include <algorithm>

#include <cstdint>

// Pure maths of the oscilloscope: window length and mode, trigger search, free-scroll sample
// accounting, plot geometry, channel mix, band split and envelopes. No framework, no state.
namespace ScopeMaths
{
    constexpr int bufferSamples = 524288;                 // every per-sample array of the view
    constexpr int minWindowSamples = 128;
    constexpr int maxWindowSamples = bufferSamples - 4096; // room for the trigger search
    constexpr int triggerSearchSamples = 2048;

    // Card layout: the plot sits 8 px inside the card, below an 18-px title strip.
    constexpr int plotLeft = 8;
    constexpr int plotTop = 26;

    // N: truncation of ms x fs / 1000 / zoom (double), clamped to 128..520192.
    int windowSamples (double ms, double sampleRate, double zoom) noexcept;

    // Free-scroll when asked for, or when the window holds more than two samples per pixel.
    bool usesImage (bool freeRun, int windowSamples, int componentWidth) noexcept;

    // Plot area of a component: pw = max(w - 16, 0), ph = max(max(h - 16, 0) - 18, 0).
    int plotWidth (int componentWidth) noexcept;
    int plotHeight (int componentHeight) noexcept;

    // Height of the free-scroll image: the plot height less the peak-history strip when it is shown
    // (strip = 0.24 x ph, nearest integer, halves to even).
    int imageHeight (int plotHeight, bool showPeakHistory) noexcept;

    // Index of the first rising crossing (mix[i - 1] <= 0 < mix[i]) for i in 1..searchEnd - 1, else 0.
    int findRisingCrossing (const float* mix, int searchEnd) noexcept;

    // Where between two samples (before <= 0 < after) the signal crosses zero, as a fraction of the
    // sample step from before: 0..1, 0 when the pair does not cross.
    float crossingFraction (float before, float after) noexcept;

    // Free-scroll accounting of one frame, from the ring counter difference.
    struct ColumnPlan
    {
        int columns = 0;        // columns to draw this frame (0..imageWidth)
        double pending = 0.0;   // samples left for later frames (fractional)
        bool dropped = false;   // the backlog exceeded the ring and was forgotten
    };

    // f = max(N / W, 1): samples consumed per column.
    double samplesPerColumn (int windowSamples, int imageWidth) noexcept;
    // S = max(f rounded half away from zero, 1): samples analysed per column.
    int samplesAnalysedPerColumn (double samplesPerColumn) noexcept;
    // Unsigned 32-bit difference of the counters: wrap-around is harmless.
    inline uint32_t counterDelta (uint32_t now, uint32_t before) noexcept { return now - before; }
    ColumnPlan planColumns (double pending, uint32_t delta, int ringCapacity, double samplesPerColumn,
                            int imageWidth) noexcept;

    // Coverage of pixel row n by the bar y0..y1 (image pixels), 0..1.
    float rowCoverage (int row, float y0, float y1) noexcept;

    // Stereo 0, Mid 1, Side 2, Left 3, Right 4; Stereo, Mid and unknown modes average the channels.
    inline float mixChannels (float left, float right, int channelMode) noexcept
    {
        switch (channelMode)
        {
            case 2: return (left - right) * 0.5f;
            case 3: return left;
            case 4: return right;
            default: return (left + right) * 0.5f;
        }
    }

    // a = 1 - exp(-2 pi f / fs), in double, used as float.
    float onePoleCoefficient (double cutoffHz, double sampleRate) noexcept;

    struct Bands
    {
        float low, mid, high;
    };

    // One step of the 200 Hz / 2000 Hz split: low = lp200, mid = lp2000 - lp200, high = x - lp2000.
    inline Bands splitStep (float x, float& lp200, float& lp2000, float a200, float a2000) noexcept
    {
        lp200 += (x - lp200) * a200;
        lp2000 += (x - lp2000) * a2000;
        return { lp200, lp2000 - lp200, x - lp2000 };
    }

    // The shown signal for a focus band (Full 0, Low 1, Mid 2, High 3).
    inline float focusSignal (float x, const Bands& b, int focus) noexcept
    {
        switch (focus)
        {
            case 1: return b.low;
            case 2: return b.mid;
            case 3: return b.high;
            default: return x;
        }
    }

    // Bands hidden by the focus read as 0.
    inline Bands maskBands (const Bands& b, int focus) noexcept
    {
        return { (focus == 0 || focus == 1) ? b.low : 0.0f,
                 (focus == 0 || focus == 2) ? b.mid : 0.0f,
                 (focus == 0 || focus == 3) ? b.high : 0.0f };
    }

    // Envelope follower: fast attack, release set by the anti-flicker amount.
    inline float envelopeStep (float envelope, float level, float attack, float release) noexcept
    {
        return envelope + (level - envelope) * (envelope < level ? attack : release);
    }

    constexpr float envelopeAttack = 0.6f;
    inline float envelopeRelease (float antiFlicker) noexcept { return 0.5f - antiFlicker * 0.48f; }

    // The band envelopes that colour the trace hold a tone's level through its cycle: they fall with a
    // time constant of 30 ms (up to 90 ms with the anti-flicker amount), longer than a half period down
    // to about 30 Hz, so a steady tone keeps one colour from its peaks to its zero crossings.
    inline double bandEnvelopeSeconds (float antiFlicker) noexcept
    {
        return 0.03 * (1.0 + 2.0 * (double) std::clamp (antiFlicker, 0.0f, 1.0f));
    }
    // Release fraction per sample of the band envelopes.
    float bandEnvelopeRelease (float antiFlicker, double sampleRate) noexcept;

    // Samples to run through the band split and envelopes, without drawing, before a block of columns
    // whose first sample does not follow the last one analysed (gap samples later; a frame that brought
    // more than the image's width skips the rest), or when the states start over (stateValid false):
    // three envelope time constants at most, so neither the split's start-up transient nor a level from
    // before the gap colours the new columns.
    int bandWarmUpSamples (bool stateValid, int64_t gap, float antiFlicker, double sampleRate) noexcept;

    // Replaces the band values v[0..n) by their envelopes over the block: each sample takes the highest
    // |v| around it, decayed by decayPerSample per sample of distance, looking both ways (so the start
    // of a block is as steady as its end, with no follower to settle).
    void holdEnvelope (float* v, int n, float decayPerSample) noexcept;

    // Nearest integer, halves to even (the rounding the framework uses for pixel rows).
    int roundHalfEven (double v) noexcept;
}
