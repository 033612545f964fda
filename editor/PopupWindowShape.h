#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

// Pop-up windows (call-outs) whose outline is not a rectangle: an arrow, rounded corners, a margin. A
// display with a compositing manager blends their transparent parts with what lies under them; on one
// without (a plain window manager such as openbox or i3) those parts show black. There the window is
// cut to the outline instead, so nothing of it lies outside what is drawn.

// True when the display composes translucent windows.
bool popUpsCanBeTranslucent();

// The pixels whose centres lie inside path, as one rectangle per run of a row, in device pixels
// (component coordinates times scale), within width x height device pixels.
std::vector<juce::Rectangle<int>> pathPixelRuns (const juce::Path& path, float scale, int width, int height);

// Cuts the desktop window of c to path (in c's coordinates); does nothing for a component that is not
// on the desktop, or when the window is already cut to the same path at the same scale.
void shapeWindowToPath (juce::Component& c, const juce::Path& path);
