#include <gtest/gtest.h>

#include "editor/EditorPixelSupport.h"
#include "editor/OrvantLookAndFeel.h"
#include "views/style/Legibility.h"

using namespace editortest;

namespace
{
const char* const themeNames[] = { "ModernRGB", "Neon", "Retro", "Mono", "Vintage", "Light" };

// brighter(k) from its definition: 255 - (255 - value) / (1 + k), truncated; alpha kept.
juce::Colour brighterByFormula (juce::uint32 argb, double k)
{
    const auto c = juce::Colour (argb);
    auto ch = [k] (juce::uint8 v) { return (juce::uint8) (int) (255.0 - (255.0 - v) / (1.0 + k)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

// darker(k): value / (1 + k), truncated; alpha kept.
juce::Colour darkerByFormula (juce::Colour c, double k)
{
    auto ch = [k] (juce::uint8 v) { return (juce::uint8) (int) (v / (1.0 + k)); };
    return juce::Colour (ch (c.getRed()), ch (c.getGreen()), ch (c.getBlue()), c.getAlpha());
}

struct LookAndFeelTest : ThemeGuard
{
    OrvantLookAndFeel lf;
};
} // namespace

class ThemeColourTable : public ThemeGuard, public ::testing::WithParamInterface<int>
{
};

TEST_P (ThemeColourTable, TwentyIdsFollowTheLiveColours)
{
    const auto p = getThemePalette (GetParam());
    CurrentTheme::apply (p);
    OrvantLookAndFeel lf;
    lf.applyThemeColours();

    const juce::uint32 transparent = 0x00000000;
    // Text on the accent is the background colour wherever that reads on it: every theme but Light.
    const auto onAccent = readableOn (juce::Colour (p.background), juce::Colour (p.accent), readableContrastOnFill);
    EXPECT_EQ (onAccent == juce::Colour (p.background), GetParam() != 5);
    const struct
    {
        int id;
        const char* name;
        juce::Colour expected;
    } rows[] = {
        { juce::ResizableWindow::backgroundColourId, "window background", juce::Colour (p.background) },
        { juce::ComboBox::textColourId, "combo text", juce::Colour (p.text) },
        { juce::ComboBox::backgroundColourId, "combo background", juce::Colour (transparent) },
        { juce::ComboBox::arrowColourId, "combo arrow", juce::Colour (p.accent) },
        { juce::PopupMenu::backgroundColourId, "menu background", juce::Colour (p.panel) },
        { juce::PopupMenu::textColourId, "menu text", juce::Colour (p.text) },
        { juce::PopupMenu::highlightedBackgroundColourId, "menu highlight", juce::Colour (p.accent) },
        { juce::PopupMenu::highlightedTextColourId, "menu highlighted text", onAccent },
        { juce::Label::textColourId, "label text", juce::Colour (p.text) },
        { juce::TextButton::textColourOffId, "button text off", juce::Colour (p.text) },
        { juce::TextButton::textColourOnId, "button text on", onAccent },
        { juce::TextButton::buttonColourId, "button", juce::Colour (p.panel) },
        { juce::TextButton::buttonOnColourId, "button on", juce::Colour (p.accent) },
        { juce::TextEditor::textColourId, "editor text", juce::Colour (p.text) },
        { juce::TextEditor::backgroundColourId, "editor background", juce::Colour (transparent) },
        { juce::AlertWindow::backgroundColourId, "alert background", juce::Colour (p.panel) },
        { juce::AlertWindow::textColourId, "alert text", juce::Colour (p.text) },
        { juce::TooltipWindow::backgroundColourId, "tooltip background", brighterByFormula (p.panel, 0.05) },
        { juce::TooltipWindow::textColourId, "tooltip text", juce::Colour (p.text) },
        { juce::TooltipWindow::outlineColourId, "tooltip outline", juce::Colour (p.line) },
    };
    for (const auto& row : rows)
        EXPECT_EQ (lf.findColour (row.id).getARGB(), row.expected.getARGB())
            << row.name << ": " << describe (lf.findColour (row.id)) << " vs " << describe (row.expected);
}

INSTANTIATE_TEST_SUITE_P (SixThemes, ThemeColourTable, ::testing::Range (0, 6),
                          [] (const ::testing::TestParamInfo<int>& info) { return std::string (themeNames[info.param]); });

TEST_F (LookAndFeelTest, FrameworkColoursWaitForApplyWhileOverridesFollowAtOnce)
{
    useTheme (0);
    lf.applyThemeColours();
    const auto old = getThemePalette (0);
    const auto fresh = getThemePalette (5);

    juce::ComboBox combo;
    combo.setLookAndFeel (&lf);
    juce::TextButton button;
    button.setLookAndFeel (&lf);
    button.setSize (60, 24);

    useTheme (5); // a cross-fade step that has not reached applyThemeColours yet

    EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId).getARGB(), old.text);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), old.panel);
    EXPECT_EQ (lf.findColour (juce::TooltipWindow::textColourId).getARGB(), old.text);

    // The override reads the live colours: an off button already fills with the new panel.
    const auto image = paintOnCanvas (button);
    EXPECT_TRUE (pixelIs (image, 30, 16, darkerByFormula (juce::Colour (fresh.panel), 0.28), 2));

    lf.applyThemeColours();
    EXPECT_EQ (combo.findColour (juce::ComboBox::textColourId).getARGB(), fresh.text);
    combo.setLookAndFeel (nullptr);
    button.setLookAndFeel (nullptr);
}

