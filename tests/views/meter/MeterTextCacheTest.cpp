#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "views/meter/MeterTextCache.h"
#include "views/style/ViewFonts.h"

namespace
{
const juce::Colour background (0xff0f1014);
const juce::Font mono (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain);

juce::Image blank()
{
    juce::Image img (juce::Image::RGB, 120, 40, true);
    juce::Graphics (img).fillAll (background);
    return img;
}

int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int d = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            d = std::max ({ d, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                            std::abs (p.getBlue() - q.getBlue()) });
        }
    return d;
}

juce::Image direct (const char* text, juce::Colour colour, juce::Rectangle<float> cell, juce::Justification j)
{
    auto img = blank();
    juce::Graphics g (img);
    g.setColour (colour);
    g.setFont (mono);
    drawMeterText (g, text, cell, j);
    return img;
}
} // namespace

// A cached text draws what drawing it directly draws, whatever colour the context was left with, and
// follows a change of its text, colour or cell on the next paint.
TEST (MeterTextCache, BlitsWhatDirectDrawingDraws)
{
    MeterTextCache cache;
    const juce::Rectangle<float> cell (10.0f, 8.0f, 54.0f, 22.0f), moved (30.0f, 9.0f, 54.0f, 22.0f);
    const auto red = juce::Colour (0xffe4595b), grey = juce::Colour (0xff8a8f98).withAlpha ((juce::uint8) 166);

    struct Step
    {
        const char* text;
        juce::Colour colour;
        juce::Rectangle<float> cell;
        juce::Justification j;
    };
    const Step steps[] = {
        { "-6.1", red, cell, juce::Justification::centredRight },
        { "-6.1", red, cell, juce::Justification::centredRight }, // unchanged: from the cache
        { "-12.4", red, cell, juce::Justification::centredRight },
        { "-12.4", grey, cell, juce::Justification::centredRight },
        { "-12.4", grey, moved, juce::Justification::centred },
        { "0.0 dBTP", red, { 10.0f, 8.0f, 30.0f, 22.0f }, juce::Justification::centredRight }, // squeezed
        { "--", red, cell, juce::Justification::centredRight },                                  // no value
        { "-", grey, moved, juce::Justification::centred },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.text);
        auto img = blank();
        {
            juce::Graphics g (img);
            g.setColour (juce::Colours::white.withAlpha (0.3f)); // a blit takes the context's opacity
            cache.beginPaint (1.0f);
            cache.draw (g, mono, MeterText (s.text), s.colour, s.cell, s.j);
        }
        EXPECT_LE (largestDifference (img, direct (s.text, s.colour, s.cell, s.j)), 1);
    }
}

TEST (MeterTextCache, ScaledContextsDrawDirectly)
{
    MeterTextCache cache;
    juce::Image img (juce::Image::RGB, 240, 80, true);
    juce::Graphics g (img);
    g.fillAll (background);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    cache.beginPaint (2.0f);
    cache.draw (g, mono, MeterText ("-6.1"), juce::Colours::white, { 10.0f, 8.0f, 54.0f, 22.0f }, juce::Justification::centred);
    int lit = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 240; ++x)
            lit += img.getPixelAt (x, y).getBrightness() > 0.9f ? 1 : 0;
    EXPECT_GT (lit, 40) << "full-resolution text";
}

// A readout moving back and forth between a few readings renders each reading once; what it blits is
// still the reading asked for, and a new colour renders anew.
TEST (MeterTextCache, RemembersRecentTextsOfASlot)
{
    MeterTextCache cache;
    const juce::Rectangle<float> cell (10.0f, 8.0f, 54.0f, 22.0f);
    const auto j = juce::Justification::centred;
    const auto paint = [&] (const char* text, juce::Colour colour)
    {
        auto img = blank();
        juce::Graphics g (img);
        cache.beginPaint (1.0f);
        cache.draw (g, mono, MeterText (text), colour, cell, j);
        return img;
    };
    const char* readings[] = { "-12.3", "-12.4", "-12.5", "-12.4", "-12.3", "-12.5", "-12.3" };
    for (const char* r : readings)
    {
        SCOPED_TRACE (r);
        EXPECT_LE (largestDifference (paint (r, juce::Colours::white), direct (r, juce::Colours::white, cell, j)), 1);
    }
    EXPECT_EQ (cache.renders(), 3);

    const auto red = juce::Colour (0xffe4595b);
    EXPECT_LE (largestDifference (paint ("-12.3", red), direct ("-12.3", red, cell, j)), 1);
    EXPECT_EQ (cache.renders(), 4);

    // More readings than a slot remembers: the oldest go, and what is drawn stays right.
    for (int i = 0; i < 40; ++i)
    {
        const auto text = MeterText::oneDecimal (-20.0f + 0.1f * (float) i);
        auto img = paint (text.chars, red);
        ASSERT_LE (largestDifference (img, direct (text.chars, red, cell, j)), 1) << text;
    }
    const long long before = cache.renders();
    paint ("-16.1", red); // among the newest
    EXPECT_EQ (cache.renders(), before);
    paint ("-20.0", red); // long gone
    EXPECT_EQ (cache.renders(), before + 1);
}

