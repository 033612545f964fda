#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "views/style/CurrentTheme.h"

// Offscreen canvases and pixel checks for the editor's widgets and look-and-feel.
namespace editortest
{
// An opaque canvas in a colour no theme uses, so untouched pixels are unmistakable.
inline const juce::Colour canvasColour { 0xffff00ff };

inline juce::Image canvas (int w, int h, juce::Colour fill = canvasColour)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (fill);
    return image;
}

inline juce::Image paintOnCanvas (juce::Component& c, juce::Colour fill = canvasColour)
{
    auto image = canvas (c.getWidth(), c.getHeight(), fill);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

inline std::string describe (juce::Colour c) { return c.toDisplayString (true).toStdString(); }

// The pixel at (x, y) is `expected` (opaque result) within `slack` per channel.
inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                           int slack = 3)
{
    const auto got = image.getPixelAt (x, y);
    if (std::abs (got.getRed() - expected.getRed()) <= slack && std::abs (got.getGreen() - expected.getGreen()) <= slack
        && std::abs (got.getBlue() - expected.getBlue()) <= slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (got) << ", expected "
                                         << describe (expected);
}

// A translucent colour composited over an opaque one.
inline juce::Colour over (juce::Colour top, juce::Colour under) { return under.overlaidWith (top); }

// Restores the process-wide live colours after every test.
struct ThemeGuard : ::testing::Test
{
    void TearDown() override { CurrentTheme::reset(); }
    static void useTheme (int index) { CurrentTheme::apply (getThemePalette (index)); }
};
} // namespace editortest
