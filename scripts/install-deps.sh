#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test, package and benchmark
# the client. With --sanitizers also Clang and its runtimes, for the sanitizer
# build and the fuzzer (scripts/sanitizer-build.sh, scripts/run-fuzzer.sh).
# Idempotent: the package lists are refreshed only when something is missing.
#
# --runtime-packages prints, one a line, the packages the installed program
# needs to run (the libraries of the development packages below, the audio
# backend and the fonts); the Debian package depends on exactly these.
set -euo pipefail

runtime_packages=(
  libc6 libstdc++6 libgcc-s1
  libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6multimedia6
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  libqt6dbus6 libglx0 libopengl0 libxkbcommon0 libqt6keychain1 libssl3 libsimdjson14
  fonts-klee fonts-noto-cjk qt6-translations-l10n
)
if [ "${1:-}" = "--runtime-packages" ]; then
  printf '%s\n' "${runtime_packages[@]}"
  exit 0
fi

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-websockets-dev
  qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  libxkbcommon-dev qtkeychain-qt6-dev libssl-dev nlohmann-json3-dev libsimdjson-dev libbenchmark-dev
  fonts-klee fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n openssl lld mold
  # The package check runs lintian on the package, starts the unpacked
  # program on a virtual screen and waits for its window
  # (scripts/check-package.sh).
  lintian xvfb xauth x11-utils
  # The window position check starts, moves and closes the program under a
  # window manager that draws title bars (scripts/window-position-check.sh).
  openbox xdotool wmctrl
  # Writes the server input samples the hostile-server test and the fuzzers
  # start from (scripts/server_input_samples.py).
  python3
  "${runtime_packages[@]}"
)
if [ "${1:-}" = "--sanitizers" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
