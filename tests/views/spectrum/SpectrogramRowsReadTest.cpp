/*
 * Checks that a spectrogram display fed straight from the ring renders the same newest column as
 * one fed a full analysis of the same mixed block, pixel for pixel. Both displays get the same
 * settings. Each frame pushes 960 new samples and updates the ring-fed display. It then reads the
 * newest block, mixes it, analyses it and renders it on the other display. Frames 4 to 7 switch to
 * a second range, height and sample rate, so the comparison also covers a display whose layout
 * changed since its last column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "views/spectrum/SpectrogramDisplay.h"
#include "views/spectrum/SpectrumAnalysisMaths.h"

// The view's spectrogram works out only the bins its rows read. Its columns must be exactly the ones a
// full analysis of every bin of every transform gives, for any size, scale and range, also when the
// range, the size or the sample rate changes between frames.
namespace
{
constexpr double fs = 48000.0;

// The first four frames use height, fMin and fMax; the last four use height2, fMin2, fMax2 and
// rate2, while width, scale and tilt hold for all eight.
struct RowsCase
{
    const char* name;
    int width, height, scale;
    float fMin, fMax, tilt;
    // The second half of the frames: another range and height (a focus glide, a resize).
    float fMin2, fMax2;
    int height2;
    double rate2 = fs; // and the sample rate
};

struct SpectrogramRowsReadTest : ::testing::TestWithParam<RowsCase>
{
};

TEST_P (SpectrogramRowsReadTest, ColumnsMatchAFullAnalysis)
{
    const auto& c = GetParam();
    AnalysisRing ring;
    ring.prepare (65536);
    SpectrogramDisplay limited, full;
    for (auto* d : { &limited, &full })
        d->setSettings (c.scale, 0, -100.0f, 0.25f);

    std::mt19937 rng (11);
    std::normal_distribution<float> noise (0.0f, 0.05f);
    // There is one phase per tone, kept across push calls so each sine continues without a jump.
    double phase[4] {};
    const double tones[4] { 61.0, 455.0, 3100.0, 12345.0 };
    std::vector<float> block (960), left (SpectrogramAnalyser::blockSize), right (SpectrogramAnalyser::blockSize),
        mono (SpectrogramAnalyser::blockSize);
    auto push = [&] (int samples)
    {
        // Writes whole 960-sample blocks until at least samples are written, so a count that is
        // not a multiple of 960 writes more than asked.
        for (int n = 0; n < samples; n += (int) block.size())
        {
            for (auto& s : block)
            {
                s = noise (rng);
                for (int t = 0; t < 4; ++t)
                {
                    s += 0.1f * (float) std::sin (phase[t]);
                    phase[t] += 2.0 * juce::MathConstants<double>::pi * tones[t] / fs;
                }
            }
            // The same block goes to both channels.
            ring.push (block.data(), block.data(), (int) block.size());
        }
    };
    // Fills the ring with at least one analysis block before the first frame.
    push (SpectrogramAnalyser::blockSize);

    for (int frame = 0; frame < 8; ++frame)
    {
        const bool second = frame >= 4;
        const juce::Rectangle<int> area (8, 26, c.width, second ? c.height2 : c.height);
        const float fMin = second ? c.fMin2 : c.fMin, fMax = second ? c.fMax2 : c.fMax;
        const double rate = second ? c.rate2 : fs;
        push (960);
        limited.update (ring, 0, rate, false, area, c.tilt, fMin, fMax);

        ring.readLatest (left.data(), right.data(), SpectrogramAnalyser::blockSize, 0);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = monoMix (0, left[i], right[i]);
        full.analyser.analyse (mono.data(), rate);
        full.renderColumn (area, c.tilt, fMin, fMax);

        const auto& a = limited.spectrogramImage;
        const auto& b = full.spectrogramImage;
        ASSERT_EQ (a.getBounds(), b.getBounds());
        // Takes the column just before writeColumn, wrapping at the image width: writeColumn 0 on
        // a 40-wide image gives column 39.
        const int column = (limited.writeColumn + a.getWidth() - 1) % a.getWidth();
        for (int y = 0; y < a.getHeight(); ++y)
            ASSERT_EQ (a.getPixelAt (column, y).getARGB(), b.getPixelAt (column, y).getARGB())
                << "frame " << frame << ", row " << y;
    }
}

// one_row and collapsed_range take the smallest height and an empty frequency range, mel_resized
// grows the height, and the last two change the sample rate halfway.
const RowsCase rowsCases[] = {
    { "log_full_range", 40, 105, 0, 20.0f, 20000.0f, 3.0f, 20.0f, 20000.0f, 105 },
    { "log_bass_focus_then_full", 40, 300, 0, 20.0f, 250.0f, 0.0f, 20.0f, 20000.0f, 300 },
    { "linear_treble_focus_then_mids", 30, 80, 1, 1500.0f, 20000.0f, 1.5f, 150.0f, 2500.0f, 80 },
    { "mel_resized", 30, 120, 2, 20.0f, 20000.0f, 0.0f, 20.0f, 20000.0f, 700 },
    { "one_row", 10, 1, 0, 20.0f, 20000.0f, 0.0f, 20.0f, 20000.0f, 2 },
    { "collapsed_range", 10, 50, 0, 1000.0f, 1000.0f, 0.0f, 300.0f, 4400.0f, 50 },
    { "rate_drops_to_44k", 40, 105, 0, 20.0f, 20000.0f, 0.0f, 20.0f, 20000.0f, 105, 44100.0 },
    { "rate_rises_to_192k_tall", 40, 400, 0, 20.0f, 20000.0f, 0.0f, 20.0f, 20000.0f, 400, 192000.0 },
};
INSTANTIATE_TEST_SUITE_P (Layouts, SpectrogramRowsReadTest, ::testing::ValuesIn (rowsCases),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
