#include <gtest/gtest.h>

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "views/spectrum/SpectrumCurveRaster.h"

// The spectrum's own line coverage, checked against what a path stroke of the same line gives in the
// framework's renderer, on the shapes that matter (flat stretches, a narrow peak's flanks). Its pixel
// by pixel definition and its fill coverage: tests/kernels/LineStrokeTest.cpp.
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
} // namespace
