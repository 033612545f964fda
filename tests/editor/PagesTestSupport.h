#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "editor/OrvantAudioProcessorEditor.h"
#include "editor/settings/SettingsPanel.h"
#include "settings/SettingsBindingCheck.h"
#include "engine/PresetManagerTestFixture.h"
#include "support/ProcessorFixture.h"

namespace juce
{
// The framework's own single-step dispatcher (Linux message loop); modal loops are off in this build.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Delivers posted messages (async clicks, modal callbacks, call-out dismissals) for a while.
inline void pumpMessages (int milliseconds = 60)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// Pop-up windows (call-outs, menus, dialogs) need an X server; their tests run under xvfb-run and
// are skipped elsewhere.
#define SKIP_WITHOUT_DISPLAY()                                                      \
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())        \
    GTEST_SKIP() << "needs an X display (ctest runs these under xvfb-run)"

// Gives a window on the desktop the keyboard focus, so the process counts as the foreground one: pop-up
// menus and call-outs close themselves while another application is in front.
inline void makeActiveWindow (juce::Component& window)
{
    window.toFront (true);
    pumpMessages (60);
    EXPECT_TRUE (juce::Process::isForegroundProcess());
}

// Puts the editor on the desktop at (100, y) and makes it the active window, as a host's would be.
inline void showOnDesktop (juce::Component& editor, int y)
{
    editor.setVisible (true);
    editor.addToDesktop (0);
    editor.setTopLeftPosition (100, y);
    makeActiveWindow (editor);
}

// A fresh temporary folder standing for both preset locations of every store made while in scope, so
// no test ever reads or writes the user's own presets or a folder beside the build.
struct ScopedPresetFolder
{
    ScopedPresetFolder()
    {
        PresetManager::locationOverride() = PresetManager::Locations { temp.root.getChildFile ("app/bin/orvanta"),
                                                                       temp.root.getChildFile ("config") };
    }
    ~ScopedPresetFolder() { PresetManager::locationOverride().reset(); }

    // Two levels above the module, as the store chooses it.
    juce::File presetFolder() const { return temp.root.getChildFile ("app/Resources/Presets"); }

    TempFolder temp;
};

// An editor on a processor made under a chosen wrapper type, with an idle capture thread and a
// temporary preset folder.
class EditorTest : public ::testing::Test
{
protected:
    explicit EditorTest (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3)
        : wrapper (type)
    {
        processor = std::make_unique<OrvantAudioProcessor>();
    }

    ~EditorTest() override
    {
        editor.reset();
        pumpMessages (20); // pending dismissals and deletions, before the processor goes
        processor.reset();
    }

    OrvantAudioProcessorEditor& openEditor()
    {
        editor = std::make_unique<OrvantAudioProcessorEditor> (*processor);
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    ScopedCaptureFactory idleCapture;
    ScopedWrapperType wrapper;
    ScopedPresetFolder presetFolder;
    std::unique_ptr<OrvantAudioProcessor> processor;
    std::unique_ptr<OrvantAudioProcessorEditor> editor;
};

inline juce::Button* findButtonRow (SettingsPanel& page, const juce::String& label)
{
    for (auto* row : page.getRows())
        if (row->label != nullptr && row->label->getText() == label)
            return dynamic_cast<juce::Button*> (row->control.get());
    return nullptr;
}

inline juce::ComboBox* findChoiceRow (SettingsPanel& page, const juce::String& label)
{
    for (auto* row : page.getRows())
        if (row->label != nullptr && row->label->getText() == label)
            return dynamic_cast<juce::ComboBox*> (row->control.get());
    return nullptr;
}
