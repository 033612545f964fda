/*
 * Checks the theme palettes, the live colours in CurrentTheme, the colour ramps and maps, and the
 * panel painter. CurrentTheme is process-wide: tests either apply a whole palette or set its style
 * directly, and each fixture's TearDown resets it, so no test sees colours left by an earlier one.
 * The ramp cases run as a parameter table. The panel tests paint into an offscreen ARGB image and
 * probe single pixels or regions with a per-channel tolerance, because gradients and antialiasing
 * make exact values fragile.
 */
#include <gtest/gtest.h>

#include "views/style/ColourMaps.h"
#include "views/style/CurrentTheme.h"
#include "views/style/PanelPainter.h"

namespace
{
// Every test leaves the process-wide live colours as it found them.
struct StylingTest : ::testing::Test
{
    // The reset runs after every test. Without it, a theme applied here would change the colours
    // that later tests expect, and LiveColoursStartAsModernRgb expects the defaults.
    void TearDown() override { CurrentTheme::reset(); }

    static void useTheme (int index) { CurrentTheme::apply (getThemePalette (index)); }
};

// Shortens the ramp table: hue, saturation, brightness and alpha as floats, through juce::Colour's
// HSB constructor.
juce::Colour hsb (float h, float s, float b, float a = 1.0f) { return juce::Colour (h, s, b, a); }
} // namespace

