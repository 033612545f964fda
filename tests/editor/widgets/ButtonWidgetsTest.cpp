/*
 * Tests ToggleSwitch and GearButton: their geometry helpers, from tables of expected rectangles,
 * and their painting, through pixel probes against CurrentTheme colours. The Paintable subclasses
 * expose the protected paintButton, so paintState can draw one hover state onto a canvas of a
 * chosen fill. The paint fixtures derive from ThemeGuard, and useTheme picks the theme that the
 * expected colours are read from.
 */
#include <gtest/gtest.h>

#include "editor/EditorPixelSupport.h"
#include "editor/widgets/GearButton.h"
#include "editor/widgets/ToggleSwitch.h"

using namespace editortest;

namespace
{
// paintButton is protected; the tests draw each hover state directly.
struct PaintableToggle : ToggleSwitch
{
    using ToggleSwitch::paintButton;
};
struct PaintableGear : GearButton
{
    using GearButton::paintButton;
};

// Paints onto a canvas sized to the button, with the given hover flag and the button never shown
// as pressed.
template <typename ButtonType>
juce::Image paintState (ButtonType& b, bool highlighted, juce::Colour fill = canvasColour)
{
    auto image = canvas (b.getWidth(), b.getHeight(), fill);
    juce::Graphics g (image);
    b.paintButton (g, highlighted, false);
    return image;
}

struct ToggleCase
{
    const char* name;
    float w, h;
    bool on;
    // Expected pill and thumb. The pill is at most 40 × 20 and centred; the thumb is 4 px less
    // than the pill's height and sits 2 px in from the pill's right edge when on and its left edge
    // when off. For RoomyOn the thumb's x is 10 + 40 − 2 − 16 = 32.
    juce::Rectangle<float> pill, thumb;
};
} // namespace

class ToggleGeometry : public ::testing::TestWithParam<ToggleCase>
{
};

TEST_P (ToggleGeometry, PillAndThumb)
{
    const auto& c = GetParam();
    const auto geo = ToggleSwitch::geometry (c.w, c.h, c.on);
    EXPECT_EQ (geo.pill, c.pill);
    EXPECT_EQ (geo.thumb, c.thumb);
    // Holds for every case: the thumb is a square 2 px inside the pill's height.
    EXPECT_FLOAT_EQ (geo.thumb.getWidth(), geo.pill.getHeight() - 4.0f);
}

INSTANTIATE_TEST_SUITE_P (
    Sizes, ToggleGeometry,
    ::testing::Values (ToggleCase { "RoomyOn", 60, 30, true, { 10, 5, 40, 20 }, { 32, 7, 16, 16 } },
                       ToggleCase { "RoomyOff", 60, 30, false, { 10, 5, 40, 20 }, { 12, 7, 16, 16 } },
                       ToggleCase { "ExactOn", 40, 20, true, { 0, 0, 40, 20 }, { 22, 2, 16, 16 } },
                       ToggleCase { "SmallOn", 30, 12, true, { 0, 0, 30, 12 }, { 20, 2, 8, 8 } },
                       ToggleCase { "SmallOff", 30, 12, false, { 0, 0, 30, 12 }, { 2, 2, 8, 8 } },
                       ToggleCase { "TallNarrowOff", 24, 50, false, { 0, 15, 24, 20 }, { 2, 17, 16, 16 } }),
    [] (const ::testing::TestParamInfo<ToggleCase>& info) { return std::string (info.param.name); });

struct ToggleSwitchPaint : ThemeGuard
{
};

