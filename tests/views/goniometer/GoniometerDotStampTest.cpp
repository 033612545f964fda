#include <gtest/gtest.h>

#include <random>
#include <string>

#include "views/goniometer/GoniometerDotStamp.h"

// The stamped dots must look like the dots the framework's renderer fills: 1 x 1 squares for sizes up
// to 1, circles of the size's diameter above it.
namespace
{
constexpr int side = 40;

juce::Image blank() { return juce::Image (juce::Image::ARGB, side, side, true, juce::SoftwareImageType()); }

void frameworkDot (juce::Image& img, float x, float y, float size, juce::Colour c)
{
    juce::Graphics g (img);
    g.setColour (c);
    if (size <= 1.0f)
        g.fillRect (juce::Rectangle<float> (x, y, 1.0f, 1.0f));
    else
        g.fillEllipse (x - size / 2, y - size / 2, size, size);
}

void stampedDot (juce::Image& img, const GoniometerDotStamp& stamp, float x, float y, juce::Colour c)
{
    const juce::Image::BitmapData bits (img, juce::Image::BitmapData::readWrite);
    stamp.stamp (bits, x, y, c.getPixelARGB());
}

// Largest difference of any premultiplied component, and the total alpha of each image.
struct Comparison
{
    int maxDiff = 0;
    long alphaA = 0, alphaB = 0;
};

Comparison compare (const juce::Image& a, const juce::Image& b)
{
    Comparison c;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const auto pa = *reinterpret_cast<const juce::PixelARGB*> (da.getPixelPointer (x, y));
            const auto pb = *reinterpret_cast<const juce::PixelARGB*> (db.getPixelPointer (x, y));
            c.maxDiff = std::max ({ c.maxDiff, std::abs (pa.getAlpha() - pb.getAlpha()), std::abs (pa.getRed() - pb.getRed()),
                                    std::abs (pa.getGreen() - pb.getGreen()), std::abs (pa.getBlue() - pb.getBlue()) });
            c.alphaA += pa.getAlpha();
            c.alphaB += pb.getAlpha();
        }
    return c;
}

class DotStampSize : public testing::TestWithParam<float> {};
} // namespace

TEST_P (DotStampSize, MatchesTheRenderersDotWhereverItLands)
{
    const float size = GetParam();
    GoniometerDotStamp stamp;
    stamp.prepare (size);
    const auto colour = juce::Colour (0xff40c0ff).withAlpha ((juce::uint8) 217);

    std::mt19937 rng (42);
    std::uniform_real_distribution<float> pos (-3.0f, (float) side + 3.0f); // some dots straddle the edges
    for (int i = 0; i < 300; ++i)
    {
        const float x = pos (rng), y = pos (rng);
        SCOPED_TRACE (std::to_string (x) + ", " + std::to_string (y));
        auto a = blank(), b = blank();
        frameworkDot (a, x, y, size, colour);
        stampedDot (b, stamp, x, y, colour);
        const auto c = compare (a, b);
        // Positions snap to 1/32 px: only edge pixels of a dot may differ, and only a little (most at
        // the ends of near-horizontal arcs, where the snap moves the crossing furthest).
        ASSERT_LE (c.maxDiff, 16);
        const bool inside = x > size && y > size && x < side - size - 1 && y < side - size - 1;
        if (inside) // the renderer clamps cut-off edges slightly differently
        {
            ASSERT_NEAR ((double) c.alphaB, (double) c.alphaA, 8.0 + 0.04 * (double) c.alphaA);
        }
    }
}

TEST_P (DotStampSize, ManyOverlappingDotsBuildTheSamePicture)
{
    const float size = GetParam();
    GoniometerDotStamp stamp;
    stamp.prepare (size);

    std::mt19937 rng (7);
    std::normal_distribution<float> pos (side / 2.0f, 5.0f);
    auto a = blank(), b = blank();
    for (int i = 0; i < 2048; ++i)
    {
        const auto colour = juce::Colour ((float) (i % 97) / 97.0f, 0.9f, 0.8f, (juce::uint8) 217);
        const float x = pos (rng), y = pos (rng);
        frameworkDot (a, x, y, size, colour);
        stampedDot (b, stamp, x, y, colour);
    }
    EXPECT_LE (compare (a, b).maxDiff, 16);
}

