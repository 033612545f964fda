#include "ViewRegistry.h"
#include "editor/OrvantAudioProcessorEditor.h"

namespace
{
// The whole window. Each update is one frame tick on a clock that advances 16 ms a call, so every
// call passes the tick's gate. The compact strip: --set uiCompact=1 (with --size 1920x160).
struct EditorTarget : RenderTarget
{
    explicit EditorTarget (OrvantAudioProcessor& p) : editor (p)
    {
        editor.tickClock = [this] { return nowMs += 16.0; };
        if (editor.compact)
            editor.applyWindowMode(); // the posted switch: no message loop runs here
    }

    juce::Component& component() override { return editor; }
    void update() override { editor.frameTick(); }

    double nowMs = 0.0;
    OrvantAudioProcessorEditor editor;
};

ViewRegistration editorView ("editor", 1200, 660, [] (OrvantAudioProcessor& p)
                             { return std::make_unique<EditorTarget> (p); });
} // namespace
