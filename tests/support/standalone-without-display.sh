#!/bin/sh
# The standalone program started where there is no display: it ends with status 1 and says why, instead
# of crashing in the window it cannot show.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
out=$(env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" "$1" 2>&1)
rc=$?
printf '%s\n' "$out"
[ "$rc" -eq 1 ] || { echo "exit status $rc, expected 1"; exit 1; }
printf '%s\n' "$out" | grep -q "no display to show the window on" || { echo "the reason was not given"; exit 1; }
