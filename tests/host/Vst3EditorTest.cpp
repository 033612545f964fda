#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>

// Opens the plug-in's editor through the framework's VST3 hosting in a real X window (Xvfb under
// CTest), as a host would: sizes, the MINI/FULL switch by a real click, closing and releasing.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
juce::File bundle()
{
    return juce::File (ORVANTA_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

// Runs the host's message loop (which also serves the plug-in's X events and messages) for a while.
void pumpFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (5);
    }
}

// Pumps until the host-side editor has the wanted size, or the time is up.
bool waitForSize (juce::Component& c, int w, int h, int milliseconds = 3000)
{
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        if (c.getWidth() == w && c.getHeight() == h)
            return true;
        pumpFor (50);
    }
    return c.getWidth() == w && c.getHeight() == h;
}

// Two copies of the framework share one process here, and each puts back the X error handler it found
// when it shuts down, which can leave Xlib's default one (it exits the process) in place. Without a
// window manager some atoms the framework asks for do not exist; it ignores such errors, and so do we.
void ignoreXErrors()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

// A real pointer click at a screen position (XTest through xdotool).
bool clickAt (juce::Point<int> screen)
{
    juce::ChildProcess xdotool;
    if (! xdotool.start (juce::StringArray { "xdotool", "mousemove", juce::String (screen.x), juce::String (screen.y),
                                             "click", "1" }))
        return false;
    xdotool.waitForProcessToFinish (5000);
    return xdotool.getExitCode() == 0;
}

void processSomeBlocks (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, 0.3f * std::sin (0.05f * (float) (block * 512 + i)));
        buffer.copyFrom (1, 0, buffer, 0, 0, 512);
        plugin.processBlock (buffer, midi);
    }
}
} // namespace

TEST (Vst3Editor, OpensResizesSwitchesModesClosesAndReleases)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display: CTest runs this test under xvfb-run as Vst3Editor.UnderXvfb";

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());
    ASSERT_FALSE (found.isEmpty());
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    ASSERT_NE (plugin, nullptr) << error;
    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    ASSERT_TRUE (plugin->hasEditor());

    ignoreXErrors();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        juce::DocumentWindow window ("Host", juce::Colours::black, 0, true);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarHeight (0);
        window.setContentNonOwned (editor.get(), true);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
        pumpFor (300);
        EXPECT_TRUE (waitForSize (*editor, 1200, 660)) << editor->getWidth() << "x" << editor->getHeight();
        processSomeBlocks (*plugin);

        // Within the limits the plug-in follows; beyond them it holds the host to its limits.
        editor->setSize (1500, 900);
        EXPECT_TRUE (waitForSize (*editor, 1500, 900)) << editor->getWidth() << "x" << editor->getHeight();
        editor->setSize (800, 300);
        EXPECT_TRUE (waitForSize (*editor, 1200, 620)) << editor->getWidth() << "x" << editor->getHeight();
        editor->setSize (5000, 3000);
        EXPECT_TRUE (waitForSize (*editor, 3200, 2000)) << editor->getWidth() << "x" << editor->getHeight();
        editor->setSize (1500, 900);
        ASSERT_TRUE (waitForSize (*editor, 1500, 900));
        processSomeBlocks (*plugin);

        // MINI sits in the header at (1500 - 192 + 2, 25) .. +52 x 26 at this width: click its middle.
        const auto origin = editor->getScreenPosition();
        ASSERT_TRUE (clickAt (origin + juce::Point<int> (1500 - 192 + 28, 38))) << "xdotool failed";
        EXPECT_TRUE (waitForSize (*editor, 1500, 160)) << editor->getWidth() << "x" << editor->getHeight();
        processSomeBlocks (*plugin);

        // FULL sits in the strip's right column: (w - 47, 35), 42 x 20.
        ASSERT_TRUE (clickAt (editor->getScreenPosition() + juce::Point<int> (1500 - 47 + 21, 45)));
        EXPECT_TRUE (waitForSize (*editor, 1500, 900)) << editor->getWidth() << "x" << editor->getHeight();

        window.clearContentComponent();
    }
    editor.reset();
    pumpFor (200);
    plugin->releaseResources();
    plugin.reset();
    pumpFor (100);
}
