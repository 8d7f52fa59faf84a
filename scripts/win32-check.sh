#!/usr/bin/env bash
# Cross-builds the runner's Win32 layer with mingw-w64 and runs its tests under
# wine on a virtual screen: once at 96 DPI, once at 144 DPI.
#
#   scripts/win32-check.sh [--install-deps] [build folder]    (default build/win32)
#
# Exit codes: 0 passed; 1 the build or a test of ours failed (a DPI that the
# layer reads otherwise than it was set included); 3 this machine cannot run
# the check (its packages cannot be installed, or wine or its virtual screen
# cannot start), which says nothing about our code.
set -uo pipefail

readonly kCannotRun=3
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64

cannot_run() {
  echo "win32-check: cannot run here: $*" >&2
  exit "$kCannotRun"
}

seconds_since() {
  echo $(( $(date +%s) - $1 ))
}

# ---- inside the virtual screen: prefix and tests ----
if [ "${1:-}" = "--under-display" ]; then
  build="$2"
  touch "$build/.display-started"
  export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
  trap '"$wineserver" -k >/dev/null 2>&1' EXIT

  started=$(date +%s)
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    timeout 180 "$wine" wineboot --init >"$build/wineboot.log" 2>&1
    timeout 60 "$wineserver" -w
    [ -f "$WINEPREFIX/system.reg" ] || cannot_run "no wine prefix (see $build/wineboot.log)"
  fi
  echo "win32-check: wine prefix ready in $(seconds_since "$started") s"

  probe="Z:${build//\//\\}\\runner_probe.exe"
  reports="Z:${build//\//\\}\\reports"
  mkdir -p "$build/reports"
  result=0
  for dpi in 96 144; do
    # The DPI is read when the wine server starts.
    started=$(date +%s)
    timeout 60 "$wineserver" -k >/dev/null 2>&1
    timeout 60 "$wineserver" -w
    timeout 120 "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
      >/dev/null 2>&1 || cannot_run "the registry could not be written"
    timeout 60 "$wineserver" -k >/dev/null 2>&1
    timeout 60 "$wineserver" -w
    timeout 60 "$wineserver" -p
    echo "win32-check: $dpi DPI set in $(seconds_since "$started") s"

    started=$(date +%s)
    log="$build/runner_win32_tests-$dpi.log"
    timeout 300 "$wine" "$build/runner_win32_tests.exe" "$dpi" "$probe" "$reports" >"$log" 2>&1
    status=$?
    tr -d '\r' <"$log"
    echo "win32-check: $dpi DPI run took $(seconds_since "$started") s"
    if ! grep -q "^runner_win32_tests: started" "$log"; then
      cannot_run "wine did not start the tests (exit $status)"
    fi
    case "$status" in
      0) ;;
      "$kCannotRun") cannot_run "wine's virtual screen gave the tests no window" ;;
      124) echo "win32-check: the $dpi DPI run did not finish" >&2; result=1 ;;
      *) result=1 ;;
    esac
  done

  # The check of the check: told to expect a DPI other than the one set (144
  # is set now), the tests must fail, never pass or call the machine unfit,
  # or a layer that misreads the DPI would slip through as a skip.
  log="$build/runner_win32_tests-mismatch.log"
  timeout 300 "$wine" "$build/runner_win32_tests.exe" 120 "$probe" "$reports" >"$log" 2>&1
  status=$?
  if [ "$status" -eq 1 ] && grep -q "^FAIL monitorDpi reads the DPI that was set" <(tr -d '\r' <"$log"); then
    echo "win32-check: a DPI the layer reads otherwise than it was set fails the run"
  else
    tr -d '\r' <"$log"
    echo "win32-check: a DPI disagreement ended with exit $status, not as a failure" >&2
    result=1
  fi
  exit "$result"
fi

# ---- packages, build, then the virtual screen ----
install_deps=0
if [ "${1:-}" = "--install-deps" ]; then
  install_deps=1
  shift
fi
build="${1:-build/win32}"
mkdir -p "$build" && build="$(cd "$build" && pwd)"

if [ "$install_deps" = 1 ]; then
  packages=(g++-mingw-w64-x86-64-posix wine64 xvfb xauth)
  missing=()
  for pkg in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    started=$(date +%s)
    export DEBIAN_FRONTEND=noninteractive
    { "${sudo_cmd[@]}" apt-get update -qq &&
      "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >/dev/null ||
      cannot_run "packages could not be installed: ${missing[*]}"
    echo "win32-check: packages installed in $(seconds_since "$started") s"
  fi
fi
command -v x86_64-w64-mingw32-g++-posix >/dev/null || cannot_run "no mingw-w64 compiler (try --install-deps)"
[ -x "$wine" ] || cannot_run "no $wine (try --install-deps)"
command -v xvfb-run >/dev/null || cannot_run "no xvfb-run (try --install-deps)"

started=$(date +%s)
cmake -S "$root/src/runner/win32" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw64.cmake" \
  -DOV_WARNINGS_AS_ERRORS=ON -DOV_BUILD_SUFFIX=27 >/dev/null || exit 1
cmake --build "$build" || exit 1
echo "win32-check: built in $(seconds_since "$started") s"

# Debian has no Qt for Windows, so the Qt glue's Windows branches are only
# checked to compile (syntax and types) against this machine's Qt headers,
# alongside the wine runs.
qt_headers=/usr/include/x86_64-linux-gnu/qt6
glue_check=""
if [ -d "$qt_headers/QtWidgets" ]; then
  (
    printf '%s\n' runner_window.cpp qt_client_area_backend.cpp window_system_guard.cpp main.cpp |
      xargs -P 3 -I '{}' x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -Wall -Wextra -Werror \
        -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN -DQT_NO_CAST_FROM_ASCII -DQT_NO_KEYWORDS \
        -I "$root/src" -isystem "$qt_headers" -isystem "$qt_headers/QtCore" -isystem "$qt_headers/QtGui" \
        -isystem "$qt_headers/QtWidgets" "$root/src/runner/qt/{}"
  ) &
  glue_check=$!
fi

# A screen large enough for a 1920×1080 client area at 144 DPI.
rm -f "$build/.display-started"
xvfb-run -a -s "-screen 0 3840x2160x24" bash "${BASH_SOURCE[0]}" --under-display "$build"
status=$?
if [ -n "$glue_check" ]; then
  if wait "$glue_check"; then
    echo "win32-check: the Qt glue compiles for Windows"
  else
    echo "win32-check: the Qt glue does not compile for Windows" >&2
    exit 1
  fi
fi
if [ "$status" -ne 0 ] && [ ! -f "$build/.display-started" ]; then
  cannot_run "the virtual screen did not start"
fi
exit "$status"
