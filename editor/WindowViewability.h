#pragma once

// Asks the X server whether a native window is viewable: mapped, and every ancestor mapped. This also
// sees a host that hides the toplevel an embedded editor lives in while the editor's own window stays
// mapped, which the framework's showing test does not. All instances share one connection of their
// own (opened on first use, closed with the last instance), whose errors come back as replies, so a
// window that has just gone reads as hidden rather than ending the process. Without an X server every
// window reads as viewable. Message thread only.
class WindowViewability
{
public:
    WindowViewability();
    ~WindowViewability();

    bool isViewable (void* nativeWindowHandle);

private:
    WindowViewability (const WindowViewability&) = delete;
    WindowViewability& operator= (const WindowViewability&) = delete;
};
