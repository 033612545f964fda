#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

// Where and how large the standalone window opens so that it, and the largest pop-up, fit the display.
//
// The display's scale (2 on a GNOME desktop set to 200 %) makes every logical pixel that many device
// pixels, and the user area correspondingly fewer logical pixels: at 2 a 1920 x 1080 screen is 960 x 540,
// smaller than the window's minimum. The whole program is then drawn smaller still (the framework's
// global scale, below 1), by the least amount that makes room for the minimum window and the largest
// pop-up; nothing of the layout changes, it is only drawn smaller. Where it can, the program keeps a
// whole number of device pixels per logical pixel (at display scale 2 it draws at 1: exactly as on a
// 1x display), so its cached layers and one-pixel lines stay on the device's pixel grid.
struct ScreenFit
{
    double scale = 1.0;            // the program's global scale: 1, or less where the minimum does not fit
    juce::Point<int> editorSize;   // logical pixels at that scale
    juce::Rectangle<int> window;   // the whole window (frame included), logical pixels at that scale
};

struct ScreenFitRequest
{
    juce::Rectangle<int> userArea;  // the display without task bars, logical pixels at global scale 1
    double displayScale = 1.0;      // device pixels per logical pixel at global scale 1
    juce::Point<int> frame;         // the window less the editor (borders, title bar)
    juce::Point<int> minimumEditor; // the smallest editor size
    juce::Point<int> largestPopUp;  // the largest pop-up the editor opens, on the same display
    juce::Point<int> wantedEditor;  // the size the editor asks for (its saved size)
    // Where the window was last time, as it saved it (logical pixels at the scale it had then, which the
    // same display gives again); centred if none.
    std::optional<juce::Point<int>> wantedTopLeft;
};

// A user area with no size (no display known) leaves everything as asked.
ScreenFit fitToScreen (const ScreenFitRequest& request) noexcept;
