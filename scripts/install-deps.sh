#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and benchmark the client.
# With --sanitizers also Clang and its runtimes, for the sanitizer build and
# the fuzzer (scripts/sanitizer-build.sh, scripts/run-fuzzer.sh).
# Idempotent: the package lists are refreshed only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-websockets-dev
  qt6-multimedia-dev gstreamer1.0-plugins-good gstreamer1.0-plugins-base
  libxkbcommon-dev qtkeychain-qt6-dev libssl-dev nlohmann-json3-dev libsimdjson-dev libbenchmark-dev
  fonts-klee fonts-noto-cjk fonts-noto-color-emoji qt6-translations-l10n openssl lld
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
