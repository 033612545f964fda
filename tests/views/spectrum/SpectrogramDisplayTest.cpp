/*
 * Checks SpectrogramDisplay: how updates turn ring audio into image columns, freezing, resizing,
 * the colour and row scales, and the order of drawing. The fixture fills an AnalysisRing with a
 * sine whose phase carries across pushes, and frame() calls update, which writes one column at
 * writeColumn in a circular image sized from area. Other tests skip the ring: they set the
 * analyser's levels through fillBroadband and call renderColumn directly. The static
 * colourPosition, rowFrequency and rowPosition are tested on their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/spectrum/SpectrogramDisplay.h"
#include "views/spectrum/SpectrumLevels.h"

namespace
{
// Every bin of every transform holds broadband content whose level, normalised to a common bandwidth
// (the transform's offset), is db.
void fillBroadband (SpectrogramDisplay& display, float db)
{
    for (auto& r : display.analyser.resolutions)
    {
        std::fill (r.magnitudesDb.begin(), r.magnitudesDb.end(), db);
        // power holds the level without the transform's offset. For example, db -30 with offset
        // +6.02 gives 10^(-3.602) ≈ 2.5e-4.
        std::fill (r.power.begin(), r.power.end(), std::pow (10.0f, (db - r.dbOffset) / 10.0f));
        std::fill (r.kinds.begin(), r.kinds.end(), SpectrumLevels::broadband);
    }
}
} // namespace

namespace
{
constexpr double fs = 48000.0;

struct SpectrogramDisplayTest : ::testing::Test
{
    void SetUp() override
    {
        ring.prepare (65536);
        display.setSettings (0, 0, -100.0f, 0.0f);
    }
    void TearDown() override { CurrentTheme::reset(); }

    void pushTone (float hz, float amplitude, int samples)
    {
        std::vector<float> block ((size_t) samples);
        for (auto& s : block)
            s = amplitude * (float) std::sin (phase), phase += 2.0 * juce::MathConstants<double>::pi * hz / fs;
        // The same buffer is passed for both pointer arguments.
        ring.push (block.data(), block.data(), samples);
    }

    // Every frame uses the fixture's current area, so changing area between frames resizes the
    // display.
    void frame (bool frozen = false) { display.update (ring, 0, fs, frozen, area, 0.0f, 20.0f, 20000.0f); }

    static bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        // Images of different sizes count as different.
        if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    AnalysisRing ring;
    SpectrogramDisplay display;
    // 40 × 30 pixels, giving a 40-column, 30-row image.
    juce::Rectangle<int> area { 8, 26, 40, 30 };
    double phase = 0.0;
};

TEST_F (SpectrogramDisplayTest, OneColumnPerUnfrozenUpdate)
{
    pushTone (1000.0f, 0.5f, 32768);
    for (int i = 1; i <= 45; ++i)
    {
        frame();
        // After 40 updates the column index wraps: update 40 writes back to 0, and update 45
        // leaves it at 5.
        ASSERT_EQ (display.writeColumn, i % 40) << "update " << i;
    }
    EXPECT_EQ (display.imageWidth, 40);
    EXPECT_EQ (display.imageHeight, 30);
}

TEST_F (SpectrogramDisplayTest, FreezeKeepsTheImageAndReadsNothing)
{
    pushTone (1000.0f, 0.5f, 32768);
    frame();
    frame();
    const auto before = display.spectrogramImage.createCopy();
    // The last resolution index is the shortest transform.
    auto& shortest = display.analyser.resolutions[SpectrogramAnalyser::numResolutions - 1];

    pushTone (3000.0f, 0.9f, 4000); // new audio that a read would pick up
    // A marker in the transform's input. Reading the ring would overwrite it, so seeing it survive
    // proves that a frozen frame reads nothing.
    shortest.transform->input()[shortest.size - 2] = 12345.0f;
    frame (true);
    frame (true);
    // Frozen frames do not advance writeColumn, which stays at 2 from the two live frames.
    EXPECT_EQ (display.writeColumn, 2);
    EXPECT_EQ (shortest.transform->input()[shortest.size - 2], 12345.0f); // the ring was not read
    EXPECT_TRUE (sameImage (before, display.spectrogramImage));

    // Frozen while the view is resized: the image stays as it was, at its old size.
    area = { 8, 26, 60, 20 };
    // Even with a new area, a frozen frame keeps the 40-column image.
    frame (true);
    EXPECT_EQ (display.imageWidth, 40);
    EXPECT_TRUE (sameImage (before, display.spectrogramImage));
}

TEST_F (SpectrogramDisplayTest, ResizeClearsToTheBackgroundOfThatMoment)
{
    pushTone (1000.0f, 1.0f, 32768);
    frame();
    frame();
    // The theme changes between frames. A resize must clear to the background that is current when
    // it happens.
    CurrentTheme::apply (getThemePalette (5)); // "Light"
    // The new size rebuilds the image and writes its first column, so writeColumn is 1 and columns
    // 1 to 24 must be background.
    display.renderColumn ({ 8, 26, 25, 12 }, 0.0f, 20.0f, 20000.0f);
    EXPECT_EQ (display.imageWidth, 25);
    EXPECT_EQ (display.imageHeight, 12);
    EXPECT_EQ (display.writeColumn, 1);
    const auto bg = CurrentTheme::background.getARGB();
    for (int x = 1; x < 25; ++x)
        for (int y = 0; y < 12; ++y)
            ASSERT_EQ (display.spectrogramImage.getPixelAt (x, y).getARGB(), bg) << x << "," << y;
}

TEST_F (SpectrogramDisplayTest, EmptyAreaDrawsNothing)
{
    // A zero width and then a zero height: neither creates an image or moves writeColumn.
    display.renderColumn ({ 8, 26, 0, 30 }, 0.0f, 20.0f, 20000.0f);
    display.renderColumn ({ 8, 26, 30, 0 }, 0.0f, 20.0f, 20000.0f);
    EXPECT_FALSE (display.spectrogramImage.isValid());
    EXPECT_EQ (display.writeColumn, 0);
}

TEST_F (SpectrogramDisplayTest, ColourScaleRunsFromFloorToMinusSix)
{
    // Floor -40 on map 1. Column 0 reads -6 dB (the top colour), column 1 sits on the floor and
    // shows background, and column 2 reads 0 dB, clamped to the top colour. With bias 0, all 30
    // rows read alike.
    display.setSettings (0, 1, -40.0f, 0.0f); // "Magma"
    // Flat broadband content that reads db in every transform once normalised to a common bandwidth.
    auto fillLevels = [this] (float db) { fillBroadband (display, db); };
    fillLevels (-6.0f);
    display.renderColumn (area, 0.0f, 20.0f, 20000.0f);
    fillLevels (-40.0f);
    display.renderColumn (area, 0.0f, 20.0f, 20000.0f);
    fillLevels (0.0f);
    display.renderColumn (area, 0.0f, 20.0f, 20000.0f);

    const auto top = colourMap (1.0f, 1, 1.0f).getARGB();
    for (int y = 0; y < 30; ++y)
    {
        SCOPED_TRACE (y);
        EXPECT_EQ (display.spectrogramImage.getPixelAt (0, y).getARGB(), top);
        EXPECT_EQ (display.spectrogramImage.getPixelAt (1, y).getARGB(), CurrentTheme::background.getARGB());
        EXPECT_EQ (display.spectrogramImage.getPixelAt (2, y).getARGB(), top);
    }
}

TEST (SpectrogramColourTest, FloorBiasAndTilt)
{
    // Floor -40: -40 dB is the bottom of the scale, -6 dB the top, -23 dB half way before the 0.75 power.
    EXPECT_FLOAT_EQ (SpectrogramDisplay::colourPosition (-40.0f, 1000.0f, 0.5f, 0.0f, 0.0f, -40.0f), 0.0f);
    EXPECT_FLOAT_EQ (SpectrogramDisplay::colourPosition (-6.0f, 1000.0f, 0.5f, 0.0f, 0.0f, -40.0f), 1.0f);
    // -23 dB is u = 0.5 on the 34 dB scale, and 0.5^0.75 = 0.5946.
    EXPECT_NEAR (SpectrogramDisplay::colourPosition (-23.0f, 1000.0f, 0.5f, 0.0f, 0.0f, -40.0f), 0.59460f, 1e-4);
    // Levels below the floor clamp to 0.
    EXPECT_FLOAT_EQ (SpectrogramDisplay::colourPosition (-200.0f, 1000.0f, 0.5f, 0.0f, 0.0f, -40.0f), 0.0f);

    // Bias 1: top row +16 dB, bottom row -16 dB, middle unchanged.
    const float floorDb = -100.0f;
    auto pos = [&] (float db, float p, float bias) { return SpectrogramDisplay::colourPosition (db, 1000.0f, p, 0.0f, bias, floorDb); };
    EXPECT_FLOAT_EQ (pos (-60.0f, 1.0f, 1.0f), pos (-44.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ (pos (-60.0f, 0.0f, 1.0f), pos (-76.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ (pos (-60.0f, 0.5f, 1.0f), pos (-60.0f, 0.5f, 0.0f));

    // Tilt 3 dB per octave about 1 kHz: +3 dB at 2 kHz, -3 dB at 500 Hz.
    EXPECT_NEAR (SpectrogramDisplay::colourPosition (-60.0f, 2000.0f, 0.5f, 3.0f, 0.0f, floorDb), pos (-57.0f, 0.5f, 0.0f), 1e-5);
    EXPECT_NEAR (SpectrogramDisplay::colourPosition (-60.0f, 500.0f, 0.5f, 3.0f, 0.0f, floorDb), pos (-63.0f, 0.5f, 0.0f), 1e-5);
}

struct ScaleCase
{
    int scale;
    const char* name;
    // The expected frequency at position 0.5: for Log, √(20 · 20000) = 632.46 Hz; for Linear, (20
    // + 20000) / 2 = 10010 Hz.
    float middleHz;
};

class RowScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P (RowScaleTest, EdgesMiddleAndRoundTrip)
{
    const int s = GetParam().scale;
    EXPECT_NEAR (SpectrogramDisplay::rowFrequency (0.0f, s, 20.0f, 20000.0f), 20.0f, 1e-3);
    EXPECT_NEAR (SpectrogramDisplay::rowFrequency (1.0f, s, 20.0f, 20000.0f), 20000.0f, 0.5);
    EXPECT_NEAR (SpectrogramDisplay::rowFrequency (0.5f, s, 20.0f, 20000.0f), GetParam().middleHz, 1.0);
    // The round trip over 150 Hz to 2.5 kHz must return each position to within 1e-4.
    for (float p : { 0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f })
        EXPECT_NEAR (SpectrogramDisplay::rowPosition (SpectrogramDisplay::rowFrequency (p, s, 150.0f, 2500.0f), s, 150.0f, 2500.0f),
                     p, 1e-4) << p;
    // Frequencies outside the range clamp to positions 0 and 1.
    EXPECT_FLOAT_EQ (SpectrogramDisplay::rowPosition (10.0f, s, 20.0f, 20000.0f), 0.0f);
    EXPECT_FLOAT_EQ (SpectrogramDisplay::rowPosition (30000.0f, s, 20.0f, 20000.0f), 1.0f);
    // A collapsed range has one frequency and every position maps to 0.
    EXPECT_NEAR (SpectrogramDisplay::rowFrequency (0.7f, s, 500.0f, 500.0f), 500.0f, 1e-3);
    EXPECT_FLOAT_EQ (SpectrogramDisplay::rowPosition (500.0f, s, 500.0f, 500.0f), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Scales, RowScaleTest,
                          ::testing::Values (ScaleCase { 0, "Log", 632.456f }, ScaleCase { 1, "Linear", 10010.0f },
                                             ScaleCase { 2, "Mel", 3161.0f }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SpectrogramDisplayTest, OnePixelHighAreaShowsTheLowestFrequency)
{
    // The single row sits at position 0: the fMin level, never a NaN colour.
    display.setSettings (0, 5, -100.0f, 1.0f); // "Mono" map: grey = v
    // -30 dB in every transform, so the only change at row 0 comes from bias.
    fillBroadband (display, -30.0f);
    display.renderColumn ({ 8, 26, 10, 1 }, 0.0f, 20.0f, 20000.0f);
    EXPECT_EQ (display.writeColumn, 1);
    // Position 0 with bias 1: -30 - 16 dB on a -100..-6 scale.
    const float v = std::pow ((-46.0f + 100.0f) / 94.0f, 0.75f);
    EXPECT_EQ (display.spectrogramImage.getPixelAt (0, 0).getARGB(), colourMap (v, 5, 1.0f).getARGB());
}

TEST_F (SpectrogramDisplayTest, ImageIsDrawnOldestColumnFirst)
{
    // Creates a 10 × 4 image. Row 2 is then marked with red 10·x in column x, so each column can
    // be told apart.
    display.renderColumn ({ 0, 0, 10, 4 }, 0.0f, 20.0f, 20000.0f);
    for (int x = 0; x < 10; ++x)
        display.spectrogramImage.setPixelAt (x, 2, juce::Colour ((juce::uint8) (10 * x), 0, 0));
    // writeColumn is set by hand to 3, so the oldest column is 3.
    display.writeColumn = 3; // columns 3..9 are older than 0..2

    juce::Image out (juce::Image::RGB, 30, 40, true);
    {
        juce::Graphics g (out);
        display.drawImage (g, { 8, 26 });
    }
    for (int x = 0; x < 10; ++x)
    {
        const int column = (3 + x) % 10;
        // The image is drawn at (8, 26), so image row 2 lands on screen row 28, and screen x shows
        // column (3 + x) mod 10.
        EXPECT_EQ (out.getPixelAt (8 + x, 28).getRed(), 10 * column) << "screen x " << x;
    }
    // The pixels just left and right of the image stay opaque black, as the cleared target was.
    EXPECT_EQ (out.getPixelAt (7, 28).getARGB(), 0xff000000u);
    EXPECT_EQ (out.getPixelAt (18, 28).getARGB(), 0xff000000u);
}

TEST_F (SpectrogramDisplayTest, ToneLightsItsRow)
{
    display.setSettings (0, 5, -100.0f, 0.0f);
    // 200 rows give enough resolution to check how far the tone spreads.
    area = { 8, 26, 20, 200 };
    pushTone (1000.0f, 1.0f, 40000);
    frame();
    // Log rows over 20 Hz..20 kHz: 1 kHz sits at position ln 50 / ln 1000 = 0.566 (row 86 of 200).
    const int toneRow = juce::roundToInt (199.0f * (1.0f - std::log (50.0f) / std::log (1000.0f)));
    const auto& img = display.spectrogramImage;
    // The tone's row must be bright, while rows 30 away on either side stay dark.
    EXPECT_GT (img.getPixelAt (0, toneRow).getBrightness(), 0.8f);
    EXPECT_LT (img.getPixelAt (0, toneRow + 30).getBrightness(), 0.3f);
    EXPECT_LT (img.getPixelAt (0, toneRow - 30).getBrightness(), 0.3f);
}
} // namespace
