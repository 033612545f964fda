#include "editor/OrvantLookAndFeel.h"

#include "views/style/CurrentTheme.h"
#include "views/style/ViewFonts.h"

void OrvantLookAndFeel::applyThemeColours() {}

void OrvantLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour& c, bool h, bool d)
{
    LookAndFeel_V4::drawButtonBackground (g, b, c, h, d);
}

void OrvantLookAndFeel::drawComboBox (juce::Graphics& g, int w, int h, bool down, int bx, int by, int bw, int bh,
                                      juce::ComboBox& box)
{
    LookAndFeel_V4::drawComboBox (g, w, h, down, bx, by, bw, bh, box);
}

juce::Font OrvantLookAndFeel::getComboBoxFont (juce::ComboBox&) { return viewFont (13.0f); }

void OrvantLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float minPos,
                                          float maxPos, juce::Slider::SliderStyle style, juce::Slider& s)
{
    LookAndFeel_V4::drawLinearSlider (g, x, y, w, h, pos, minPos, maxPos, style, s);
}

void OrvantLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float pos, float a0,
                                          float a1, juce::Slider& s)
{
    LookAndFeel_V4::drawRotarySlider (g, x, y, w, h, pos, a0, a1, s);
}

void OrvantLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                                  juce::Image& cache)
{
    LookAndFeel_V4::drawCallOutBoxBackground (box, g, path, cache);
}