// Button fill below the gloss (which ends half-way down), away from the outline.
struct ButtonFillCase
{
    const char* name;
    bool on, highlighted, down;
    float brighterFirst, brighterThen; // applied to the base colour in order (0 = none)
};

class ButtonFill : public ThemeGuard, public ::testing::WithParamInterface<ButtonFillCase>
{
};

TEST_P (ButtonFill, BaseColourRules)
{
    const auto& c = GetParam();
    useTheme (5);
    OrvantLookAndFeel lf;
    juce::TextButton button;
    button.setSize (60, 24);
    button.setToggleState (c.on, juce::dontSendNotification);

    const juce::Colour passed (0xffc03020); // what the framework passes; an off button must ignore it
    auto expected = c.on ? passed : CurrentTheme::panel.darker (0.28f);
    if (c.brighterFirst > 0.0f)
        expected = expected.brighter (c.brighterFirst);
    if (c.brighterThen > 0.0f)
        expected = expected.brighter (c.brighterThen);

    // The outline uses the passed colour (on) or the track (off), whatever the hover and down state. The
    // canvas is painted in that colour, so the left edge column (mostly stroke) must stay close to it.
    const auto outline = c.on ? passed.brighter (0.35f) : CurrentTheme::track.brighter (0.1f);
    auto image = canvas (60, 24, outline);
    {
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, passed, c.highlighted, c.down);
    }
    EXPECT_TRUE (pixelIs (image, 30, 18, expected, 2));
    EXPECT_TRUE (pixelIs (image, 0, 12, outline, 8));
}

INSTANTIATE_TEST_SUITE_P (
    States, ButtonFill,
    ::testing::Values (ButtonFillCase { "OffPlain", false, false, false, 0.0f, 0.0f },
                       ButtonFillCase { "OffHover", false, true, false, 0.12f, 0.0f },
                       ButtonFillCase { "OffHoverDown", false, true, true, 0.12f, 0.05f },
                       ButtonFillCase { "OnPlain", true, false, false, 0.0f, 0.0f },
                       ButtonFillCase { "OnHover", true, true, false, 0.06f, 0.0f },
                       ButtonFillCase { "OnHoverDown", true, true, true, 0.06f, 0.05f },
                       ButtonFillCase { "OnDown", true, false, true, 0.05f, 0.0f }),
    [] (const ::testing::TestParamInfo<ButtonFillCase>& info) { return std::string (info.param.name); });