// A dot cut by the bitmap's top-left edges (stamped pixel by pixel, clipped) shows exactly the pixels of
// the same dot whole pixels further in (stamped from its covered pixels alone), over every sub-pixel phase.
TEST_P (DotStampSize, ADotCutByTheEdgeShowsThePixelsOfTheWholeDot)
{
    const float size = GetParam();
    GoniometerDotStamp stamp;
    stamp.prepare (size);
    const auto colour = juce::Colour (0xffc06020).withAlpha ((juce::uint8) 200);
    constexpr int shift = 20;
    for (int qy = 0; qy < 64; qy += 3)
        for (int qx = 0; qx < 64; qx += 5)
        {
            // Fractions in 64ths are exact in a float, so both dots take the same phase.
            const float x = (float) qx / 64.0f, y = (float) qy / 64.0f;
            SCOPED_TRACE (std::to_string (x) + ", " + std::to_string (y));
            auto cut = blank(), whole = blank();
            stampedDot (cut, stamp, x, y, colour);
            stampedDot (cut, stamp, x, y, colour); // over itself: the blend of a covered pixel too
            stampedDot (whole, stamp, x + shift, y + shift, colour);
            stampedDot (whole, stamp, x + shift, y + shift, colour);
            for (int py = 0; py + shift < side; ++py)
                for (int px = 0; px + shift < side; ++px)
                    ASSERT_EQ (cut.getPixelAt (px, py).getARGB(), whole.getPixelAt (px + shift, py + shift).getARGB())
                        << "at " << px << ", " << py;
        }
}

INSTANTIATE_TEST_SUITE_P (Goniometer, DotStampSize, testing::Values (0.5f, 1.0f, 1.5f, 2.5f, 4.0f),
                          [] (const auto& tp) { return "Size" + std::to_string ((int) (tp.param * 10)); });

TEST (GoniometerDotStamp, SmallSizesAreOnePixelSquaresAndLargerOnesCircles)
{
    const auto colour = juce::Colour (0xffffffff).withAlpha ((juce::uint8) 217);
    for (float size : { 0.5f, 1.0f, 1.5f })
    {
        SCOPED_TRACE (size);
        GoniometerDotStamp stamp;
        stamp.prepare (size);
        auto img = blank();
        // The square's corner, or the circle's centre, on a pixel's centre or corner.
        stampedDot (img, stamp, size <= 1.0f ? 10.0f : 10.5f, size <= 1.0f ? 10.0f : 10.5f, colour);
        EXPECT_EQ (img.getPixelAt (10, 10).getAlpha(), 217);
        const int neighbours = img.getPixelAt (9, 10).getAlpha() + img.getPixelAt (11, 10).getAlpha()
                             + img.getPixelAt (10, 9).getAlpha() + img.getPixelAt (10, 11).getAlpha();
        if (size <= 1.0f)
            EXPECT_EQ (neighbours, 0);
        else
            EXPECT_GT (neighbours, 0);
    }
}

TEST (GoniometerDotStamp, NonFinitePositionsDrawNothing)
{
    GoniometerDotStamp stamp;
    stamp.prepare (4.0f);
    auto img = blank();
    stampedDot (img, stamp, std::nanf (""), 10.0f, juce::Colours::white);
    stampedDot (img, stamp, 10.0f, std::numeric_limits<float>::infinity(), juce::Colours::white);
    stampedDot (img, stamp, 1.0e30f, 10.0f, juce::Colours::white);
    EXPECT_EQ (compare (img, blank()).alphaA, 0);
}
