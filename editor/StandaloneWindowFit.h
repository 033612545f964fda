#pragma once

// Included by the standalone program's application, where the framework's plug-in client headers
// define a macro for the framework's component class name: this header names no framework class but
// the two it declares.
namespace juce
{
class DocumentWindow;
class AudioProcessorEditor;
}

// The framework's standalone window opens at the editor's size, centred or where it was, whatever the
// display: at a display scale of 2 the minimum window is larger than a 1920 x 1080 screen. Called before
// it shows: where the minimum window or the settings call-out would not fit, the whole program is drawn
// smaller (the framework's global scale), and the window is sized and placed inside the display's user
// area. With a saved position (the window's own last x and y) it stands there, moved inside the user area
// where it would not fit; else it is centred.
void fitStandaloneWindowToScreen (juce::DocumentWindow& window, juce::AudioProcessorEditor* editor, bool hasSavedPosition,
                                  int savedX, int savedY);
