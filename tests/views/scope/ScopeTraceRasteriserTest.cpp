/*
 * Checks that ScopeTraceRasteriser matches juce::Graphics::drawLine. The parameterised test chains
 * 400 random lines over two identical backdrops. One backdrop is drawn through a Graphics context
 * and the other through the rasteriser writing into locked BitmapData, and then every pixel and
 * channel, alpha included, is compared. A second test checks that a zero-length line and a line
 * lying wholly off the image leave the backdrop untouched.
 */
#include <gtest/gtest.h>

#include <random>

#include <juce_graphics/juce_graphics.h>

#include "views/scope/ScopeTraceRasteriser.h"

// The rasteriser must put the same pixels down as Graphics::drawLine on the software renderer, so
// the trace looks the same whichever way it is drawn. Both draw the same lines over the same
// backdrop; every pixel is compared with one unit of slack per channel.
namespace
{
struct RasterCase
{
    const char* name;
    juce::Image::PixelFormat format;
    unsigned seed;
    // Largest step per line: each new end point is the old one plus a uniform value in -1..1 times
    // these.
    float maxDx, maxDy;
    // When set, every line also gets a random alpha instead of 255.
    bool translucent;
    bool crossesBorder = false; // lines may leave the image on any side
};

// Lets gtest print a failing case by its name.
void PrintTo (const RasterCase& c, std::ostream* os) { *os << c.name; }

// Gives the same 160 x 120 vertical gradient on every call, so the reference, ours and the
// untouched base all start pixel-identical.
juce::Image backdrop (juce::Image::PixelFormat format)
{
    juce::Image img (format, 160, 120, true);
    juce::Graphics g (img);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101418), 0.0f, 0.0f, juce::Colour (0xff30343c), 0.0f, 120.0f, false));
    g.fillAll();
    return img;
}

class ScopeTraceRasteriserMatch : public ::testing::TestWithParam<RasterCase>
{
};
} // namespace

TEST_P (ScopeTraceRasteriserMatch, SamePixelsAsGraphicsDrawLine)
{
    const auto& c = GetParam();
    auto reference = backdrop (c.format);
    auto ours = backdrop (c.format);

    // A fixed seed per case makes the line sequence, and any failure, reproducible.
    std::mt19937 rng (c.seed);
    std::uniform_real_distribution<float> px (4.0f, 150.0f), py (6.0f, 110.0f), unit (-1.0f, 1.0f);
    std::uniform_int_distribution<int> byte (0, 255);

    ScopeTraceRasteriser rasteriser;
    juce::Graphics g (reference);
    {
        // The inner block ends this BitmapData before the comparison below reads the image.
        const juce::Image::BitmapData pixels (ours, juce::Image::BitmapData::readWrite);
        float x = px (rng), y = py (rng);
        for (int i = 0; i < 400; ++i)
        {
            // With crossesBorder, end points may lie up to 25 px outside the image. Otherwise the
            // negative margin clamps x to 2..157 and y to 2..117.
            const float margin = c.crossesBorder ? 25.0f : -2.0f;
            const float x1 = juce::jlimit (-margin, 159.0f + margin, x + unit (rng) * c.maxDx);
            const float y1 = juce::jlimit (-margin, 119.0f + margin, y + unit (rng) * c.maxDy);
            const auto colour = juce::Colour ((juce::uint8) byte (rng), (juce::uint8) byte (rng), (juce::uint8) byte (rng),
                                              (juce::uint8) (c.translucent ? byte (rng) : 255));
            // Every third line uses the scope's 1.5-px width, and the rest take widths from 0.5 to
            // 3.5 px.
            const float thickness = (i % 3 == 0) ? 1.5f : 0.5f + 3.0f * std::abs (unit (rng));

            g.setColour (colour);
            g.drawLine (x, y, x1, y1, thickness);
            // Both paths get the same line, width and colour. Each line starts where the last
            // ended, so joins are exercised as in a trace.
            rasteriser.drawLine (pixels, { x, y, x1, y1 }, thickness, colour.getPixelARGB());
            x = x1;
            y = y1;
        }
    }

    int worst = 0, differing = 0, changed = 0;
    const auto base = backdrop (c.format);
    for (int y = 0; y < reference.getHeight(); ++y)
        for (int x = 0; x < reference.getWidth(); ++x)
        {
            const auto a = reference.getPixelAt (x, y), b = ours.getPixelAt (x, y);
            const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                      std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
            worst = std::max (worst, d);
            // A difference of exactly one unit is allowed.
            differing += d > 1 ? 1 : 0;
            // Counts pixels the reference changed from the backdrop, so an empty drawing cannot
            // pass.
            changed += a != base.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_GT (changed, 40); // the lines really drew something
    EXPECT_EQ (differing, 0) << "worst channel difference " << worst;
}

INSTANTIATE_TEST_SUITE_P (
    Table, ScopeTraceRasteriserMatch,
    ::testing::Values (RasterCase { "ScopeStepsRgb", juce::Image::RGB, 1, 0.6f, 40.0f, false },
                       RasterCase { "ScopeStepsArgb", juce::Image::ARGB, 2, 0.6f, 40.0f, false },
                       RasterCase { "LongLinesRgb", juce::Image::RGB, 3, 80.0f, 60.0f, false },
                       RasterCase { "FlatLinesRgb", juce::Image::RGB, 4, 60.0f, 0.3f, false },
                       RasterCase { "SteepLinesArgb", juce::Image::ARGB, 5, 0.05f, 30.0f, false },
                       RasterCase { "SubPixelSteps", juce::Image::RGB, 6, 0.3f, 0.3f, false },
                       RasterCase { "TranslucentArgb", juce::Image::ARGB, 7, 10.0f, 20.0f, true },
                       RasterCase { "TranslucentRgb", juce::Image::RGB, 8, 3.0f, 50.0f, true },
                       RasterCase { "SteepAcrossBordersRgb", juce::Image::RGB, 9, 0.7f, 90.0f, false, true },
                       RasterCase { "AnyAcrossBordersArgb", juce::Image::ARGB, 10, 70.0f, 70.0f, false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (ScopeTraceRasteriser, ZeroLengthAndOffImageLinesDrawNothing)
{
    auto img = backdrop (juce::Image::RGB);
    const auto before = img.createCopy();
    ScopeTraceRasteriser r;
    {
        const juce::Image::BitmapData pixels (img, juce::Image::BitmapData::readWrite);
        // Start equals end, which is zero length.
        r.drawLine (pixels, { 50.0f, 50.0f, 50.0f, 50.0f }, 1.5f, juce::PixelARGB (255, 255, 255, 255));
        // Lies entirely above and to the left of the image.
        r.drawLine (pixels, { -40.0f, -30.0f, -10.0f, -5.0f }, 1.5f, juce::PixelARGB (255, 255, 255, 255));
    }
    // Every third pixel in each direction is enough to catch a stray line.
    for (int y = 0; y < img.getHeight(); y += 3)
        for (int x = 0; x < img.getWidth(); x += 3)
            ASSERT_EQ (img.getPixelAt (x, y), before.getPixelAt (x, y));
}
