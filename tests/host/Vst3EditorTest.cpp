#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <functional>
#include <list>
#include <map>
#include <optional>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow", "-Wunused-parameter", "-Wsign-conversion",
                                     "-Wconversion", "-Wdeprecated-copy-dtor")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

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

// Pumps until the condition holds, or the time is up.
bool waitUntil (const std::function<bool()>& condition, int milliseconds = 3000)
{
    for (int waited = 0; waited < milliseconds; waited += 50)
    {
        if (condition())
            return true;
        pumpFor (50);
    }
    return condition();
}

// Pumps until the host-side editor has the wanted size, or the time is up.
bool waitForSize (juce::Component& c, int w, int h, int milliseconds = 3000)
{
    return waitUntil ([&] { return c.getWidth() == w && c.getHeight() == h; }, milliseconds);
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
// The bundle loaded through the framework's VST3 hosting and prepared to play; null on failure.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*found[0], 48000.0, 512, error);
    if (plugin != nullptr)
    {
        plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
        plugin->prepareToPlay (48000.0, 512);
    }
    return plugin;
}

using namespace Steinberg;

// A host window that treats a VST3 view as Ardour 7.3 does (traced there in a debugger, with the
// window manager it runs under): the window is never smaller than the last size the view asked for
// while not resizable (at first, the size it opened at), and takes such a size as its minimum only
// once its own event loop has run. A resizable view's request resizes the window, but the window
// manager holds it to the minimum in force. Every request is answered at once with onSize (the size
// asked for) and, when the window has its size, with onSize again (the size it got). It never asks
// checkSizeConstraint. It also serves the plug-in's run loop from this process's message loop.
class MinimumKeepingHost final : public IPlugFrame, public Linux::IRunLoop, private juce::AsyncUpdater
{
public:
    explicit MinimumKeepingHost (IPlugView& v) : view (v)
    {
        window.setOpaque (true);
        window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        window.setTopLeftPosition (0, 0);
        window.setVisible (true);
        view.setFrame (this);
        minimum = size = viewSize();
        window.setSize (size.x, size.y);
        attached = view.attached (window.getPeer()->getNativeHandle(), kPlatformTypeX11EmbedWindowID) == kResultTrue;
    }

    ~MinimumKeepingHost() override
    {
        cancelPendingUpdate();
        if (attached)
            view.removed();
        view.setFrame (nullptr);
        for (auto& entry : fdHandlers)
            juce::LinuxEventLoop::unregisterFdCallback (entry.first);
    }

    bool isAttached() const { return attached; }
    juce::Point<int> windowSize() const { return size; }
    juce::Point<int> screenPosition() const { return window.getScreenPosition(); }

    juce::Point<int> viewSize() const
    {
        ViewRect r;
        view.getSize (&r);
        return { r.getWidth(), r.getHeight() };
    }

    // The user drags the window's corner.
    void userResize (int w, int h)
    {
        size = { juce::jmax (w, minimum.x), juce::jmax (h, minimum.y) };
        allocate();
    }

    tresult PLUGIN_API resizeView (IPlugView* v, ViewRect* r) override
    {
        if (v != &view || r == nullptr)
            return kInvalidArgument;
        const juce::Point<int> asked { r->getWidth(), r->getHeight() };
        if (view.canResize() == kResultTrue)
            size = { juce::jmax (asked.x, minimum.x), juce::jmax (asked.y, minimum.y) };
        else
            pendingMinimum = asked;
        view.onSize (r);
        triggerAsyncUpdate();
        return kResultTrue;
    }

    tresult PLUGIN_API registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return kInvalidArgument;
        auto& handlers = fdHandlers[fd];
        if (handlers.empty())
            juce::LinuxEventLoop::registerFdCallback (fd, [this] (int d)
                                                      {
                                                          for (auto* h : fdHandlers[d])
                                                              h->onFDIsSet (d);
                                                      });
        handlers.push_back (handler);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler* handler) override
    {
        for (auto it = fdHandlers.begin(); it != fdHandlers.end();)
        {
            auto& handlers = it->second;
            handlers.erase (std::remove (handlers.begin(), handlers.end(), handler), handlers.end());
            if (handlers.empty())
            {
                juce::LinuxEventLoop::unregisterFdCallback (it->first);
                it = fdHandlers.erase (it);
            }
            else
            {
                ++it;
            }
        }
        return kResultTrue;
    }

    tresult PLUGIN_API registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds) override
    {
        if (handler == nullptr || milliseconds <= 0)
            return kInvalidArgument;
        timers.emplace_back (handler, (int) milliseconds);
        return kResultTrue;
    }

    tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler* handler) override
    {
        timers.remove_if ([handler] (const TimerCaller& t) { return t.handler == handler; });
        return kResultTrue;
    }

    tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            *obj = static_cast<IPlugFrame*> (this);
        else if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
            *obj = static_cast<Linux::IRunLoop*> (this);
        else
            return (*obj = nullptr, kNoInterface);
        return kResultOk;
    }
    uint32 PLUGIN_API addRef() override { return 1000; }
    uint32 PLUGIN_API release() override { return 1000; }

