#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Orvanta Suite needs.
# Safe to run again: apt-get only adds what is missing.
set -euo pipefail

packages=(
  # toolchain and test frameworks
  build-essential cmake ninja-build pkg-config ccache git
  # the check that the SIMD kernels compile for 64-bit ARM (a syntax pass only)
  g++-aarch64-linux-gnu
  libgtest-dev libgmock-dev libbenchmark-dev
  # the framework and what its modules link against on Linux
  juce-modules-source
  libasound2-dev libfreetype-dev fonts-dejavu-core libfontconfig1-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libxcursor-dev libxcomposite-dev
  # the editor's test of whether its window is on screen
  libxcb1-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libfftw3-dev
  # parser for untrusted XML (saved state, preset files)
  libexpat1-dev
  # MP3 decoder for dropped reference files
  libmpg123-dev
  # system-audio capture (standalone) and its integration test
  libpulse-dev pulseaudio pulseaudio-utils
  # benchmark reference for the loudness meter
  libebur128-dev
  # running the standalone program headless, screenshots, sound test files
  xvfb xauth x11-utils xdotool imagemagick sox
  # a window manager for scripts/measure-cpu.sh (minimising needs one)
  openbox
)

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "setup: all packages present"
