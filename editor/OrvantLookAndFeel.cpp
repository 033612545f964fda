#include "editor/OrvantLookAndFeel.h"

#include "editor/PopupWindowShape.h"
#include "editor/WindowRenderer.h"
#include "views/style/CurrentTheme.h"
#include "views/style/Legibility.h"
#include "views/style/ViewFonts.h"

namespace
{
using T = CurrentTheme;

// Fills then strokes with the same path: mitred joints, butt ends.
juce::PathStrokeType flatStroke (float thickness)
{
    return { thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt };
}

juce::Colour whiteAlpha (juce::uint8 alpha) { return juce::Colours::white.withAlpha (alpha); }

bool isBar (const juce::Slider& s)
{
    return s.getSliderStyle() == juce::Slider::LinearBar || s.getSliderStyle() == juce::Slider::LinearBarVertical;
}
} // namespace

void OrvantLookAndFeel::applyThemeColours()
{
    const auto transparent = juce::Colour (0x00000000);
    setColour (juce::ResizableWindow::backgroundColourId, T::background);
    setColour (juce::ComboBox::textColourId, T::text);
    setColour (juce::ComboBox::backgroundColourId, transparent);
    setColour (juce::ComboBox::arrowColourId, T::accent);
    setColour (juce::PopupMenu::backgroundColourId, T::panel);
    setColour (juce::PopupMenu::textColourId, T::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, T::accent);
    // Background-coloured text on the accent: kept where it reads, darkened where it would not (Light).
    const auto onAccent = readableOn (T::background, T::accent, readableContrastOnFill);
    setColour (juce::PopupMenu::highlightedTextColourId, onAccent);
    setColour (juce::Label::textColourId, T::text);
    setColour (juce::TextButton::textColourOffId, T::text);
    setColour (juce::TextButton::textColourOnId, onAccent);
    setColour (juce::TextButton::buttonColourId, T::panel);
    setColour (juce::TextButton::buttonOnColourId, T::accent);
    setColour (juce::TextEditor::textColourId, T::text);
    setColour (juce::TextEditor::backgroundColourId, transparent);
    setColour (juce::AlertWindow::backgroundColourId, T::panel);
    setColour (juce::AlertWindow::textColourId, T::text);
    setColour (juce::TooltipWindow::backgroundColourId, T::panel.brighter (0.05f));
    setColour (juce::TooltipWindow::textColourId, T::text);
    setColour (juce::TooltipWindow::outlineColourId, T::line);
}

juce::Path OrvantLookAndFeel::buttonOutline (float w, float h, bool connectedLeft, bool connectedRight)
{
    juce::Path p;
    p.addRoundedRectangle (0.7f, 0.7f, juce::jmax (w - 1.4f, 0.0f), juce::jmax (h - 1.4f, 0.0f), 4.5f, 4.5f,
                           ! connectedLeft, ! connectedRight, ! connectedLeft, ! connectedRight);
    return p;
}

void OrvantLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour& passed,
                                              bool highlighted, bool down)
{
    const auto w = (float) b.getWidth();
    const auto h = (float) b.getHeight();
    const auto outline = buttonOutline (w, h, b.isConnectedOnLeft(), b.isConnectedOnRight());
    const bool on = b.getToggleState();

    // An off button ignores its own colour: every off button of the program looks the same.
    auto base = on ? passed : T::panel.darker (0.28f);
    if (highlighted)
        base = base.brighter (on ? 0.06f : 0.12f);

    g.setColour (down ? base.brighter (0.05f) : base);
    g.fillPath (outline);

    if (on)
    {
        const float top = 0.7f;
        g.setGradientFill (juce::ColourGradient (whiteAlpha (36), top, top, whiteAlpha (0), top,
                                                 top + 0.5f * juce::jmax (h - 1.4f, 0.0f), false));
        g.fillPath (outline);
        g.setColour (passed.brighter (0.35f));
        g.strokePath (outline, flatStroke (1.3f));
    }
    else
    {
        g.setColour (T::track.brighter (0.1f));
        g.strokePath (outline, flatStroke (1.0f));
    }
}

void OrvantLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox&)
{
    const auto w = (float) width;
    const auto h = (float) height;
    g.setColour (T::background.brighter (0.04f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (T::line);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 4.0f, 1.0f);

    juce::Path arrow;
    arrow.addTriangle (w - 16.0f, h * 0.5f - 2.5f, w - 8.0f, h * 0.5f - 2.5f, w - 12.0f, h * 0.5f + 3.0f);
    g.setColour (T::accent);
    g.fillPath (arrow);
}

juce::Font OrvantLookAndFeel::getComboBoxFont (juce::ComboBox&) { return viewFont (13.0f); }

void OrvantLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // The header's preset box shows the current preset's name this way: the stock half alpha leaves it
    // unreadable, so it takes the box's full text colour.
    g.setColour (readableOn (T::text, T::background.brighter (0.04f)));
    const auto font = label.getLookAndFeel().getLabelFont (label);
    g.setFont (font);
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

float OrvantLookAndFeel::valueBarWidth (float sliderPos, float x, float width) noexcept
{
    const float f = sliderPos - x;
    return f < 0.0f ? 0.0f : juce::jmin (f, width);
}

void OrvantLookAndFeel::drawLinearSlider (juce::Graphics& g, int xi, int yi, int wi, int hi, float sliderPos,
                                          float, float, juce::Slider::SliderStyle, juce::Slider& s)
{
    const auto x = (float) xi, y = (float) yi, w = (float) wi, h = (float) hi;
    g.setColour (T::background.brighter (0.04f));
    g.fillRoundedRectangle (x, y, w, h, 4.0f);

    // A bar of a pixel or less would only smear the track's rounded edge.
    const float f = snappedBarWidth (valueBarWidth (sliderPos, x, w), x,
                                     g.getInternalContext().getPhysicalPixelScaleFactor());
    if (f > 1.0f)
    {
        g.setColour (T::accent.withAlpha ((juce::uint8) 217));
        g.fillRoundedRectangle (x, y, f, h, 4.0f);
    }

    g.setColour (T::line);
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), 4.0f, 1.0f);

    // One ink for the whole value, readable on the track; over the bar (no single ink reads on both a
    // dark track and a mid-bright bar) its glyphs stand in a halo of the track's colour. The text never
    // changes colour at the bar's end, however the end cuts a glyph.
    const auto text = withoutNegativeZero (s.getTextFromValue (s.getValue()));
    const juce::Rectangle<float> box (x, y, w, h);
    const auto inks = sliderTextInks();
    const auto font = viewFont (12.5f);
    juce::GlyphArrangement glyphs; // placed as Graphics::drawText places a line
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, w, true);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), x, y, w, h, juce::Justification::centred);
    if (f > 1.0f)
    {
        juce::Path outline;
        glyphs.createPath (outline);
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (box.withWidth (f).getSmallestIntegerContainer());
        g.setColour (inks.halo);
        g.strokePath (outline, juce::PathStrokeType (sliderHaloThickness, juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
    }
    g.setColour (inks.ink);
    glyphs.draw (g);
}

float OrvantLookAndFeel::snappedBarWidth (float width, float x, float scale) noexcept
{
    if (! (scale > 0.0f))
        return width;
    return std::round ((x + width) * scale) / scale - x;
}

OrvantLookAndFeel::SliderInks OrvantLookAndFeel::sliderTextInks() noexcept
{
    // The halo is the background: on a dark theme the darkest colour there is, the one that stands out
    // most on the bar.
    const auto track = T::background.brighter (0.04f);
    return { readableOn (T::text, track), T::background.withAlpha ((juce::uint8) 255) };
}

void OrvantLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float proportion,
                                          float startAngle, float endAngle, juce::Slider&)
{
    const float w = (float) juce::jmax (width - 8, 0);
    const float h = (float) juce::jmax (height - 8, 0);
    const float cx = (float) x + 4.0f + w * 0.5f;
    const float cy = (float) y + 4.0f + h * 0.5f;
    const float r = juce::jmin (w, h) * 0.5f - 1.0f;
    const float a = startAngle + proportion * (endAngle - startAngle);

    const juce::PathStrokeType arcStroke (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path trackArc;
    trackArc.addCentredArc (cx, cy, r, r, 0.0f, startAngle, endAngle, true);
    g.setColour (T::track);
    g.strokePath (trackArc, arcStroke);

    juce::Path valueArc;
    valueArc.addCentredArc (cx, cy, r, r, 0.0f, startAngle, a, true);
    g.setColour (T::accent);
    g.strokePath (valueArc, arcStroke);

    g.setColour (T::text);
    g.drawLine (cx, cy, cx + std::sin (a) * (r - 3.0f), cy - std::cos (a) * (r - 3.0f), 2.0f);
    g.fillEllipse (cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);
}

juce::Label* OrvantLookAndFeel::createSliderTextBox (juce::Slider& s)
{
    auto* box = LookAndFeel_V4::createSliderTextBox (s);
    if (isBar (s))
    {
        // Only the label's own drawing is hidden; the editor it opens on a click takes the
        // TextEditor colours, which stay visible.
        box->setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
        box->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        // The typing field would take the stock scheme's white text on a see-through field: unreadable
        // over the bar in a light theme, and the drawn value would show through it.
        box->setColour (juce::TextEditor::textColourId, T::text);
        box->setColour (juce::TextEditor::backgroundColourId, T::background.brighter (0.04f));
        box->setColour (juce::TextEditor::highlightColourId, T::accent.withAlpha ((juce::uint8) 90));
        box->setColour (juce::TextEditor::outlineColourId, T::line);
        box->setColour (juce::TextEditor::focusedOutlineColourId, T::accent);
    }
    return box;
}

std::unique_ptr<juce::LowLevelGraphicsContext> OrvantLookAndFeel::createGraphicsContext (const juce::Image& image, juce::Point<int> origin,
                                                                                     const juce::RectangleList<int>& initialClip)
{
    return std::make_unique<WindowRenderer> (image, origin, initialClip);
}

void OrvantLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (findColour (juce::TooltipWindow::backgroundColourId).withAlpha ((juce::uint8) 255));
    LookAndFeel_V4::drawTooltip (g, text, width, height);
}

void OrvantLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                  juce::Image&)
{
    // A window of its own on a display that does not compose translucent windows: everything outside
    // the outline would show black, so the window is cut to the outline, and the pixels along its edge
    // blend with the panel rather than with the transparent black under them.
    if (box.isOnDesktop() && ! popUpsCanBeTranslucent())
    {
        shapeWindowToPath (box, path);
        g.fillAll (T::panel.withAlpha ((juce::uint8) 255));
    }

    // Opaque: the settings and the guide lie over busy views, whose bars and numbers would show
    // through the text.
    g.setColour (T::panel.withAlpha ((juce::uint8) 255));
    g.fillPath (path);
    g.setColour (T::line.brighter (0.18f));
    g.strokePath (path, flatStroke (1.2f));
}
