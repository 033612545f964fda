#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "PlainLineStroke.h"
#include "views/spectrum/SpectrumCurveRaster.h"

// The spectrum's own line and fill coverage: checked against what a path stroke of the same line gives
// in the framework's renderer, on the shapes that matter (flat stretches, a narrow peak's flanks).
namespace
{
using SpectrumCurveRaster::Vertex;

struct Coverage
{
    Coverage (const std::vector<Vertex>& v, float width, int w, int h) : w (w), h (h), levels ((size_t) (w * h), 0)
    {
        SpectrumCurveRaster::strokeVertices (v, width, { 0, 0, w, h },
                                             [this] (int x, int y, int level)
                                             {
                                                 EXPECT_EQ (at (x, y), 0) << "pixel visited twice: " << x << "," << y;
                                                 levels[(size_t) (y * this->w + x)] = level;
                                             });
    }
    int at (int x, int y) const { return levels[(size_t) (y * w + x)]; }
    int w, h;
    std::vector<int> levels;
};

juce::Image strokedByTheFramework (const std::vector<Vertex>& v, float width, int w, int h)
{
    juce::Image img (juce::Image::SingleChannel, w, h, true);
    juce::Graphics g (img);
    juce::Path p;
    p.startNewSubPath (v[0].x, v[0].y);
    for (size_t i = 1; i < v.size(); ++i)
        p.lineTo (v[i].x, v[i].y);
    g.setColour (juce::Colours::white);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return img;
}

TEST (SpectrumCurveRaster, FlatLineCoversTheTwoRowsItStraddles)
{
    std::vector<Vertex> v;
    for (int x = 2; x < 30; ++x)
        v.push_back ({ (float) x, 10.0f });
    const Coverage c (v, 1.8f, 32, 20);
    for (int x = 5; x < 25; ++x)
    {
        EXPECT_NEAR (c.at (x, 9), 230, 2) << x; // 0.9 of each row either side of y = 10
        EXPECT_NEAR (c.at (x, 10), 230, 2) << x;
        EXPECT_EQ (c.at (x, 8), 0) << x;
        EXPECT_EQ (c.at (x, 11), 0) << x;
    }
}

// Per-column vertices of a narrow peak: the pixel column between the two steep flanks is covered by both,
// as a stroked path covers it, not by either alone.
TEST (SpectrumCurveRaster, NarrowPeakMatchesAStrokedPath)
{
    const std::vector<Vertex> v { { 3, 190 }, { 4, 185.2f }, { 5, 108.7f }, { 6, 78.1f }, { 7, 194.0f }, { 8, 196 } };
    const Coverage c (v, 1.8f, 12, 220);
    const auto reference = strokedByTheFramework (v, 1.8f, 12, 220);
    int worst = 0;
    for (int y = 85; y < 180; ++y) // the flanks (the tip's and the feet's joints round off a little differently)
        for (int x = 0; x < 12; ++x)
            worst = std::max (worst, std::abs (c.at (x, y) - (int) reference.getPixelAt (x, y).getAlpha()));
    EXPECT_LE (worst, 4);
    EXPECT_EQ (c.at (5, 125), 255);
}

struct Below
{
    float left, right;
    int row;
    float covered;
};

TEST (SpectrumCurveRaster, AreaBelowTheLineInAPixel)
{
    for (const auto& b : { Below { 10.5f, 10.5f, 10, 0.5f }, Below { 10.0f, 11.0f, 10, 0.5f }, Below { 9.0f, 12.0f, 10, 0.5f },
                           Below { 9.0f, 9.5f, 10, 1.0f }, Below { 11.0f, 12.0f, 10, 0.0f }, Below { 10.0f, 12.0f, 10, 0.25f } })
        EXPECT_NEAR (SpectrumCurveRaster::coverageBelow (b.left, b.right, b.row), b.covered, 1.0e-5f)
            << b.left << ".." << b.right << " row " << b.row;
}

// The rasteriser skips the segments that cannot reach a pixel and works a column in runs of rows: it must
// give exactly the pixels and levels of the plain per-pixel test, in the same order, over random lines.
struct RandomLines
{
    const char* name;
    float jump;     // largest step between neighbouring vertices, pixels
    float gapOdds;  // chance that a column has no vertex
    float width;
    bool fractionalX;
};

class SpectrumCurveRasterSame : public ::testing::TestWithParam<RandomLines>
{
};

TEST_P (SpectrumCurveRasterSame, AsThePlainPerPixelTest)
{
    const auto& p = GetParam();
    std::mt19937 rng (12345);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    using Hit = std::tuple<int, int, int>;
    std::vector<Hit> plain, fast;
    std::vector<Vertex> v;
    for (int trial = 0; trial < 200; ++trial)
    {
        const int w = 8 + (int) (unit (rng) * 300.0f), h = 8 + (int) (unit (rng) * 400.0f);
        const float x0 = (p.fractionalX ? unit (rng) * 6.0f : (float) (int) (unit (rng) * 6.0f)) - 2.0f;
        const int count = (int) (unit (rng) * (float) (w + 4));
        v.clear();
        float y = unit (rng) * (float) h;
        for (int n = 0; n < count; ++n)
        {
            // Mostly small steps with now and then a spike, at times off the image.
            y += (unit (rng) - 0.5f) * (unit (rng) < 0.1f ? 8.0f : 1.0f) * p.jump;
            y = std::clamp (y, -20.0f, (float) h + 20.0f);
            if (unit (rng) >= p.gapOdds)
                v.push_back ({ x0 + (float) n, y });
        }
        const float width = p.width > 0.0f ? p.width : 0.3f + unit (rng) * 5.0f;
        const auto clip = unit (rng) < 0.5f ? juce::Rectangle<int> (0, 0, w, h)
                                            : juce::Rectangle<int> ((int) (unit (rng) * (float) w / 3), (int) (unit (rng) * (float) h / 3),
                                                                    (int) (unit (rng) * (float) w), (int) (unit (rng) * (float) h));
        plain.clear();
        fast.clear();
        PlainLineStroke::strokeVertices (v, width, clip, [&] (int x, int yy, int level) { plain.emplace_back (x, yy, level); });
        SpectrumCurveRaster::strokeVertices (v, width, clip, [&] (int x, int yy, int level) { fast.emplace_back (x, yy, level); });
        ASSERT_EQ (fast.size(), plain.size()) << "trial " << trial;
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ (fast[i], plain[i]) << "trial " << trial << " hit " << i << ": x " << std::get<0> (plain[i]) << " y "
                                          << std::get<1> (plain[i]);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Lines, SpectrumCurveRasterSame,
    ::testing::Values (RandomLines { "NoiseCurve", 60.0f, 0.0f, 1.8f, false }, RandomLines { "HistoryLine", 6.0f, 0.0f, 1.3f, false },
                       RandomLines { "SteepSpikes", 400.0f, 0.0f, 1.8f, false }, RandomLines { "Gaps", 30.0f, 0.3f, 1.8f, false },
                       RandomLines { "FlatStretches", 0.2f, 0.0f, 1.8f, true }, RandomLines { "AnyWidth", 40.0f, 0.05f, 0.0f, true },
                       RandomLines { "SparseDots", 100.0f, 0.9f, 0.0f, true }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
