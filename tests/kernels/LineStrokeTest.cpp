// The spectrum's line rasteriser against its definition pixel by pixel (PlainLineStroke.h), on both of its
// paths; the capsule spans that definition is built on against a dense walk along the line; and the fill's
// coverage of a pixel below a straight edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "KernelPath.h"
#include "PlainLineStroke.h"
#include "views/spectrum/SpectrumCurveRaster.h"

namespace
{
using SpectrumCurveRaster::PixelArea;
using SpectrumCurveRaster::Vertex;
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

// The rasteriser skips the segments that cannot reach a pixel and works a column in runs of rows, four rows
// at a time: on either path it must give exactly the pixels and levels of the plain per-pixel test, in the
// same order, over random lines.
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
    std::vector<KernelPaths::Hit> plain, fast, portable;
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
        const auto clip = unit (rng) < 0.5f ? PixelArea (0, 0, w, h)
                                            : PixelArea ((int) (unit (rng) * (float) w / 3), (int) (unit (rng) * (float) h / 3),
                                                         (int) (unit (rng) * (float) w), (int) (unit (rng) * (float) h));
        plain.clear();
        PlainLineStroke::strokeVertices (v, width, clip, [&] (int x, int yy, int level) { plain.emplace_back (x, yy, level); });
        KernelPaths::asBuilt().stroke (v, width, clip, fast);
        KernelPaths::portablePath().stroke (v, width, clip, portable);
        ASSERT_EQ (fast.size(), plain.size()) << "trial " << trial;
        for (size_t i = 0; i < plain.size(); ++i)
            ASSERT_EQ (fast[i], plain[i]) << "trial " << trial << " hit " << i << ": x " << std::get<0> (plain[i]) << " y "
                                          << std::get<1> (plain[i]);
        ASSERT_EQ (portable, fast) << "trial " << trial;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Lines, SpectrumCurveRasterSame,
    ::testing::Values (RandomLines { "NoiseCurve", 60.0f, 0.0f, 1.8f, false }, RandomLines { "HistoryLine", 6.0f, 0.0f, 1.3f, false },
                       RandomLines { "SteepSpikes", 400.0f, 0.0f, 1.8f, false }, RandomLines { "Gaps", 30.0f, 0.3f, 1.8f, false },
                       RandomLines { "FlatStretches", 0.2f, 0.0f, 1.8f, true }, RandomLines { "AnyWidth", 40.0f, 0.05f, 0.0f, true },
                       RandomLines { "SparseDots", 100.0f, 0.9f, 0.0f, true }),
    [] (const auto& info) { return std::string (info.param.name); });

// Where a horizontal (or vertical) line runs within r of a segment, against a walk along that line in
// steps of two thousandths of a pixel measuring the distance to the segment.
TEST (SpectrumCurveRaster, CapsuleSpansAreWhereTheLineComesWithinTheRadius)
{
    std::mt19937 rng (21);
    std::uniform_real_distribution<float> coordinate (0.0f, 20.0f), radius (0.2f, 3.0f);
    const auto distance = [] (const SpectrumCurveRaster::Capsule& c, float x, float y)
    {
        const float t = std::clamp ((x - c.ax) * c.ux + (y - c.ay) * c.uy, 0.0f, c.length);
        return std::hypot (x - (c.ax + t * c.ux), y - (c.ay + t * c.uy));
    };
    int spans = 0;
    for (int trial = 0; trial < 300; ++trial)
    {
        Vertex a { coordinate (rng), coordinate (rng) }, b { coordinate (rng), coordinate (rng) };
        if (trial % 5 == 0)
            b.y = a.y; // flat
        if (trial % 5 == 1)
            b.x = a.x; // upright
        if (trial % 7 == 0)
            b = a; // a dot
        const SpectrumCurveRaster::Capsule c (a, b);
        const float r = radius (rng);
        for (const bool alongRow : { true, false })
        {
            const float fixed = coordinate (rng);
            float from = 0.0f, to = 0.0f;
            const bool hit = alongRow ? c.acrossRow (fixed, r, from, to) : c.acrossColumn (fixed, r, from, to);
            float lo = 1.0e9f, hi = -1.0e9f;
            for (float s = -5.0f; s <= 25.0f; s += 0.002f)
                if ((alongRow ? distance (c, s, fixed) : distance (c, fixed, s)) <= r)
                {
                    lo = std::min (lo, s);
                    hi = std::max (hi, s);
                }
            const bool walked = lo <= hi;
            if (walked != hit)
            {
                // Only a line that grazes the capsule may be told either way.
                EXPECT_LE (walked ? hi - lo : to - from, 0.02f) << "trial " << trial;
                continue;
            }
            if (! hit)
                continue;
            ++spans;
            EXPECT_NEAR (from, lo, 3.0e-3f) << "trial " << trial << (alongRow ? " row" : " column");
            EXPECT_NEAR (to, hi, 3.0e-3f) << "trial " << trial << (alongRow ? " row" : " column");
        }
    }
    EXPECT_GT (spans, 150);
}
} // namespace