TEST_F (StylingTest, PaletteFallsBackToModernRgbAndStylesAreNotIndices)
{
    // -1, 6 and 99 lie outside the six themes and must give the same palette as theme 0, so a bad
    // saved index falls back instead of reading past the table.
    for (int i : { -1, 0, 6, 99 })
    {
        SCOPED_TRACE (i);
        const auto p = getThemePalette (i);
        EXPECT_EQ (p.background, 0xff0e0f13u);
        EXPECT_EQ (p.accent2, 0xff8a7cffu);
        EXPECT_EQ (p.style, 0);
    }
    // A theme's style is not its index: theme 1 uses style 4 and theme 3 uses style 1, so code
    // must read the style field rather than reuse the index.
    const int expectedStyles[] = { 0, 4, 2, 1, 3, 5 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (getThemePalette (i).style, expectedStyles[i]) << "theme " << i;
    EXPECT_EQ (getThemePalette (5).text, 0xff20232bu);
    EXPECT_EQ (getThemePalette (1).accent, 0xffff2bd0u);
}

// This holds only because no earlier test leaves a theme applied, which TearDown ensures.
TEST_F (StylingTest, LiveColoursStartAsModernRgb)
{
    EXPECT_EQ (CurrentTheme::background.getARGB(), 0xff0e0f13u);
    EXPECT_EQ (CurrentTheme::flat.getARGB(), 0xff2ad0c4u);
    EXPECT_EQ (CurrentTheme::warning.getARGB(), 0xffe4595bu);
    useTheme (5);
    EXPECT_EQ (CurrentTheme::style, 5);
    EXPECT_EQ (CurrentTheme::panel.getARGB(), 0xffbcc0c8u);
}

// One row: the style written into CurrentTheme, the ramp input, and the expected classic and
// accent ramp colours at alpha 1.
struct RampCase
{
    int style;
    float v;
    juce::Colour classic, accent;
};

class RampTable : public ::testing::TestWithParam<RampCase>
{
protected:
    void TearDown() override { CurrentTheme::reset(); }
};

TEST_P (RampTable, MatchesFrameworkHsb)
{
    const auto c = GetParam();
    // Only the style is set, not a whole palette, so these cases show that both ramps follow
    // CurrentTheme::style alone.
    CurrentTheme::style = c.style;
    EXPECT_EQ (classicRampColour (c.v, 1.0f).getARGB(), c.classic.getARGB());
    EXPECT_EQ (accentRampColour (c.v, 1.0f).getARGB(), c.accent.getARGB());
}

// The style 0 rows show the rules: v = -0.5 matches v = 0 and v = 7 matches v = 1, so input is
// clamped to 0..1. Style 9 matches style 0, so unknown styles fall back. At v = 0.5 the classic
// hue sits midway (0.66 to 0 gives 0.33), and so does the brightness (0.55 to 1 gives 0.775).
// Style 5's accent is one fixed colour.
INSTANTIATE_TEST_SUITE_P (
    Styles, RampTable,
    ::testing::Values (
        RampCase { 0, 0.0f, hsb (0.66f, 0.95f, 0.55f), hsb (0.02f, 0.85f, 1.0f) },
        RampCase { 0, 1.0f, hsb (0.0f, 0.95f, 1.0f), hsb (0.78f, 0.85f, 1.0f) },
        RampCase { 0, 0.5f, hsb (0.33f, 0.95f, 0.775f), hsb (0.4f, 0.85f, 1.0f) },
        RampCase { 0, -0.5f, hsb (0.66f, 0.95f, 0.55f), hsb (0.02f, 0.85f, 1.0f) },
        RampCase { 0, 7.0f, hsb (0.0f, 0.95f, 1.0f), hsb (0.78f, 0.85f, 1.0f) },
        RampCase { 9, 1.0f, hsb (0.0f, 0.95f, 1.0f), hsb (0.78f, 0.85f, 1.0f) },
        RampCase { 1, 0.0f, juce::Colour::fromFloatRGBA (0.15f, 0.15f, 0.15f, 1.0f), juce::Colour::fromFloatRGBA (0.25f, 0.25f, 0.25f, 1.0f) },
        RampCase { 1, 1.0f, juce::Colour (0xffffffff), juce::Colour (0xffffffff) },
        RampCase { 2, 0.0f, hsb (0.11f, 0.95f, 0.2f), hsb (0.13f, 0.85f, 1.0f) },
        RampCase { 2, 1.0f, hsb (0.09f, 0.55f, 1.0f), hsb (0.03f, 0.85f, 1.0f) },
        RampCase { 3, 0.0f, hsb (0.09f, 0.7f, 0.18f), hsb (0.11f, 0.5f, 0.95f) },
        RampCase { 3, 1.0f, hsb (0.09f, 0.3f, 1.0f), hsb (0.05f, 0.5f, 0.95f) },
        RampCase { 4, 0.0f, hsb (0.83f, 0.9f, 0.4f), hsb (0.83f, 0.9f, 1.0f) },
        RampCase { 4, 1.0f, hsb (0.5f, 0.9f, 1.0f), hsb (0.5f, 0.9f, 1.0f) },
        RampCase { 5, 0.0f, hsb (0.565f, 0.92f, 0.3f), juce::Colour (0xff00a4ff) },
        RampCase { 5, 0.7f, hsb (0.565f, 0.92f, 0.79f), juce::Colour (0xff00a4ff) }),
    [] (const auto& info)
    {
        // Scaling by 10 and adding 100 keeps the number non-negative and free of a decimal point,
        // so the name stays a valid identifier. For example, v = -0.5 gives "style0_v95" and v = 7
        // gives "style0_v170".
        return "style" + std::to_string (info.param.style) + "_v" + std::to_string ((int) (info.param.v * 10 + 100));
    });

TEST_F (StylingTest, AlphaBytesRoundHalvesToEven)
{
    // 0.9 of 255 is 229.5, and the test requires 230. 0.85 of 255 is 216.75, which gives 217.
    EXPECT_EQ (classicRampColour (0.3f, 0.9f).getAlpha(), 230);
    EXPECT_EQ (accentRampColour (0.3f, 0.85f).getAlpha(), 217);
    CurrentTheme::style = 5;
    // With style 5 the accent ignores v, so only the alpha changes: 0xe6 is 230, the same byte as
    // 0.9 above.
    EXPECT_EQ (accentRampColour (0.1f, 0.9f).getARGB(), 0xe600a4ffu);
    EXPECT_EQ (colourMap (0.5f, 5, 0.85f).getAlpha(), 217);
    EXPECT_EQ (colourMap (0.5f, 1, 2.0f).getAlpha(), 255) << "alpha clamps";
}

TEST_F (StylingTest, GradientAtStopsAndBetween)
{
    // Three stops at 0, 0.5 and 1, so each segment spans half the range.
    const juce::Colour cols[] = { juce::Colour (0xff000000), juce::Colour (0xff804020), juce::Colour (0xffffffff) };
    const float pos[] = { 0.0f, 0.5f, 1.0f };
    EXPECT_EQ (gradientAt (cols, pos, 3, 0.0f, 1.0f).getARGB(), 0xff000000u);
    // A position on a stop shared by two segments resolves to that stop's own colour, not to a
    // blend.
    EXPECT_EQ (gradientAt (cols, pos, 3, 0.5f, 1.0f).getARGB(), 0xff804020u) << "t = 1 on the segment ending there";
    EXPECT_EQ (gradientAt (cols, pos, 3, 1.0f, 1.0f).getARGB(), 0xffffffffu);
    // A position below the first stop clamps to the first colour, and the alpha argument is still
    // applied.
    EXPECT_EQ (gradientAt (cols, pos, 3, -3.0f, 0.5f).getARGB(), juce::Colour (0xff000000).withAlpha (0.5f).getARGB());
    // 0.25 lies halfway through the first segment, so the result is a 0.5 blend of its two end
    // colours.
    EXPECT_EQ (gradientAt (cols, pos, 3, 0.25f, 1.0f).getARGB(),
               cols[0].interpolatedWith (cols[1], 0.5f).getARGB());

    // Positions that end below 1 fall back to the last colour.
    const float shortPos[] = { 0.0f, 0.2f, 0.4f };
    EXPECT_EQ (gradientAt (cols, shortPos, 3, 0.9f, 1.0f).getARGB(), 0xffffffffu);
}

TEST_F (StylingTest, ColourMapsFollowTheThemeOnlyForClassic)
{
    // Each probe holds a map number, an input value and the exact ARGB expected from it.
    struct Probe { int map; float v; juce::uint32 argb; };
    // Maps 1 to 4 must give these colours under all six themes; only map 0, map 9 and other
    // unknown maps follow the theme's classic ramp.
    const Probe fixed[] = {
        { 1, 0.0f, 0xff000004 }, { 1, 0.25f, 0xff3b0f70 }, { 1, 1.0f, 0xfffcfdbf },
        { 2, 0.7f, 0xff2f9fd0 }, { 3, 0.55f, 0xffe23800 }, { 4, 0.85f, 0xff6ee6a0 }, { 4, 1.0f, 0xffd6a0ff },
    };
    for (int theme = 0; theme < 6; ++theme)
    {
        useTheme (theme);
        for (const auto& p : fixed)
        {
            SCOPED_TRACE ("theme " + std::to_string (theme) + " map " + std::to_string (p.map));
            EXPECT_EQ (colourMap (p.v, p.map, 1.0f).getARGB(), p.argb);
        }
        // At 0.5, map 5 gives equal red, green and blue of 0.5.
        EXPECT_EQ (colourMap (0.5f, 5, 1.0f).getARGB(), juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 1.0f).getARGB());
        EXPECT_EQ (colourMap (0.4f, 9, 1.0f).getARGB(), classicRampColour (0.4f, 1.0f).getARGB());
        EXPECT_EQ (colourMap (0.4f, 0, 1.0f).getARGB(), classicRampColour (0.4f, 1.0f).getARGB());
    }
    useTheme (0);
    const auto modern = colourMap (0.4f, 0, 1.0f);
    useTheme (2);
    // This guards the other direction: the classic map really does change with the theme, from
    // style 0 under theme 0 to style 2 under theme 2.
    EXPECT_NE (colourMap (0.4f, 0, 1.0f).getARGB(), modern.getARGB());
}