TEST_F (ToggleSwitchPaint, OnAndOffColours)
{
    useTheme (5);
    PaintableToggle sw;
    sw.setSize (60, 30); // pill (10, 5, 40, 20)

    sw.setToggleState (true, juce::dontSendNotification);
    auto image = paintState (sw, false);
    // At 60 × 30 and on, the thumb spans x 32..48, so x 40 is thumb and x 18 is pill.
    EXPECT_TRUE (pixelIs (image, 40, 15, juce::Colours::white, 2)) << "thumb on the right";
    EXPECT_TRUE (pixelIs (image, 18, 15, CurrentTheme::accent, 2)) << "pill";
    EXPECT_TRUE (pixelIs (image, 5, 15, canvasColour, 0)) << "outside the pill";

    sw.setToggleState (false, juce::dontSendNotification);
    image = paintState (sw, false);
    // Off, the thumb spans x 12..28 and the pill shows through at x 42.
    EXPECT_TRUE (pixelIs (image, 19, 15, CurrentTheme::dim.brighter (0.2f), 2)) << "thumb on the left";
    EXPECT_TRUE (pixelIs (image, 42, 15, CurrentTheme::line, 2)) << "pill";

    // Hover: a faint text-coloured ring just inside the pill's edge.
    const auto plain = paintState (sw, false);
    const auto hover = paintState (sw, true);
    // At the pill's top edge the hovered pixel must equal the text colour at alpha 38 laid over
    // the same pixel unhovered.
    EXPECT_TRUE (pixelIs (hover, 30, 5, over (CurrentTheme::text.withAlpha ((juce::uint8) 38), plain.getPixelAt (30, 5)), 3));
    EXPECT_TRUE (pixelIs (hover, 42, 15, CurrentTheme::line, 2)) << "inside stays the pill colour";
}

TEST_F (ToggleSwitchPaint, SmallSwitchShrinksToTheComponent)
{
    PaintableToggle sw;
    sw.setSize (30, 12);
    sw.setToggleState (true, juce::dontSendNotification);
    const auto image = paintState (sw, false);
    EXPECT_TRUE (pixelIs (image, 24, 6, juce::Colours::white, 2)) << "8 px thumb at x 20..28";
    EXPECT_TRUE (pixelIs (image, 10, 6, CurrentTheme::accent, 2));
}

struct GearButtonPaint : ThemeGuard
{
};

TEST_F (GearButtonPaint, DiscOnlyWhenHighlightedAndIconColour)
{
    useTheme (2);
    PaintableGear gear;
    gear.setSize (40, 40); // inner box (2, 2, 36, 36), centre (20, 20), r = 18

    const auto bg = CurrentTheme::background;
    const auto plain = paintState (gear, false, bg);
    const auto hover = paintState (gear, true, bg);

    // On the tooth pointing along +x (12 px out, 3.24 px thick).
    EXPECT_TRUE (pixelIs (plain, 32, 19, CurrentTheme::dim, 2));
    EXPECT_TRUE (pixelIs (hover, 32, 19, CurrentTheme::accent, 2));
    // On the ring (radius 7.56, 3.96 thick).
    EXPECT_TRUE (pixelIs (plain, 20, 12, CurrentTheme::dim, 2));
    // The hole in the middle.
    EXPECT_TRUE (pixelIs (plain, 19, 19, bg, 2));
    // Between two teeth, inside the disc.
    EXPECT_TRUE (pixelIs (plain, 31, 24, bg, 2));
    // When highlighted, a disc in the line colour at alpha 230 fills the gaps between the teeth
    // and the hole.
    EXPECT_TRUE (pixelIs (hover, 31, 24, over (CurrentTheme::line.withAlpha ((juce::uint8) 230), bg), 2));
    EXPECT_TRUE (pixelIs (hover, 19, 19, over (CurrentTheme::line.withAlpha ((juce::uint8) 230), bg), 2));
}

TEST (GearButtonGeometry, NonSquareBoxUsesTheShorterSide)
{
    // The inner box is inset 2 px on each side, and the radius is half its shorter side: 26 / 2 =
    // 13. A 3 × 3 box leaves no room, and the radius is 0.
    const auto geo = GearButton::geometry (60.0f, 30.0f);
    EXPECT_EQ (geo.inner, juce::Rectangle<float> (2.0f, 2.0f, 56.0f, 26.0f));
    EXPECT_EQ (geo.centre, juce::Point<float> (30.0f, 15.0f));
    EXPECT_FLOAT_EQ (geo.radius, 13.0f);
    EXPECT_FLOAT_EQ (GearButton::geometry (3.0f, 3.0f).radius, 0.0f);
}