private:
    struct TimerCaller final : private juce::Timer
    {
        TimerCaller (Linux::ITimerHandler* h, int interval) : handler (h) { startTimer (interval); }
        ~TimerCaller() override { stopTimer(); }
        void timerCallback() override { handler->onTimer(); }
        Linux::ITimerHandler* handler;
    };

    // The host's own event loop has run: a new minimum applies, and the window has its size.
    void handleAsyncUpdate() override
    {
        if (pendingMinimum.has_value())
        {
            minimum = *pendingMinimum;
            pendingMinimum.reset();
            size = { juce::jmax (size.x, minimum.x), juce::jmax (size.y, minimum.y) };
        }
        allocate();
    }

    void allocate()
    {
        window.setSize (size.x, size.y);
        ViewRect r (0, 0, size.x, size.y);
        view.onSize (&r);
    }

    IPlugView& view;
    juce::Component window;
    juce::Point<int> size, minimum;
    std::optional<juce::Point<int>> pendingMinimum;
    bool attached = false;
    std::map<int, std::vector<Linux::IEventHandler*>> fdHandlers;
    std::list<TimerCaller> timers;
};

// The plug-in's own edit controller, made from its factory and connected to the component the
// framework's host made, as a host does; with it the test host creates the editor view itself.
struct OwnController
{
    explicit OwnController (juce::AudioPluginInstance& plugin)
    {
        struct Finder final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& c) override { component = c.getIComponentPtr(); }
            Vst::IComponent* component = nullptr;
        } finder;
        plugin.getExtensions (finder);
        if (finder.component == nullptr)
            return;

        auto* module = dlopen (ORVANTA_VST3_BINARY, RTLD_LAZY | RTLD_NOLOAD);
        auto* getFactory = module != nullptr ? (IPluginFactory * (*) ()) dlsym (module, "GetPluginFactory") : nullptr;
        if (getFactory == nullptr)
            return;
        factory = getFactory();

        TUID cid;
        if (finder.component->getControllerClassId (cid) != kResultOk
            || factory->createInstance (cid, Vst::IEditController::iid, (void**) &controller) != kResultOk)
            return;
        controller->initialize (nullptr);
        finder.component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
        controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
        if (componentPoint != nullptr && controllerPoint != nullptr)
            controllerPoint->connect (componentPoint);
    }

    ~OwnController()
    {
        if (controllerPoint != nullptr)
        {
            controllerPoint->disconnect (componentPoint);
            controllerPoint->release();
        }
        if (componentPoint != nullptr)
            componentPoint->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (factory != nullptr)
            factory->release();
    }

    IPluginFactory* factory = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};
} // namespace

TEST (Vst3Editor, OpensResizesSwitchesModesClosesAndReleases)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display: CTest runs this test under xvfb-run as Vst3Editor.UnderXvfb";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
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

// MINI and FULL in a host that keeps its window at least as large as its minimum (Ardour): the strip
// is the strip's height at the window's width, and FULL brings back the size before it.
TEST (Vst3Editor, MiniAndFullInAHostThatKeepsItsWindowMinimum)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display: CTest runs this test under xvfb-run as Vst3Editor.UnderXvfb";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ignoreXErrors();
    {
        OwnController own (*plugin);
        ASSERT_NE (own.controller, nullptr);
        auto* view = own.controller->createView (Vst::ViewType::kEditor);
        ASSERT_NE (view, nullptr);
        {
            MinimumKeepingHost host (*view);
            ASSERT_TRUE (host.isAttached());
            pumpFor (300);
            const auto is = [&] (int w, int h)
            {
                return host.windowSize() == juce::Point<int> (w, h) && host.viewSize() == juce::Point<int> (w, h);
            };
            const auto sizes = [&]
            {
                return host.windowSize().toString() + " window, " + host.viewSize().toString() + " view";
            };
            EXPECT_TRUE (waitUntil ([&] { return is (1200, 660); })) << sizes();

            host.userResize (1500, 900);
            ASSERT_TRUE (waitUntil ([&] { return is (1500, 900); })) << sizes();
            processSomeBlocks (*plugin);

            ASSERT_TRUE (clickAt (host.screenPosition() + juce::Point<int> (1500 - 192 + 28, 38))) << "xdotool failed";
            EXPECT_TRUE (waitUntil ([&] { return is (1500, 160); })) << sizes();
            pumpFor (300);
            EXPECT_TRUE (is (1500, 160)) << "after settling: " << sizes();

            ASSERT_TRUE (clickAt (host.screenPosition() + juce::Point<int> (1500 - 47 + 21, 45)));
            EXPECT_TRUE (waitUntil ([&] { return is (1500, 900); })) << sizes();
            pumpFor (300);
            EXPECT_TRUE (is (1500, 900)) << "after settling: " << sizes();

            ViewRect r (0, 0, 1500, 900);
            EXPECT_EQ (view->checkSizeConstraint (&r), kResultTrue);
            EXPECT_EQ (juce::Point<int> (r.getWidth(), r.getHeight()), juce::Point<int> (1500, 900))
                << "the view's own limits hold the size it ended with";
        }
        view->release();
    }
    pumpFor (200);
    plugin->releaseResources();
    plugin.reset();
    pumpFor (100);
}