namespace
{
// Compares red, green and blue within a slack and ignores alpha, since the probed pixels are
// opaque panel fill or border.
void expectNear (juce::Colour got, juce::Colour want, int slack = 2)
{
    EXPECT_NEAR (got.getRed(), want.getRed(), slack);
    EXPECT_NEAR (got.getGreen(), want.getGreen(), slack);
    EXPECT_NEAR (got.getBlue(), want.getBlue(), slack);
}

juce::Image renderPanel (int w, int h, const juce::String& title)
{
    // The final true clears the image to transparent, so pixels the panel never paints keep alpha
    // 0; the corner check depends on that.
    juce::Image img (juce::Image::ARGB, w, h, true);
    juce::Graphics g (img);
    drawPanel (g, { 0.0f, 0.0f, (float) w, (float) h }, title);
    return img;
}

// The alpha threshold above 200 keeps faint antialiased edges and transparent pixels from counting
// as a match.
bool anyPixelNear (const juce::Image& img, juce::Rectangle<int> area, juce::Colour c, int slack)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = img.getPixelAt (x, y);
            if (std::abs (p.getRed() - c.getRed()) <= slack && std::abs (p.getGreen() - c.getGreen()) <= slack
                && std::abs (p.getBlue() - c.getBlue()) <= slack && p.getAlpha() > 200)
                return true;
        }
    return false;
}
} // namespace

