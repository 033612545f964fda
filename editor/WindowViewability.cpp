#include "editor/WindowViewability.h"

#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

namespace
{
// One connection for every editor in the process: a session with many plug-in instances would
// otherwise hold a server connection per opened editor.
struct SharedConnection
{
    xcb_connection_t* connection = nullptr;
    bool unavailable = false;
    int users = 0;

    void close() noexcept
    {
        if (connection != nullptr)
            xcb_disconnect (connection);
        connection = nullptr;
    }
};

SharedConnection& shared()
{
    static SharedConnection s;
    return s;
}
} // namespace

WindowViewability::WindowViewability() { ++shared().users; }

WindowViewability::~WindowViewability()
{
    auto& s = shared();
    if (--s.users == 0)
    {
        s.close();
        s.unavailable = false;
    }
}

bool WindowViewability::isViewable (void* nativeWindowHandle)
{
    auto& s = shared();
    if (nativeWindowHandle == nullptr || s.unavailable)
        return true;

    if (s.connection == nullptr)
    {
        s.connection = xcb_connect (nullptr, nullptr);
        if (xcb_connection_has_error (s.connection) != 0)
        {
            s.close();
            s.unavailable = true;
            return true;
        }
    }

    const auto window = (xcb_window_t) reinterpret_cast<std::uintptr_t> (nativeWindowHandle);
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_window_attributes_reply (s.connection, xcb_get_window_attributes (s.connection, window), &error);
    std::free (error);
    if (reply == nullptr)
    {
        if (xcb_connection_has_error (s.connection) != 0)
        {
            // The server went away: nothing more can be learnt, so nothing is held back.
            s.close();
            s.unavailable = true;
            return true;
        }
        return false; // no such window (any more)
    }

    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free (reply);
    return viewable;
}
