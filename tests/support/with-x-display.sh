#!/bin/sh
# Runs a command on a fresh virtual X server (1920 x 1080). With no window manager running, the server
# knows none of the window-manager atoms that the framework looks up without creating and then uses
# anyway (a BadAtom error ends the process), so they are made known first; -noreset keeps them when
# the client that made them disconnects.
atoms="WM_PROTOCOLS WM_TAKE_FOCUS WM_DELETE_WINDOW WM_CHANGE_STATE WM_STATE _NET_WM_PING _NET_WM_WINDOW_TYPE
_NET_WM_WINDOW_TYPE_NORMAL _NET_WM_WINDOW_TYPE_COMBO _NET_WM_STATE _NET_WM_STATE_HIDDEN _NET_WM_STATE_FULLSCREEN
_NET_FRAME_EXTENTS _NET_WORKAREA _MOTIF_WM_HINTS _NET_WM_ALLOWED_ACTIONS _NET_WM_ACTION_CLOSE
_NET_WM_ACTION_FULLSCREEN _NET_WM_ACTION_MINIMIZE _NET_WM_ACTION_RESIZE"
exec xvfb-run -a -s "-noreset -screen 0 1920x1080x24" sh -c '
for atom in $0; do xprop -root -f ORVANTA_WM_ATOM 32a -set ORVANTA_WM_ATOM "$atom" || exit 1; done
exec "$@"' "$atoms" "$@"
