#include <gtest/gtest.h>

#include "views/style/CurrentTheme.h"
#include "views/scope/ScopeColours.h"

// Expected colours are worked out from the colouring rules by hand: Multi-Band channels are
// 1 - exp(-(b x level^0.6 + lift)), the other modes scale a base colour by k = 1 - exp(-b x max^0.6).
namespace
{
struct ColourCase
{
    const char* name;
    int mode, map, theme;
    float low, mid, high, brightness;
    int r, g, b;
    int tolerance;
};

void PrintTo (const ColourCase& c, std::ostream* os) { *os << c.name; }

class ScopeSegmentColour : public ::testing::TestWithParam<ColourCase>
{
protected:
    void TearDown() override { CurrentTheme::reset(); }
};
} // namespace

TEST_P (ScopeSegmentColour, FollowsTheBandLevels)
{
    const auto& c = GetParam();
    CurrentTheme::apply (getThemePalette (c.theme));

    const auto colour = ScopeColours::segmentColour (c.low, c.mid, c.high, { c.mode, c.map, c.brightness });
    SCOPED_TRACE (colour.toDisplayString (true).toStdString());
    EXPECT_EQ (colour.getAlpha(), 255);
    EXPECT_NEAR (colour.getRed(), c.r, c.tolerance);
    EXPECT_NEAR (colour.getGreen(), c.g, c.tolerance);
    EXPECT_NEAR (colour.getBlue(), c.b, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (
    Table, ScopeSegmentColour,
    ::testing::Values (
        // Multi-Band: red low, green mid, blue high; highs lift red and green by 0.196.
        ColourCase { "MultiBandSilenceIsBlack", 1, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0 },
        ColourCase { "MultiBandNegativeIsSilence", 1, 0, 0, -1.0f, -0.5f, -2.0f, 1.0f, 0, 0, 0, 0 },
        ColourCase { "MultiBandLow", 1, 0, 0, 1.0f, 0.0f, 0.0f, 1.0f, 161, 0, 0, 0 },
        ColourCase { "MultiBandHighLiftsRedGreen", 1, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, 45, 45, 161, 0 },
        ColourCase { "MultiBandMidBright2", 1, 0, 0, 0.0f, 0.5f, 0.0f, 2.0f, 0, 187, 0, 0 },
        ColourCase { "MultiBandMix", 1, 0, 0, 0.3f, 0.2f, 0.1f, 1.6f, 147, 127, 84, 0 },
        ColourCase { "MultiBandSaturates", 1, 0, 0, 4.0f, 4.0f, 4.0f, 4.0f, 255, 255, 255, 0 },
        ColourCase { "UnknownModeIsMultiBand", 7, 0, 0, 1.0f, 0.0f, 0.0f, 1.0f, 161, 0, 0, 0 },
        // Static: the flat colour 0xff2ad0c4 with brightness x (0.25 + 0.75 k).
        ColourCase { "StaticSilenceQuarterBright", 0, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f, 11, 52, 49, 1 },
        ColourCase { "StaticFullScale", 0, 0, 0, 0.0f, 1.0f, 0.0f, 1.0f, 30, 151, 142, 1 },
        ColourCase { "StaticIgnoresTheme", 0, 0, 3, 1.0f, 0.0f, 0.0f, 1.0f, 30, 151, 142, 1 },
        // Colour Map: k through the chosen map.
        ColourCase { "MapMonoSilence", 2, 5, 0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0 },
        ColourCase { "MapMonoFullScale", 2, 5, 0, 0.0f, 0.0f, 1.0f, 1.0f, 161, 161, 161, 0 },
        ColourCase { "MapFireSilence", 2, 3, 0, 0.0f, 0.0f, 0.0f, 1.0f, 0, 0, 0, 0 },
        ColourCase { "MapMagmaTop", 2, 1, 0, 50.0f, 0.0f, 0.0f, 4.0f, 0xfc, 0xfd, 0xbf, 0 },
        // Spectral: accent ramp at the band mix, saturation x 1.4, brightness x (0.45 + 0.55 k).
        ColourCase { "SpectralSilenceModern", 3, 0, 0, 0.0f, 0.0f, 0.0f, 1.0f, 115, 14, 0, 2 },
        ColourCase { "SpectralSilenceMono", 3, 0, 3, 0.0f, 0.0f, 0.0f, 1.0f, 29, 29, 29, 1 },
        ColourCase { "SpectralSilenceLight", 3, 0, 5, 0.0f, 0.0f, 0.0f, 1.0f, 0, 74, 115, 1 },
        ColourCase { "SpectralHighIsBlue", 3, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, 0, 1, 203, 2 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ScopeSegmentColourStatic, FlatAlphaIsIgnored)
{
    CurrentTheme::flat = juce::Colour (0x40ff0000);
    const auto c = ScopeColours::segmentColour (0.0f, 0.0f, 0.0f, { 0, 0, 1.0f });
    CurrentTheme::reset();
    EXPECT_EQ (c.getAlpha(), 255);
    EXPECT_NEAR (c.getRed(), 64, 1);
    EXPECT_EQ (c.getGreen(), 0);
}

TEST (ScopeSegmentColourStatic, BrighterForLouderBands)
{
    float last = -1.0f;
    for (float level : { 0.0f, 0.05f, 0.2f, 0.5f, 1.0f })
    {
        const float v = ScopeColours::segmentColour (level, 0.0f, 0.0f, { 0, 0, 1.0f }).getBrightness();
        EXPECT_GT (v, last) << level;
        last = v;
    }
}