TEST_F (LookAndFeelTest, OffTextButtonIgnoresItsOwnColour)
{
    juce::TextButton button;
    button.setLookAndFeel (&lf);
    button.setSize (60, 24);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    EXPECT_TRUE (pixelIs (paintOnCanvas (button), 30, 16, CurrentTheme::panel.darker (0.28f), 2));

    // Switched on, it fills with its on colour (below the gloss).
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff2060c0));
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (pixelIs (paintOnCanvas (button), 30, 18, juce::Colour (0xff2060c0), 2));
    button.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, OnButtonGlossFadesDownToHalfHeight)
{
    juce::TextButton button;
    button.setSize (60, 40);
    button.setToggleState (true, juce::dontSendNotification);
    const juce::Colour passed (0xff204060);
    auto image = canvas (60, 40);
    {
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, passed, false, false);
    }
    // Near the top the white gloss (alpha 36) lies over the fill; from half-way down it is gone.
    EXPECT_TRUE (pixelIs (image, 30, 3, over (juce::Colours::white.withAlpha ((juce::uint8) 32), passed), 3));
    EXPECT_TRUE (pixelIs (image, 30, 25, passed, 2));
}

// Corners: square where connected on the left or right; top/bottom connections change nothing.
struct CornerCase
{
    const char* name;
    int flags;
    bool leftSquare, rightSquare;
};

class ButtonCorners : public ThemeGuard, public ::testing::WithParamInterface<CornerCase>
{
};

TEST_P (ButtonCorners, SquareOnlyOnConnectedSides)
{
    const auto& c = GetParam();
    OrvantLookAndFeel lf;
    juce::TextButton button;
    button.setSize (40, 20);
    button.setConnectedEdges (c.flags);
    auto image = canvas (40, 20);
    {
        juce::Graphics g (image);
        lf.drawButtonBackground (g, button, juce::Colours::black, false, false);
    }
    // The corner pixels lie outside a 4.5 px rounded corner and its stroke, but under a square one's stroke.
    const struct
    {
        int x, y;
        bool square;
    } corners[] = { { 0, 0, c.leftSquare }, { 0, 19, c.leftSquare }, { 39, 0, c.rightSquare }, { 39, 19, c.rightSquare } };
    for (const auto& k : corners)
    {
        SCOPED_TRACE (testing::Message() << "corner pixel " << k.x << "," << k.y);
        const auto px = image.getPixelAt (k.x, k.y);
        if (k.square)
            EXPECT_FALSE (pixelIs (image, k.x, k.y, canvasColour, 60)) << describe (px);
        else
            EXPECT_TRUE (pixelIs (image, k.x, k.y, canvasColour, 2));
    }
    // The middle is always filled.
    EXPECT_TRUE (pixelIs (image, 20, 10, CurrentTheme::panel.darker (0.28f), 2));
}

INSTANTIATE_TEST_SUITE_P (
    Edges, ButtonCorners,
    ::testing::Values (CornerCase { "None", 0, false, false },
                       CornerCase { "Left", juce::Button::ConnectedOnLeft, true, false },
                       CornerCase { "Right", juce::Button::ConnectedOnRight, false, true },
                       CornerCase { "Both", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight, true, true },
                       CornerCase { "TopAndBottomOnly", juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom,
                                    false, false }),
    [] (const ::testing::TestParamInfo<CornerCase>& info) { return std::string (info.param.name); });

