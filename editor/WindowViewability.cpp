#include "editor/WindowViewability.h"

#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

WindowViewability::~WindowViewability()
{
    if (connection != nullptr)
        xcb_disconnect (connection);
}

bool WindowViewability::isViewable (void* nativeWindowHandle)
{
    if (nativeWindowHandle == nullptr || unavailable)
        return true;

    if (connection == nullptr)
    {
        connection = xcb_connect (nullptr, nullptr);
        if (xcb_connection_has_error (connection) != 0)
        {
            xcb_disconnect (connection);
            connection = nullptr;
            unavailable = true;
            return true;
        }
    }

    const auto window = (xcb_window_t) reinterpret_cast<std::uintptr_t> (nativeWindowHandle);
    xcb_generic_error_t* error = nullptr;
    auto* reply = xcb_get_window_attributes_reply (connection, xcb_get_window_attributes (connection, window), &error);
    std::free (error);
    if (reply == nullptr)
    {
        if (xcb_connection_has_error (connection) != 0)
        {
            // The server went away: nothing more can be learnt, so nothing is held back.
            xcb_disconnect (connection);
            connection = nullptr;
            unavailable = true;
            return true;
        }
        return false; // no such window (any more)
    }

    const bool viewable = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free (reply);
    return viewable;
}
