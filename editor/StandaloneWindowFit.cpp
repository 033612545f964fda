/*
 * Gathers what fitToScreen needs from the window, its editor and the display the window is on,
 * applies the global scale it returns, then sizes the editor and places the window unless the
 * editor is compact. Both the user area and the display scale are brought back to global scale 1
 * by undoing the current global scale, so a repeated call measures the same display the same way.
 */
#include "editor/StandaloneWindowFit.h"

#include "editor/OrvantAudioProcessorEditor.h"
#include "editor/ScreenFit.h"

void fitStandaloneWindowToScreen (juce::DocumentWindow& window, juce::AudioProcessorEditor* e, bool hasSavedPosition,
                                  int savedX, int savedY)
{
    auto* editor = dynamic_cast<OrvantAudioProcessorEditor*> (e);
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (window.getScreenBounds());
    if (display == nullptr)
        display = displays.getPrimaryDisplay();
    if (editor == nullptr || display == nullptr)
        return;

    // In the display's logical pixels at the current global scale (1 when the program starts).
    const double current = juce::Desktop::getInstance().getGlobalScaleFactor();
    ScreenFitRequest request;
    // Example: under a current global scale of 0.5, a 1920 x 1080 user area reads 960 x 540 here
    // and a display scale of 1 reads 2, which are the values at global scale 1.
    request.userArea = (display->userArea.toDouble() * current).toNearestInt();
    request.displayScale = display->scale / current;
    request.frame = { window.getWidth() - editor->getWidth(), window.getHeight() - editor->getHeight() };
    request.minimumEditor = { OrvantAudioProcessorEditor::minFullWidth, OrvantAudioProcessorEditor::minFullHeight };
    request.largestPopUp = editor->settingsCallOutSize();
    request.wantedEditor = { editor->getWidth(), editor->getHeight() };
    if (hasSavedPosition)
        request.wantedTopLeft = juce::Point<int> (savedX, savedY);
    const auto fit = fitToScreen (request);

    if (fit.scale != current)
        juce::Desktop::getInstance().setGlobalScaleFactor ((float) fit.scale);
    // The strip sizes and places itself against the user area when its mode applies.
    if (editor->compact)
        return;
    editor->setSize (fit.editorSize.x, fit.editorSize.y);
    window.setBounds (fit.window);
}
