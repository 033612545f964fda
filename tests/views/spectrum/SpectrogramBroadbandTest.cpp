// The spectrogram reads noise alike in every band and tones alike at every frequency, and its axis lines
// leave the data's brightness alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "tools/common/PinkNoiseFilter.h"
#include "views/spectrum/SpectrogramDisplay.h"
#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"

namespace
{
constexpr double fs = 48000.0;
constexpr float floorDb = -110.0f;
// Grey value 5 is used so a pixel's red channel can be mapped back to a level.
constexpr int monoMap = 5; // grey ramp
// These match the view's size in pixels; contentArea insets it by 8 on each side, 26 at the top
// and 23 at the bottom, leaving 894 × 280.
constexpr int viewW = 910, viewH = 329;

// The level a mono-map pixel shows, through the colour scale (floor -> 0, -6 dB -> 1, v = u^0.75);
// below the floor for the background.
struct MonoScale
{
    // Maps each grey value to a level; known marks the greys that some v in (0, 1] actually
    // produces.
    std::array<float, 256> level {};
    std::array<bool, 256> known {};
    MonoScale()
    {
        // Walks v in 4000 steps and undoes the 0.75 power: u = v^(1/0.75), then level = floor + u
        // · 104 dB. For example, u = 0.5 gives -58 dB. The first v to reach a grey sets its level,
        // so each grey reads the bottom of its range.
        for (int i = 1; i <= 4000; ++i)
        {
            const float v = (float) i / 4000.0f;
            const int grey = colourMap (v, monoMap, 1.0f).getRed();
            if (! known[(size_t) grey])
                level[(size_t) grey] = floorDb + std::pow (v, 1.0f / 0.75f) * (-6.0f - floorDb), known[(size_t) grey] = true;
        }
    }
    float operator() (juce::Colour c) const
    {
        const int grey = c.getRed();
        // A grey that no v produces, such as the background, reads 10 dB below the floor, at -120
        // dB.
        return known[(size_t) grey] ? level[(size_t) grey] : floorDb - 10.0f;
    }
};

const MonoScale& scale()
{
    // A function-local static, so the 4000-step table is built only once, on first use.
    static const MonoScale s;
    return s;
}

juce::Rectangle<int> contentArea() { return { 8, 26, viewW - 16, viewH - 49 }; }

class SpectrogramBroadbandTest : public ::testing::Test
{
protected:
    // CurrentTheme is shared state, so it is reset after each test to keep one test's colours out
    // of the next.
    void TearDown() override { CurrentTheme::reset(); }
};

TEST_F (SpectrogramBroadbandTest, PinkNoiseWithTiltThreeReadsAlikeInEveryBand)
{
    SpectrogramDisplay display;
    display.setSettings (0, monoMap, floorDb, 0.0f);
    std::vector<float> block (SpectrogramAnalyser::blockSize, 0.0f);
    std::mt19937 rng (4);
    std::normal_distribution<float> gauss (0.0f, 1.0f);
    PinkNoiseFilter pink;
    // -24 dB is a factor of about 0.063.
    const float gain = std::pow (10.0f, -24.0f / 20.0f) * 0.328f;
    const auto area = contentArea();
    const int h = area.getHeight();
    constexpr int frames = 200;

    // Octave bands from 50 Hz to 15 kHz: power means of the rows they hold.
    const float edges[] = { 50, 100, 200, 400, 800, 1600, 3200, 6400, 15000 };
    constexpr int numBands = 8;
    double power[numBands] {};
    int count[numBands] {};
    for (int f = 0; f < frames; ++f)
    {
        // The first frame fills the whole block. After that, each frame shifts the block left by
        // 800 samples (1/60 s at 48 kHz) and appends fresh pink noise, so the filter's output
        // stays continuous across frames.
        const int fresh = f == 0 ? SpectrogramAnalyser::blockSize : 800;
        std::move (block.begin() + fresh, block.end(), block.begin());
        for (int i = SpectrogramAnalyser::blockSize - fresh; i < SpectrogramAnalyser::blockSize; ++i)
            block[(size_t) i] = gain * pink.next (gauss (rng));
        display.analyser.analyse (block.data(), fs);
        // Tilt 3 over 20 Hz to 20 kHz, the setting under which the test expects pink noise to read
        // alike in every band.
        display.renderColumn (area, 3.0f, 20.0f, 20000.0f);
        // The column just written sits one before writeColumn, wrapping: writeColumn 0 means the
        // last column.
        const int column = (display.writeColumn + display.imageWidth - 1) % display.imageWidth;
        for (int i = 0; i < h; ++i)
        {
            // Row 0 is the top of the image, so it maps to position 1 (fMax), and row h - 1 maps
            // to position 0 (fMin).
            const float hz = SpectrogramDisplay::rowFrequency ((float) (h - 1 - i) / (float) (h - 1), 0, 20.0f, 20000.0f);
            for (int b = 0; b < numBands; ++b)
                if (hz >= edges[b] && hz < edges[b + 1])
                    power[b] += std::pow (10.0, scale() (display.spectrogramImage.getPixelAt (column, i)) / 10.0), ++count[b];
        }
    }

    float levels[numBands], mean = 0.0f;
    for (int b = 0; b < numBands; ++b)
    {
        ASSERT_GT (count[b], 0);
        // Converts back to dB. A band with no rows would divide by zero, which the assert above
        // rules out.
        levels[b] = (float) (10.0 * std::log10 (power[b] / count[b]));
        mean += levels[b] / numBands;
    }
    std::string all;
    for (int b = 0; b < numBands; ++b)
    {
        EXPECT_NEAR (levels[b], mean, 3.0f) << "band from " << edges[b] << " Hz";
        all += std::to_string (levels[b]) + " ";
    }
    // Attaches the band levels to the test report so drift can be seen even when the test passes.
    RecordProperty ("bandLevels", all.c_str());
}

// Third-octave tones from 50 Hz to 16 kHz, painted with the axis: the brightest pixel at each tone
// within 2 dB of one brightness, 1 kHz and 10 kHz (on the axis lines) included.
TEST_F (SpectrogramBroadbandTest, ToneSweepReadsOneBrightnessAlsoOnTheAxisLines)
{
    std::vector<float> freqs;
    for (int k = -13; k <= 12; ++k)
        freqs.push_back (1000.0f * std::pow (10.0f, (float) k / 10.0f)); // 50 Hz .. 15.8 kHz, 1k and 10k exact
    const auto area = contentArea();
    const int h = area.getHeight();
    std::vector<float> block (SpectrogramAnalyser::blockSize);
    std::vector<float> read;
    for (float hz : freqs)
    {
        // A new display for each tone, so earlier tones leave nothing in the image.
        SpectrogramDisplay display;
        display.setSettings (0, monoMap, floorDb, 0.0f);
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = 0.1f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (double) i / fs);
        display.analyser.analyse (block.data(), fs);
        // 60 columns of the same analysis fill the columns read near the right edge.
        for (int c = 0; c < 60; ++c)
            display.renderColumn (area, 0.0f, 20.0f, 20000.0f);

        juce::Image painted (juce::Image::RGB, viewW, viewH, true, juce::SoftwareImageType());
        {
            juce::Graphics g (painted);
            // The axis is painted over the image, so the tones at 1 kHz and 10 kHz are read
            // through any axis line.
            display.drawImage (g, area.getPosition());
            display.drawAxis (g, area.toFloat(), 20.0f, 20000.0f);
        }
        const float p = SpectrogramDisplay::rowPosition (hz, 0, 20.0f, 20000.0f);
        // Inverts the row mapping used by the band test: position 1 is the top row.
        const int row = juce::roundToInt ((float) (h - 1) * (1.0f - p));
        float brightest = floorDb - 10.0f;
        const int x = area.getRight() - 20; // clear of the labels at the left
        // Takes the brightest of ±2 rows, so rounding of the tone's row cannot drop the peak.
        for (int i = std::max (0, row - 2); i <= std::min (h - 1, row + 2); ++i)
            brightest = std::max (brightest, scale() (painted.getPixelAt (x, area.getY() + i)));
        read.push_back (brightest);
    }
    const float mean = std::accumulate (read.begin(), read.end(), 0.0f) / (float) read.size();
    for (size_t k = 0; k < freqs.size(); ++k)
        EXPECT_NEAR (read[k], mean, 2.0f) << freqs[k] << " Hz";
    // An amplitude of 0.1 is 20·log10(0.1) = -20 dB.
    EXPECT_NEAR (mean, -20.0f, 1.5f) << "a 0.1 sine reads -20 dB";
    RecordProperty ("sweepRange", (std::to_string (*std::min_element (read.begin(), read.end())) + " .. "
                                   + std::to_string (*std::max_element (read.begin(), read.end()))).c_str());
}

