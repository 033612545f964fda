#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds Orvanta Suite and starts the standalone program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
app="build/OrvantaSuite_artefacts/RelWithDebInfo/Standalone/Orvanta Suite"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under a virtual X server (xvfb-run)."
  exec xvfb-run -a "$app" "$@"
fi
exec "$app" "$@"