TEST_F (StylingTest, PanelDrawsGradientBorderAndTitle)
{
    // Theme 0 and theme 5 both have to pass the same geometric checks, so the painter cannot
    // depend on one palette.
    for (int theme : { 0, 5 })
    {
        SCOPED_TRACE (theme);
        useTheme (theme);
        const auto img = renderPanel (300, 200, "Oscilloscope");
        const auto bg = CurrentTheme::background;

        // Gradient: brighter at the top, darker at the bottom (gloss adds at most 6/255 near the top).
        const auto top = img.getPixelAt (150, 1 + 1);
        const auto bottom = img.getPixelAt (150, 197);
        expectNear (bottom, bg.darker (0.06f), 3);
        // The +1 allows one step of rounding below the brightened background.
        EXPECT_GE (top.getRed() + 1, bg.brighter (0.045f).getRed());
        EXPECT_GT (top.getBrightness(), bottom.getBrightness());

        // Border in the line colour along the edges, away from the corners.
        expectNear (img.getPixelAt (0, 100), CurrentTheme::line, 3);
        expectNear (img.getPixelAt (150, 199), CurrentTheme::line, 3);

        // Corners are rounded: the very corner stays transparent.
        EXPECT_EQ (img.getPixelAt (0, 0).getAlpha(), 0);

        // Title text in the dim colour inside its box, nothing outside it.
        EXPECT_TRUE (anyPixelNear (img, { 12, 8, 120, 16 }, CurrentTheme::dim, 40));
        // The region under the title box must hold no dim-coloured pixels, so the title is drawn
        // only in its box.
        EXPECT_FALSE (anyPixelNear (img, { 12, 40, 120, 40 }, CurrentTheme::dim, 10));
    }
}

TEST_F (StylingTest, PanelWithoutTitleOrTooSmallDrawsNoText)
{
    const auto img = renderPanel (300, 200, "");
    // An empty title draws no text, so no dim pixel appears where a title would go.
    EXPECT_FALSE (anyPixelNear (img, { 12, 8, 120, 16 }, CurrentTheme::dim, 20));

    // A 24-pixel-wide panel draws no title, even though it has one.
    const auto narrow = renderPanel (24, 100, "Levels");
    EXPECT_FALSE (anyPixelNear (narrow, { 2, 4, 20, 20 }, CurrentTheme::dim, 20));
}