// Texts put together from glyph images are the renderer's own pixels, exactly: over the readouts'
// fonts, opaque and translucent inks, cells at fractional positions, both justifications and texts
// squeezed into narrow cells.
TEST (MeterGlyphCache, PutsTogetherTheRenderersPixels)
{
    MeterGlyphCache glyphs;
    const juce::Font fonts[] = { viewMonoFont (10.0f), viewMonoFont (13.0f), viewMonoFont (15.0f), viewFont (10.5f) };
    const juce::Colour inks[] = { juce::Colours::white, juce::Colour (0xffe4595b), juce::Colour (0xff8a8f98).withAlpha ((juce::uint8) 166),
                                  juce::Colour (0xff202428) };
    const char* texts[] = { "-12.3", "+0.5", "0.0", "-inf", "-14", "3.4 LU", "-100.0", "+1.00", "-0.87", "88.8" };
    const juce::Justification justifications[] = { juce::Justification::centred, juce::Justification::centredRight };
    int composed = 0, cases = 0, squeezed = 0;
    juce::GlyphArrangement layout;
    for (const auto& font : fonts)
        for (const auto& ink : inks)
            for (const char* text : texts)
                for (const auto j : justifications)
                    for (int step = 0; step < 9; ++step)
                    {
                        // The narrowest cells squeeze the longer texts.
                        const float width = step < 7 ? 58.0f : 19.0f + 4.0f * (float) (step - 7);
                        const juce::Rectangle<float> cell (37.0f + 0.37f * (float) step, 5.0f + 0.29f * (float) step, width, 17.0f);
                        const auto box = cell.getSmallestIntegerContainer();
                        SCOPED_TRACE (juce::String (text) + " " + font.toString() + " step " + juce::String (step));
                        layoutMeterText (layout, font, text, cell, j);
                        juce::Image rendered (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
                        {
                            juce::Graphics g (rendered);
                            g.setOrigin (-box.getPosition());
                            g.setColour (ink);
                            g.setFont (font);
                            layout.draw (g);
                        }
                        juce::Image put (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
                        juce::Rectangle<int> inked;
                        ++cases;
                        juce::Font glyphFont;
                        if (! MeterGlyphCache::glyphFont (layout, font, text, cell, glyphFont)
                            || ! glyphs.draw (put, -box.getPosition(), layout, glyphFont, ink, inked))
                            continue;
                        ++composed;
                        squeezed += glyphFont.getHorizontalScale() < font.getHorizontalScale() ? 1 : 0;
                        for (int y = 0; y < box.getHeight(); ++y)
                            for (int x = 0; x < box.getWidth(); ++x)
                            {
                                const auto want = rendered.getPixelAt (x, y).getARGB();
                                ASSERT_EQ (put.getPixelAt (x, y).getARGB(), want) << "at " << x << ", " << y;
                                if (want != 0)
                                {
                                    ASSERT_TRUE (inked.contains (x, y)) << "at " << x << ", " << y;
                                }
                            }
                    }
    EXPECT_GT (composed, cases * 4 / 5); // the rest squeezed below the smallest scale, or touching the first column
    EXPECT_GT (squeezed, 100);

    // Many phases of many characters in one font and ink: more glyphs than its table keeps, so it
    // starts afresh on the way, and what it puts together stays right.
    const auto font = viewMonoFont (13.0f);
    for (int step = 0; step < 200; ++step)
    {
        const juce::Rectangle<float> cell (20.0f + 0.0137f * (float) step, 6.0f, 120.0f, 17.0f);
        const auto box = cell.getSmallestIntegerContainer();
        const juce::String text (step % 2 == 0 ? "0123456789" : "-+.%dBLUTPinf");
        layoutMeterText (layout, font, text, cell, juce::Justification::centred);
        juce::Image rendered (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (rendered);
            g.setOrigin (-box.getPosition());
            g.setColour (juce::Colours::white);
            g.setFont (font);
            layout.draw (g);
        }
        juce::Image put (juce::Image::ARGB, box.getWidth(), box.getHeight(), true, juce::SoftwareImageType());
        juce::Rectangle<int> inked;
        ASSERT_TRUE (glyphs.draw (put, -box.getPosition(), layout, font, juce::Colours::white, inked)) << step;
        for (int y = 0; y < box.getHeight(); ++y)
            for (int x = 0; x < box.getWidth(); ++x)
                ASSERT_EQ (put.getPixelAt (x, y).getARGB(), rendered.getPixelAt (x, y).getARGB()) << step << " at " << x << ", " << y;
    }
}

// A readout's mark for "no value" ("--", or "-" under the mid and side bars) is drawn as crisp bars: every
// pixel is either the ground or the full ink, each dash at least 2 px thick and twice as long, where the
// glyph stands; drawn as glyphs, a dash under a pixel thick smears over two rows and never reaches the
// ink. In each readout font, at cells on fractional positions.
struct MarkCase
{
    float fontHeight;
    const char* text;
};

std::ostream& operator<< (std::ostream& os, const MarkCase& c) { return os << c.text << " at " << c.fontHeight; }

class MeterNoValueMark : public ::testing::TestWithParam<MarkCase>
{
};

TEST_P (MeterNoValueMark, DrawnAsCrispBarsWhereTheDashesStand)
{
    const auto& c = GetParam();
    const auto font = viewMonoFont (c.fontHeight);
    const auto ink = juce::Colour (0xff3d6fd0);
    const int dashes = (int) std::strlen (c.text);
    MeterTextCache cache;
    for (int step = 0; step < 8; ++step)
    {
        const juce::Rectangle<float> cell (10.0f + 0.37f * (float) step, 8.0f + 0.29f * (float) step, 54.0f, 22.0f);
        SCOPED_TRACE ("step " + std::to_string (step));
        auto img = blank();
        {
            juce::Graphics g (img);
            cache.beginPaint (1.0f);
            cache.draw (g, font, MeterText (c.text), ink, cell, juce::Justification::centredRight);
        }

        // Runs of ink along each row, and the rows that hold any.
        juce::Rectangle<int> inked;
        std::vector<int> columns;
        for (int y = 0; y < img.getHeight(); ++y)
            for (int x = 0; x < img.getWidth(); ++x)
            {
                const auto p = img.getPixelAt (x, y);
                if (p == background)
                    continue;
                ASSERT_EQ (p.getARGB(), ink.getARGB()) << "a partly covered pixel at " << x << ", " << y;
                inked = inked.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : inked.getUnion ({ x, y, 1, 1 });
                if (std::find (columns.begin(), columns.end(), x) == columns.end())
                    columns.push_back (x);
            }
        ASSERT_FALSE (inked.isEmpty());
        const int thickness = inked.getHeight();
        EXPECT_GE (thickness, 2);
        // Separate bars of equal length, each at least twice as long as thick.
        std::sort (columns.begin(), columns.end());
        int bars = 1;
        for (size_t i = 1; i < columns.size(); ++i)
            bars += columns[i] > columns[i - 1] + 1 ? 1 : 0;
        EXPECT_EQ (bars, dashes);
        const int length = (int) columns.size() / dashes;
        EXPECT_EQ (length * dashes, (int) columns.size());
        EXPECT_GE (length, 2 * thickness);

        // Where the glyphs stand: over the dashes' own ink, give or take the rounding to whole pixels.
        juce::GlyphArrangement glyphs;
        layoutMeterText (glyphs, font, c.text, cell, juce::Justification::centredRight);
        juce::Path outline;
        for (const auto& pg : glyphs)
            pg.createPath (outline);
        const auto glyphInk = outline.getBounds();
        EXPECT_NEAR ((float) inked.getCentreY(), glyphInk.getCentreY(), 1.0f);
        EXPECT_NEAR (inked.toFloat().getCentreX(), glyphInk.getCentreX(), 1.0f);
        EXPECT_LE (length, (int) std::ceil (glyphs.getGlyph (0).getRight() - glyphs.getGlyph (0).getLeft()));
    }
}

INSTANTIATE_TEST_SUITE_P (Fonts, MeterNoValueMark,
                          ::testing::Values (MarkCase { 13.0f, "--" }, MarkCase { 15.0f, "--" }, MarkCase { 10.0f, "-" },
                                             MarkCase { 13.0f, "-" }),
                          [] (const auto& info)
                          {
                              return std::string (std::strlen (info.param.text) == 2 ? "Double" : "Single")
                                     + std::to_string ((int) info.param.fontHeight) + "px";
                          });

// Only a text of dashes alone is the mark: a minus sign is drawn as the glyph it is.
TEST (MeterNoValueMarkText, NumbersAndMinusInfinityKeepTheirGlyphs)
{
    juce::GlyphArrangement glyphs;
    for (const char* text : { "-inf", "-12.3", "-", "--" })
    {
        layoutMeterText (glyphs, mono, text, { 0.0f, 0.0f, 60.0f, 22.0f }, juce::Justification::centred);
        EXPECT_EQ (isDashMark (glyphs), text[1] == 0 || text[1] == '-') << text;
    }
}
