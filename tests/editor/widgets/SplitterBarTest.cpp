/*
 * Tests SplitterBar's drag reporting, cursor, grip geometry and painting. SplitterRig places the
 * bar in a 400 px parent and turns screen points into events in the bar's current coordinates. The
 * rig's onDrag handler moves the bar by each step, which shows the bar reports screen movement
 * rather than positions relative to itself. The parameter covers orientation 1, 0 and 7, and 7
 * must behave like 0. A paint test samples a themed canvas to show that only the grip is drawn.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editor/EditorPixelSupport.h"
#include "editor/widgets/SplitterBar.h"
#include "tools/orvanta-render/SyntheticMouse.h"

using namespace editortest;

namespace
{
// A parent laid out like the editor: the callback moves the bar by each step it reports, so the
// pointer's position relative to the bar changes under it.
struct SplitterRig
{
    // Orientation 1 gives a vertical 6 px bar at x 100; any other value gives a horizontal bar at
    // y 100. Both span the full 400 px.
    explicit SplitterRig (int orientation) : bar (orientation)
    {
        parent.setSize (400, 400);
        parent.addAndMakeVisible (bar);
        if (orientation == 1)
            bar.setBounds (100, 0, 6, 400);
        else
            bar.setBounds (0, 100, 400, 6);
    }

    // A real pointer at a screen (here: top-level) position, delivered in the bar's current coordinates.
    juce::MouseEvent at (juce::Point<int> screen)
    {
        // The bar's screen position is subtracted at each call, so after the bar moves, the same
        // screen point gives a different local point.
        return syntheticMouseEvent (bar, (screen - bar.getScreenPosition()).toFloat());
    }

    // Reads bar.orientation, so the rig moves the bar along the same axis that the bar itself
    // uses.
    void moveBarBy (int delta)
    {
        if (bar.orientation == 1)
            bar.setTopLeftPosition (bar.getX() + delta, bar.getY());
        else
            bar.setTopLeftPosition (bar.getX(), bar.getY() + delta);
    }

    juce::Component parent;
    SplitterBar bar;
};

struct DragCase
{
    const char* name;
    int orientation;
};
} // namespace

class SplitterDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P (SplitterDrag, ReportsExactlyThePointersScreenMovementWhileTheBarMoves)
{
    SplitterRig rig (GetParam().orientation);
    const bool horizontal = GetParam().orientation == 1;
    std::vector<int> steps;
    rig.bar.onDrag = [&] (int d)
    {
        steps.push_back (d);
        rig.moveBarBy (d);
    };

    auto point = [&] (int along) { return horizontal ? juce::Point<int> (along, 200) : juce::Point<int> (200, along); };
    // Pressing at 103 and dragging gives steps of +7, +1, -16, 0, +45 and -120. A repeated 95
    // still reports a zero step. The steps sum to 20 - 103 = -83, so the bar ends at 100 - 83 =
    // 17.
    const int path[] = { 103, 110, 111, 95, 95, 140, 20 };

    rig.bar.mouseDown (rig.at (point (path[0])));
    // lastPos holds the screen coordinate 103, not the local 3, which is why the bar moving under
    // the pointer does not distort later steps.
    EXPECT_EQ (rig.bar.lastPos, path[0]);
    for (size_t i = 1; i < std::size (path); ++i)
        rig.bar.mouseDrag (rig.at (point (path[i])));

    const std::vector<int> expected { 7, 1, -16, 0, 45, -120 };
    EXPECT_EQ (steps, expected);
    EXPECT_EQ (horizontal ? rig.bar.getX() : rig.bar.getY(), 100 + (20 - 103)) << "bar followed the pointer";
    EXPECT_EQ (rig.bar.lastPos, 20);
}

// Drags made with onDrag unset still update lastPos to 130. A callback attached afterwards
// therefore receives only the 4 px from 130 to 134, not the 32 px since the press. Nothing moves
// the bar in this test.
TEST_P (SplitterDrag, EmptyCallbackStillTracksThePointer)
{
    SplitterRig rig (GetParam().orientation);
    const bool horizontal = GetParam().orientation == 1;
    auto point = [&] (int along) { return horizontal ? juce::Point<int> (along, 200) : juce::Point<int> (200, along); };

    rig.bar.mouseDown (rig.at (point (102)));
    rig.bar.mouseDrag (rig.at (point (130)));
    EXPECT_EQ (rig.bar.lastPos, 130);

    int received = 0;
    rig.bar.onDrag = [&] (int d) { received += d; };
    rig.bar.mouseDrag (rig.at (point (134)));
    EXPECT_EQ (received, 4) << "only the movement after the callback was set";
}

INSTANTIATE_TEST_SUITE_P (Orientations, SplitterDrag,
                          ::testing::Values (DragCase { "SideBySide", 1 }, DragCase { "Stacked", 0 },
                                             DragCase { "AnyOtherValueIsStacked", 7 }),
                          [] (const ::testing::TestParamInfo<DragCase>& info) { return std::string (info.param.name); });

// Each orientation gets its own resize cursor. gripBounds centres a 2 px-thick grip across the 6
// px side, covering the middle half of the length: 200 gives y 50 and length 100, and 300 gives x
// 75 and length 150.
TEST (SplitterBarLook, CursorAndGrip)
{
    EXPECT_EQ (SplitterBar (1).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ (SplitterBar (0).getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    EXPECT_EQ (SplitterBar::gripBounds (6.0f, 200.0f, 1), juce::Rectangle<float> (2.0f, 50.0f, 2.0f, 100.0f));
    EXPECT_EQ (SplitterBar::gripBounds (300.0f, 6.0f, 0), juce::Rectangle<float> (75.0f, 2.0f, 150.0f, 2.0f));
}

struct SplitterPaint : ThemeGuard
{
};

// The grip centre must show the line colour at alpha 153 over the canvas. Row 0 and x 20, which
// lies outside the grip's 75..225, must keep the exact canvas colour, so no background or border
// is filled.
TEST_F (SplitterPaint, OnlyTheGripIsDrawn)
{
    useTheme (3);
    SplitterBar bar (0);
    bar.setSize (300, 6);
    const auto image = paintOnCanvas (bar);
    EXPECT_TRUE (pixelIs (image, 150, 2, over (CurrentTheme::line.withAlpha ((juce::uint8) 153), canvasColour), 2));
    EXPECT_TRUE (pixelIs (image, 150, 0, canvasColour, 0));
    EXPECT_TRUE (pixelIs (image, 20, 2, canvasColour, 0));
}