namespace
{
// The framework's value box: the slider's only label child.
juce::Label* sliderTextBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

struct BarSlider
{
    explicit BarSlider (OrvantLookAndFeel& lf, double value)
    {
        // As the settings rows make them: the framework's defaults, then the bar style, with our
        // look-and-feel in force when the style (and so the text box) is set.
        slider.setLookAndFeel (&lf);
        slider.setSliderStyle (juce::Slider::LinearBar);
        slider.setRange (0.0, 1000.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setSize (200, 24);
    }
    ~BarSlider() { slider.setLookAndFeel (nullptr); }

    juce::Label* textBox() { return sliderTextBox (slider); }

    juce::Slider slider;
};
} // namespace

TEST_F (LookAndFeelTest, BarSliderDrawsItsValueBarOnlyBeyondOnePixel)
{
    useTheme (5);
    const auto trackFill = CurrentTheme::background.brighter (0.04f);
    const auto valueFill = over (CurrentTheme::accent.withAlpha ((juce::uint8) 217), trackFill);

    for (double value : { 0.0, 5.0 }) // 0 and 0.99 px of bar on a 198 px track
    {
        SCOPED_TRACE (value);
        BarSlider bar (lf, value);
        const auto image = paintOnCanvas (bar.slider);
        EXPECT_TRUE (pixelIs (image, 1, 12, CurrentTheme::line, 40)); // outline, not a value bar
        EXPECT_TRUE (pixelIs (image, 4, 12, trackFill, 2));
        EXPECT_TRUE (pixelIs (image, 40, 6, trackFill, 2));
    }

    BarSlider half (lf, 500.0);
    const auto image = paintOnCanvas (half.slider);
    EXPECT_TRUE (pixelIs (image, 20, 6, valueFill, 2));
    EXPECT_TRUE (pixelIs (image, 180, 6, trackFill, 2));
}

// A parameter's text of a value a hair below zero reads as zero: the drawn value has no sign.
TEST_F (LookAndFeelTest, BarSliderDrawsNoNegativeZero)
{
    auto sameAsText = [this] (const juce::String& shown)
    {
        BarSlider signedZero (lf, 0.0), plain (lf, 0.0);
        signedZero.slider.textFromValueFunction = [] (double) { return juce::String ("-0.00"); };
        plain.slider.textFromValueFunction = [shown] (double) { return shown; };
        const auto a = paintOnCanvas (signedZero.slider), b = paintOnCanvas (plain.slider);
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    EXPECT_TRUE (sameAsText ("0.00"));
    EXPECT_FALSE (sameAsText ("-0.01")) << "the comparison sees a sign";
}

TEST_F (LookAndFeelTest, BarSliderTextBoxIsInvisibleButStillEditable)
{
    BarSlider bar (lf, 250.0);
    auto* box = bar.textBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), bar.slider.getLocalBounds()); // the framework lays it over the whole bar
    EXPECT_TRUE (box->findColour (juce::Label::textColourId).isTransparent());
    EXPECT_TRUE (box->findColour (juce::Label::outlineColourId).isTransparent());
    EXPECT_TRUE (box->isEditable()); // JUCE 7 opens it on a click without a drag
    // The typing field reads in the theme's text colour on an opaque field, light themes included.
    EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), CurrentTheme::text);
    EXPECT_TRUE (box->findColour (juce::TextEditor::backgroundColourId).isOpaque());

    // The value appears once: the text pixels carry only the look-and-feel's text colour (checked by
    // the brightest pixel in the middle band matching text over the track, never the framework's white).
    const auto image = paintOnCanvas (bar.slider);
    int brightest = 0;
    for (int x = 60; x < 140; ++x)
        for (int y = 6; y < 18; ++y)
            brightest = juce::jmax (brightest, (int) (image.getPixelAt (x, y).getBrightness() * 255.0f));
    EXPECT_LE (brightest, (int) (CurrentTheme::text.getBrightness() * 255) + 3);
}

TEST_F (LookAndFeelTest, OtherSlidersKeepTheFrameworkTextBox)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    knob.setLookAndFeel (&lf);
    knob.setSliderStyle (juce::Slider::Rotary);
    auto* box = sliderTextBox (knob);
    ASSERT_NE (box, nullptr);
    EXPECT_FALSE (box->findColour (juce::Label::textColourId).isTransparent());
    knob.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, RotaryKnobArcAndPointer)
{
    // 64 x 64: centre (32, 32), radius 27. Value half-way through 216..504 degrees points straight up.
    const float start = juce::MathConstants<float>::pi * 1.2f;
    const float end = juce::MathConstants<float>::pi * 2.8f;
    juce::Slider knob;
    auto image = canvas (64, 64, CurrentTheme::background);
    {
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 64, 64, 0.5f, start, end, knob);
    }
    EXPECT_TRUE (pixelIs (image, 4, 32, CurrentTheme::accent)) << "value arc at nine o'clock";
    EXPECT_TRUE (pixelIs (image, 5, 32, CurrentTheme::accent)) << "value arc at nine o'clock";
    EXPECT_TRUE (pixelIs (image, 58, 32, CurrentTheme::track)) << "track at three o'clock";
    EXPECT_TRUE (pixelIs (image, 32, 58, CurrentTheme::background)) << "gap at six o'clock";
    EXPECT_TRUE (pixelIs (image, 31, 14, CurrentTheme::text)) << "pointer";
    EXPECT_TRUE (pixelIs (image, 32, 14, CurrentTheme::text)) << "pointer";
    EXPECT_TRUE (pixelIs (image, 31, 40, CurrentTheme::background)) << "nothing below the centre";
    EXPECT_TRUE (pixelIs (image, 32, 32, CurrentTheme::text, 40)) << "centre dot";
}