// Wherever the image holds data, the painted pixels on an axis line are the image's own.
TEST_F (SpectrogramBroadbandTest, AxisLinesNeverChangeTheData)
{
    const auto area = contentArea();
    for (int zoomed = 0; zoomed < 2; ++zoomed)
    {
        // The second pass zooms to 150 Hz to 2.5 kHz, so the lines fall at other rows.
        const float fMin = zoomed ? 150.0f : 20.0f, fMax = zoomed ? 2500.0f : 20000.0f;
        SpectrogramDisplay display;
        display.setSettings (0, monoMap, floorDb, 0.0f);
        std::vector<float> block (SpectrogramAnalyser::blockSize);
        std::mt19937 rng (9);
        std::normal_distribution<float> gauss (0.0f, 0.05f);
        // Only half the columns get data; the empty half shows where the lines are drawn against
        // the background.
        for (int c = 0; c < area.getWidth() / 2; ++c) // half the image: the rest stays empty
        {
            for (auto& s : block)
                s = gauss (rng);
            display.analyser.analyse (block.data(), fs);
            display.renderColumn (area, 0.0f, fMin, fMax);
        }
        juce::Image painted (juce::Image::RGB, viewW, viewH, true, juce::SoftwareImageType());
        {
            juce::Graphics g (painted);
            display.drawImage (g, area.getPosition());
            display.drawAxis (g, area.toFloat(), fMin, fMax);
        }
        int dataPixels = 0, linePixels = 0;
        for (float f : { 50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
        {
            // Frequencies outside the range (with a 2% margin) are skipped. Unzoomed, only 100 Hz,
            // 1 kHz and 10 kHz are checked.
            if (f < 0.98f * fMin || f > 1.02f * fMax || (! zoomed && f != 100.0f && f != 1000.0f && f != 10000.0f))
                continue;
            // The frequency's screen row, counted up from the area's bottom edge.
            const int y = juce::roundToInt ((float) area.getY() + (float) area.getHeight()
                                            - (float) area.getHeight() * SpectrogramDisplay::rowPosition (f, 0, fMin, fMax));
            const int row = y - area.getY();
            if (row < 0 || row >= display.imageHeight)
                continue;
            for (int sx = 60; sx < area.getWidth(); ++sx) // past the labels
            {
                // drawImage puts column writeColumn, the oldest, at the left edge (as
                // ImageIsDrawnOldestColumnFirst checks), so screen column sx shows image column
                // (writeColumn + sx) mod width.
                const auto image = display.spectrogramImage.getPixelAt ((display.writeColumn + sx) % display.imageWidth, row);
                const auto shown = painted.getPixelAt (area.getX() + sx, y);
                // Background in the image means an empty column. There, a line may change the
                // pixel, and such pixels are counted.
                if (image == CurrentTheme::background)
                {
                    linePixels += shown != image ? 1 : 0;
                    continue;
                }
                ++dataPixels;
                EXPECT_EQ (shown.getARGB(), image.getARGB()) << f << " Hz, column " << sx;
            }
        }
        // Both counts must pass 100, so that neither check passes with nothing compared.
        EXPECT_GT (dataPixels, 100);
        EXPECT_GT (linePixels, 100) << "the lines still show where there is no data";
    }
}
} // namespace
