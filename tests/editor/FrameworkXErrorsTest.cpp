#include <functional>

#include "editor/FrameworkXErrors.h"
#include "editor/PagesTestSupport.h"

// Last: Xlib's macros (None, Bool, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
int errorsSeen = 0;
int lastErrorCode = 0;

int countError (Display*, XErrorEvent* e)
{
    ++errorsSeen;
    lastErrorCode = e->error_code;
    return 0;
}

// The process-wide handler counts errors where a host's (GTK's) would end the process.
struct CountingHandler
{
    CountingHandler() { previous = XSetErrorHandler (countError); }
    ~CountingHandler() { XSetErrorHandler (previous); }
    XErrorHandler previous;
};

struct Windows
{
    Window gone = 0;     // existed once, destroyed by its own client
    Window unmapped = 0; // exists, never shown: it cannot take the focus
};

struct RaceCase
{
    const char* name;
    std::function<void (Display*, const Windows&)> request;
    int code;
    bool reachesHandler;
};

void PrintTo (const RaceCase& c, std::ostream* os) { *os << c.name; }

const RaceCase raceCases[] = {
    { "QueryTreeOfAGoneWindow",
      [] (Display* d, const Windows& w)
      {
          Window root = 0, parent = 0, *children = nullptr;
          unsigned int count = 0;
          if (XQueryTree (d, w.gone, &root, &parent, &children, &count) != 0 && children != nullptr)
              XFree (children);
      },
      BadWindow, false },
    { "MapAGoneWindow", [] (Display* d, const Windows& w) { XMapWindow (d, w.gone); }, BadWindow, false },
    { "GeometryOfAGoneDrawable",
      [] (Display* d, const Windows& w)
      {
          Window root = 0;
          int x = 0, y = 0;
          unsigned int width = 0, height = 0, border = 0, depth = 0;
          XGetGeometry (d, w.gone, &root, &x, &y, &width, &height, &border, &depth);
      },
      BadDrawable, false },
    { "FocusToAnUnmappedWindow",
      [] (Display* d, const Windows& w) { XSetInputFocus (d, w.unmapped, RevertToParent, CurrentTime); }, BadMatch, false },
    // Not a window going away: still the host's business.
    { "FreeAPixmapThatIsNot", [] (Display* d, const Windows& w) { XFreePixmap (d, w.gone); }, BadPixmap, true },
};

class FrameworkXErrorsOnScreen : public ::testing::TestWithParam<RaceCase>
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DISPLAY();
        // A window on the desktop makes the framework open its connection, as the editor's does.
        window.setBounds (0, 0, 20, 20);
        window.addToDesktop (0);
        framework = static_cast<Display*> (frameworkXConnection());
        ASSERT_NE (framework, nullptr);

        other = XOpenDisplay (nullptr);
        ASSERT_NE (other, nullptr);
        const auto root = DefaultRootWindow (other);
        windows.gone = XCreateSimpleWindow (other, root, 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow (other, windows.gone);
        windows.unmapped = XCreateSimpleWindow (other, root, 0, 0, 10, 10, 0, 0, 0);
        XSync (other, False);

        dropFrameworkWindowRaceErrors();
        dropFrameworkWindowRaceErrors(); // twice changes nothing
    }

    void TearDown() override
    {
        if (other != nullptr)
        {
            XDestroyWindow (other, windows.unmapped);
            XCloseDisplay (other);
        }
    }

    // Sends the request and waits until the server has answered it, errors included.
    void send (Display* d)
    {
        errorsSeen = 0;
        lastErrorCode = 0;
        const CountingHandler handler;
        GetParam().request (d, windows);
        XSync (d, False);
    }

    juce::Component window;
    Display* framework = nullptr;
    Display* other = nullptr;
    Windows windows;
};
} // namespace

TEST_P (FrameworkXErrorsOnScreen, WindowRaceErrorsOnTheFrameworksConnectionNeverReachTheProcessHandler)
{
    send (framework);
    if (GetParam().reachesHandler)
    {
        EXPECT_EQ (errorsSeen, 1);
        EXPECT_EQ (lastErrorCode, GetParam().code);
    }
    else
    {
        EXPECT_EQ (errorsSeen, 0);
    }
}

TEST_P (FrameworkXErrorsOnScreen, OtherConnectionsKeepEveryError)
{
    send (other);
    EXPECT_EQ (errorsSeen, 1);
    EXPECT_EQ (lastErrorCode, GetParam().code);
}

INSTANTIATE_TEST_SUITE_P (Requests, FrameworkXErrorsOnScreen, ::testing::ValuesIn (raceCases),
                          [] (const auto& info) { return std::string (info.param.name); });
