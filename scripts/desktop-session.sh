# Sourced by the checks that run the built program on a virtual screen
# under a window manager that frames it as desktop window managers do
# (window-position-check.sh, keyboard-check.sh). Before sourcing, a check
# sets `check` (its name in messages) and `tools` (what it needs beyond
# Xvfb, openbox and xprop). scripts/install-deps.sh installs them all.
#
#   run_on_virtual_screen "$0" "$@"; [ "${1:-}" = --on-display ] && shift
#   prepare_program BUILD_DIR LIBRARY   the program with LIBRARY as its
#                                       data/app.so, in $scratch/program
#   fresh_home                          a per-user folder of its own
#   start_window_manager                openbox, once it answers
# On exit the program ($program, when a check started it), the window
# manager and the scratch folder go.

readonly screen_width=1920 screen_height=1080
scratch=""
program=""
window_manager=""

end_session() {
  if [ -n "$program" ]; then kill -KILL "$program" 2>/dev/null || true; fi
  if [ -n "$window_manager" ]; then kill "$window_manager" 2>/dev/null || true; fi
  if [ -n "$scratch" ]; then rm -rf "$scratch"; fi
}
trap end_session EXIT

# Runs the calling script again on a virtual screen, unless it runs on one.
run_on_virtual_screen() {
  local script=$1
  shift
  [ "${1:-}" = "--on-display" ] && return 0
  local tool
  for tool in xvfb-run openbox xprop $tools; do
    command -v "$tool" >/dev/null || { echo "$check: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
  done
  exec xvfb-run -a -s "-screen 0 ${screen_width}x${screen_height}x24" bash "$script" --on-display "$@"
}

# Copies the program into $scratch/program (the folder it runs from) with
# BUILD_DIR/tests/LIBRARY as its application library: it finds data/app.so
# and assets/ beside itself only. Sets `build`.
prepare_program() {
  build=$(realpath "$1")
  local library="$build/tests/$2" needed
  for needed in "$build/ostrellvelmora" "$library" "$build/assets"; do
    [ -e "$needed" ] || { echo "$check: $needed is missing: build the project with its tests first (the README's test command)" >&2; exit 2; }
  done
  scratch=$(mktemp -d)
  mkdir -p "$scratch/program/data"
  cp "$build/ostrellvelmora" "$scratch/program/ostrellvelmora"
  cp "$library" "$scratch/program/data/app.so"
  ln -s "$build/assets" "$scratch/program/assets"
}

# A per-user folder of its own, fresh: nothing saved before the first start.
fresh_home() {
  local home="$scratch/home"
  mkdir -p "$home/data" "$home/config" "$home/cache" "$home/runtime"
  chmod 700 "$home/runtime"
  export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
  export XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=xcb
}

start_window_manager() {
  openbox >"$scratch/openbox.log" 2>&1 &
  window_manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "$check: openbox did not start" >&2
  cat "$scratch/openbox.log" >&2
  exit 1
}
