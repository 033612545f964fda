// A pop-up's window cut to its outline: the pixels whose centres lie inside, row by row.
#include <gtest/gtest.h>

#include "editor/PopupWindowShape.h"

namespace
{
// Adds up the area of every run. This equals the number of covered pixels only while no two runs
// overlap, which the bubble test checks for its own path.
int pixelsIn (const std::vector<juce::Rectangle<int>>& runs)
{
    int n = 0;
    for (const auto& r : runs)
        n += r.getWidth() * r.getHeight();
    return n;
}

// Tells whether any run contains the device pixel (x, y).
bool covers (const std::vector<juce::Rectangle<int>>& runs, int x, int y)
{
    for (const auto& r : runs)
        if (r.contains (x, y))
            return true;
    return false;
}
} // namespace

// The rectangle spans x 2 to 12 and y 3 to 7. A pixel counts when its centre, such as (2.5, 3.5),
// is inside. That gives rows 3 to 6, each one run ten pixels wide starting at x 2.
TEST (PopupWindowShape, ARectangleOnWholePixelsIsItsPixels)
{
    juce::Path p;
    p.addRectangle (2.0f, 3.0f, 10.0f, 4.0f);
    const auto runs = pathPixelRuns (p, 1.0f, 20, 10);
    ASSERT_EQ (runs.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (runs[(size_t) i], juce::Rectangle<int> (2, 3 + i, 10, 1));
}

// At scale 2 the rectangle becomes x 4 to 24 and y 6 to 14 in device pixels, so 20 × 8 = 160
// pixels. (4, 6) and (23, 13) are its corner pixels, and (3, 6) and (24, 13) lie just outside it.
TEST (PopupWindowShape, ScaleGivesDevicePixels)
{
    juce::Path p;
    p.addRectangle (2.0f, 3.0f, 10.0f, 4.0f);
    const auto runs = pathPixelRuns (p, 2.0f, 40, 20);
    EXPECT_EQ (pixelsIn (runs), 20 * 8);
    EXPECT_TRUE (covers (runs, 4, 6));
    EXPECT_FALSE (covers (runs, 3, 6));
    EXPECT_TRUE (covers (runs, 23, 13));
    EXPECT_FALSE (covers (runs, 24, 13));
}

// The call-out's bubble: rounded corners and an arrow leave the margin out, row by row.
TEST (PopupWindowShape, BubbleLeavesTheMarginAndCornersOut)
{
    juce::Path bubble;
    // The body is 20 to 120 by 20 to 80 inside a 140 × 100 area. The arrow's tip is at (70, 2),
    // the corners have radius 6 and the arrow base is 11 wide. So (70, 12) is inside the arrow and
    // (20, 20) is cut off by the rounding.
    bubble.addBubble ({ 20.0f, 20.0f, 100.0f, 60.0f }, { 0.0f, 0.0f, 140.0f, 100.0f }, { 70.0f, 2.0f }, 6.0f, 11.0f);
    const auto runs = pathPixelRuns (bubble, 1.0f, 140, 100);
    EXPECT_TRUE (covers (runs, 70, 50)) << "the body";
    EXPECT_TRUE (covers (runs, 70, 12)) << "the arrow";
    EXPECT_FALSE (covers (runs, 30, 12)) << "beside the arrow";
    EXPECT_FALSE (covers (runs, 20, 20)) << "a rounded corner";
    EXPECT_FALSE (covers (runs, 5, 50)) << "the margin";
    EXPECT_FALSE (covers (runs, 130, 90));
    // getRight() < getX() means runs on one row need at least one uncovered pixel between them, so
    // touching runs would fail.
    for (size_t i = 1; i < runs.size(); ++i)
        EXPECT_TRUE (runs[i - 1].getY() < runs[i].getY()
                     || (runs[i - 1].getY() == runs[i].getY() && runs[i - 1].getRight() < runs[i].getX()))
            << "rows top to bottom, runs left to right, apart";
}

// A zero-width area and an empty path each give no runs.
TEST (PopupWindowShape, EmptyAreaGivesNothing)
{
    juce::Path p;
    p.addRectangle (0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_TRUE (pathPixelRuns (p, 1.0f, 0, 10).empty());
    EXPECT_TRUE (pathPixelRuns ({}, 1.0f, 10, 10).empty());
}
