#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The program's look for every framework widget and window: theme colours and a flat, rounded style.
// Two colour routes: applyThemeColours copies the live colours into the framework's colour table (read
// by stock widgets, menus, tooltips, dialogs), while the drawing overrides read CurrentTheme each time
// they paint and so follow every step of a theme cross-fade at once. Message thread only.
class OrvantLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Copies CurrentTheme into twenty of the framework's colour ids.
    void applyThemeColours();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    // The nothing-selected text (the preset name) at full text colour.
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // JUCE 7 lays a bar slider's text box over the whole bar, so its value would be drawn twice (by
    // drawLinearSlider and by the box, in other colours and another font). For bar styles the box keeps
    // its editing (a click opens it for typing) but draws neither text nor outline.
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Every window of the program paints through WindowRenderer: the framework's picture, drawn sooner.
    std::unique_ptr<juce::LowLevelGraphicsContext> createGraphicsContext (const juce::Image&, juce::Point<int> origin,
                                                                          const juce::RectangleList<int>& initialClip) override;

    // The framework's tooltip window is opaque but draws a rounded box: its corners were left unpainted
    // (black). They are filled in the tooltip's own colour first.
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                   juce::Image& cachedImage) override;

    // Pure geometry, shared with tests.
    // A text button's outline: corners square on the sides the button is connected on (left/right only).
    static juce::Path buttonOutline (float width, float height, bool connectedLeft, bool connectedRight);
    // Width of a bar slider's value bar: the thumb position relative to the bar, clamped to 0..width.
    static float valueBarWidth (float sliderPos, float x, float width) noexcept;
    // A bar slider's value colours in the live theme: one ink for the whole text (made readable on the
    // bare track), and a halo round its glyphs where they lie over the value bar, in the background's
    // colour, so the ink reads against the halo whatever the bar's colour and wherever the bar ends.
    struct SliderInks
    {
        juce::Colour ink, halo;
    };
    static SliderInks sliderTextInks() noexcept;
    static constexpr float sliderHaloThickness = 2.4f;
    // The bar's end on the device's pixel grid, so no column is half bar and half track.
    static float snappedBarWidth (float width, float x, float devicePixelsPerUnit) noexcept;
};
