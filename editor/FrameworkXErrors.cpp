// The framework's X types (its connection) are only declared with its X headers switched on, and this
// must come before anything else includes the module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/FrameworkXErrors.h"

#include <X11/Xlibint.h>

namespace
{
// Xlib's per-connection hook: False means the error is not reported at all.
Bool dropError (Display*, XErrorEvent*, xError*) { return False; }

constexpr int windowRaceErrors[] = { BadWindow, BadDrawable, BadMatch };
} // namespace

void* frameworkXConnection()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

void dropFrameworkWindowRaceErrors()
{
    auto* display = static_cast<Display*> (frameworkXConnection());
    if (display == nullptr)
        return;

    // Setting the same hook again changes nothing.
    for (const int code : windowRaceErrors)
        XESetWireToError (display, code, dropError);
}
