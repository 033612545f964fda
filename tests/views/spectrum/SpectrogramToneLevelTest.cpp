// A tone shows at its level in the spectrogram wherever it falls: between bins, between rows, at any
// height of the image.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/spectrum/SpectrogramDisplay.h"

namespace
{
constexpr double fs = 48000.0;
constexpr float toneDb = -20.0f, floorDb = -100.0f;
constexpr int monoMap = 5; // grey ramp: brightness gives the colour position back

struct ToneCase
{
    float hz;
    int contentHeight;
    const char* where;
};

std::string caseName (const ToneCase& c)
{
    return std::to_string ((int) std::lround (c.hz)) + "Hz_h" + std::to_string (c.contentHeight) + "_" + c.where;
}

// Level a pixel of the mono map shows, by the colour scale: floor -> 0, -6 dB -> 1, v = u^0.75.
float levelOfPixel (juce::Colour c)
{
    float best = 0.0f;
    int bestDistance = 1000;
    for (int i = 0; i <= 1000; ++i)
    {
        const auto m = colourMap ((float) i / 1000.0f, monoMap, 1.0f);
        const int d = std::abs (m.getRed() - c.getRed()) + std::abs (m.getGreen() - c.getGreen())
                      + std::abs (m.getBlue() - c.getBlue());
        if (d < bestDistance)
            bestDistance = d, best = (float) i / 1000.0f;
    }
    return floorDb + std::pow (best, 1.0f / 0.75f) * (-6.0f - floorDb);
}

class SpectrogramToneLevelTest : public ::testing::TestWithParam<ToneCase>
{
protected:
    void TearDown() override { CurrentTheme::reset(); }
};

TEST_P (SpectrogramToneLevelTest, BrightestRowNearTheToneShowsItsLevel)
{
    const auto& c = GetParam();
    SpectrogramDisplay display;
    display.setSettings (0, monoMap, floorDb, 0.0f);
    std::vector<float> block (SpectrogramAnalyser::blockSize);
    const float amplitude = std::pow (10.0f, toneDb / 20.0f);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * (double) i / fs);
    display.analyser.analyse (block.data(), fs);
    display.renderColumn ({ 0, 0, 2, c.contentHeight }, 0.0f, 20.0f, 20000.0f);

    const int h = c.contentHeight;
    const float p = SpectrogramDisplay::rowPosition (c.hz, 0, 20.0f, 20000.0f);
    const int row = juce::roundToInt ((float) (h - 1) * (1.0f - p));
    float brightest = floorDb;
    for (int i = std::max (0, row - 2); i <= std::min (h - 1, row + 2); ++i)
        brightest = std::max (brightest, levelOfPixel (display.spectrogramImage.getPixelAt (0, i)));
    EXPECT_NEAR (brightest, toneDb, 3.0f);
}

// Third-octave steps from 200 Hz to 18 kHz. Each is moved onto the boundary between two rows of the
// image, and separately half a bin off a bin centre of the transform that shows it.
std::vector<ToneCase> toneCases()
{
    std::vector<ToneCase> cases;
    for (int h : { 329 - 49, 1542 - 49 })
        for (int k = 0;; ++k)
        {
            const float f0 = std::min (200.0f * std::pow (2.0f, (float) k / 3.0f), 18000.0f);
            const float pos = SpectrogramDisplay::rowPosition (f0, 0, 20.0f, 20000.0f) * (float) (h - 1);
            const float boundary = SpectrogramDisplay::rowFrequency ((std::floor (pos) + 0.5f) / (float) (h - 1), 0, 20.0f, 20000.0f);
            cases.push_back ({ boundary, h, "betweenRows" });
            const int size = f0 <= 450.0f ? 32768 : f0 <= 3100.0f ? 8192 : 2048;
            const double bin = fs / size;
            cases.push_back ({ (float) ((std::floor (f0 / bin) + 0.5) * bin), h, "betweenBins" });
            if (f0 >= 18000.0f)
                break;
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P (Sweep, SpectrogramToneLevelTest, ::testing::ValuesIn (toneCases()),
                          [] (const auto& info) { return caseName (info.param); });
} // namespace