TEST_F (LookAndFeelTest, CallOutPanelIsOpaqueWithALighterOutline)
{
    useTheme (1);
    juce::Component content, parent;
    content.setSize (40, 40);
    parent.setSize (200, 200);
    juce::CallOutBox box (content, { 80, 80, 10, 10 }, &parent);

    juce::Path body;
    body.addRectangle (10.5f, 10.5f, 60.0f, 40.0f);
    const auto under = juce::Colour (0xff808080);
    auto image = canvas (80, 60, under);
    juce::Image cache;
    {
        juce::Graphics g (image);
        lf.drawCallOutBoxBackground (box, g, body, cache);
    }
    EXPECT_TRUE (pixelIs (image, 40, 30, CurrentTheme::panel, 2)) << "nothing of what lies under shows through";
    EXPECT_TRUE (pixelIs (image, 10, 30, CurrentTheme::line.brighter (0.18f), 2)) << "1.2 px outline";
    EXPECT_TRUE (pixelIs (image, 5, 5, under, 0)) << "no shadow";
    EXPECT_TRUE (cache.isNull());
}

TEST_F (LookAndFeelTest, ComboBoxFrameArrowAndFont)
{
    useTheme (2);
    juce::ComboBox combo;
    auto image = canvas (120, 24);
    {
        juce::Graphics g (image);
        lf.drawComboBox (g, 120, 24, true, 90, 0, 30, 24, combo);
    }
    EXPECT_TRUE (pixelIs (image, 40, 12, CurrentTheme::background.brighter (0.04f), 2));
    EXPECT_TRUE (pixelIs (image, 0, 12, CurrentTheme::line, 2));
    EXPECT_TRUE (pixelIs (image, 108, 10, CurrentTheme::accent, 2)) << "arrow";
    EXPECT_TRUE (pixelIs (image, 108, 17, CurrentTheme::background.brighter (0.04f), 2)) << "below the arrow tip";

    const auto font = lf.getComboBoxFont (combo);
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_FALSE (font.isBold());
}

TEST_F (LookAndFeelTest, BarSliderMadeWhileInstalledAsDefaultHidesItsTextBox)
{
    // The settings rows build their sliders inside a call-out, outside the editor's hierarchy: there the
    // look-and-feel reaches them only as the process-wide default, which the editor installs.
    struct AsDefault
    {
        explicit AsDefault (juce::LookAndFeel& l) { juce::LookAndFeel::setDefaultLookAndFeel (&l); }
        ~AsDefault() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    } asDefault (lf);
    {
        juce::Slider slider;
        slider.setSliderStyle (juce::Slider::LinearBar);
        auto* box = sliderTextBox (slider);
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->findColour (juce::Label::textColourId).isTransparent());
        EXPECT_TRUE (box->findColour (juce::Label::outlineColourId).isTransparent());
    }
}

// The tooltip's window is opaque: nothing of it may stay unpainted, not even the rounded box's corners.
TEST_F (LookAndFeelTest, TooltipPaintsItsCorners)
{
    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        lf.drawTooltip (g, "Reset", 120, 24);
    }
    const auto background = lf.findColour (juce::TooltipWindow::backgroundColourId).withAlpha ((juce::uint8) 255);
    for (auto [x, y] : { std::pair { 0, 0 }, std::pair { 119, 0 }, std::pair { 0, 23 }, std::pair { 119, 23 } })
    {
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;
        EXPECT_TRUE (editortest::pixelIs (image, x, y, background, 40)) << x << "," << y;
    }
}
