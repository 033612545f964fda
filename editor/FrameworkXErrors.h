#pragma once

// In a plug-in the framework's X connection has no error handler of its own: its errors go to the
// process-wide Xlib handler, the host's, and GTK's (Ardour's) ends the process on any error it was
// not expecting. The framework asks the server about windows that other clients hide or destroy at
// that moment (the window holding the focus, while a host closes the editor's window), so those
// errors are races, not faults. This drops them on the framework's own connection, before any handler
// sees them, as the framework's standalone handler drops every error: a window that is gone or
// unmapped (BadWindow, BadDrawable, BadMatch). Other connections and other errors are left alone.
// Idempotent and cheap; call once the window exists. Message thread only.
void dropFrameworkWindowRaceErrors();

// The framework's own X connection (an Xlib Display*), nullptr until a window has opened it.
void* frameworkXConnection();
