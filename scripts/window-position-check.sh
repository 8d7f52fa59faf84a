#!/usr/bin/env bash
# Checks on a real window manager that the program's window reopens where it
# was left. On a virtual screen with openbox, which frames windows with a
# title bar as desktop window managers do, the built program starts from a
# fresh per-user folder, is closed by the window manager (as a click on the
# close button closes it) and started again:
#   - five starts in a row: the client area stands at the same place each
#     time, and what was saved on closing is where it stood;
#   - moved by 300 px and closed: the next start opens it at the moved place;
#   - a saved place whose title bar is above the screen: the next start opens
#     it where the first window opened.
# Every start must show the whole title bar on the screen. The client areas
# are printed with their sizes; a place that differs exits 1. (The size is
# not compared: the runner fits it to the screen from where the window
# stands, so a window moved towards the screen's corner reopens smaller.)
#
#   scripts/window-position-check.sh [BUILD_DIR (build)]
#
# The program is BUILD_DIR/ostrellvelmora, run with the client as it ships
# whose version check is answered by a server of its own
# (BUILD_DIR/tests/libov_test_app_window_check.so), so it gets past its gates
# to where it restores and saves the window. Needs Xvfb, openbox, xdotool,
# wmctrl, xwininfo and xprop (scripts/install-deps.sh installs them).
set -euo pipefail

check="window check"
tools="xdotool wmctrl xwininfo python3"
source "$(dirname "$0")/desktop-session.sh"
run_on_virtual_screen "$0" "$@"
shift
prepare_program "${1:-build}" libov_test_app_window_check.so
fresh_home
preferences="$XDG_DATA_HOME/ostrellvelmora/preferences.json"
start_window_manager

failed=0
fail() {
  echo "window check: $*" >&2
  failed=1
}

window=""
start_program() {
  "$scratch/program/ostrellvelmora" >"$scratch/program.log" 2>&1 &
  program=$!
  window=""
  for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || { echo "window check: the program ended before its window showed" >&2; cat "$scratch/program.log" >&2; exit 1; }
    window=$(xdotool search --onlyvisible --name '^OSTRELL VELMORA$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  echo "window check: no window showed within 30 s" >&2
  exit 1
}

# "X Y WIDTH HEIGHT FRAME_LEFT FRAME_TOP" of the client area, read once it
# has stood still for half a second.
geometry_now() {
  local info extents
  info=$(xwininfo -id "$window")
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  awk -v extents="${extents:-0,0,0,0}" '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { split(extents, e, ","); print x, y, w, h, e[1], e[3] }' <<<"$info"
}
settled_geometry() {
  local last="" now steady=0
  for _ in $(seq 100); do
    now=$(geometry_now)
    if [ "$now" = "$last" ]; then
      steady=$((steady + 1))
      [ "$steady" -ge 6 ] && { echo "$now"; return 0; }
    else
      steady=0
      last=$now
    fi
    sleep 0.1
  done
  echo "$last"
}

# Prints the client area and checks that the whole title bar is on the screen.
describe() {
  local label=$1 x y w h left top
  read -r x y w h left top <<<"$2"
  echo "$label: client area at ($x, $y), ${w}x$h; frame corner at ($((x - left)), $((y - top)))"
  if [ "$top" -le 0 ]; then
    fail "$label: the window has no title bar: is openbox framing it?"
  elif [ $((y - top)) -lt 0 ] || [ $((x - left)) -lt 0 ] || [ $((x - left)) -ge "$screen_width" ] ||
    [ "$y" -gt "$screen_height" ]; then
    fail "$label: the title bar is not wholly on the screen"
  fi
}

close_program() {
  local label=$1
  # The window manager's close: the client gets WM_DELETE_WINDOW.
  wmctrl -i -c "$window"
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then
    fail "$label: the program was still running 10 s after its window was closed"
    kill -KILL "$program" 2>/dev/null || true
  fi
  local status=0
  wait "$program" || status=$?
  program=""
  [ "$status" -eq 0 ] || fail "$label: the program ended with exit code $status"
}

saved_position() {
  python3 -c '
import json, sys
saved = json.load(open(sys.argv[1]))
print("%g %g" % (saved["desktop_window_position_x"], saved["desktop_window_position_y"]))' "$preferences"
}

# Starts the program, prints where its window stands, closes it and checks
# that what was saved is that place. Sets `placed` to "X Y".
run_once() {
  local label=$1 geometry x y
  start_program
  geometry=$(settled_geometry)
  describe "$label" "$geometry"
  read -r x y _ <<<"$geometry"
  placed="$x $y"
  close_program "$label"
  local saved
  saved=$(saved_position 2>/dev/null || echo "nothing")
  [ "$saved" = "$x $y" ] || fail "$label: saved ($saved) on closing, but the client area stood at ($x, $y)"
}

placed=""
run_once "start 1"
first=$placed
for start in 2 3 4 5; do
  run_once "start $start"
  [ "$placed" = "$first" ] || fail "start $start: the client area is not where start 1 left it (${first/ /, })"
done

# Moved as a player drags it: by 300 px right and down.
start_program
read -r x y _ <<<"$(settled_geometry)"
xdotool windowmove "$window" $((x + 300)) $((y + 300))
moved=$(settled_geometry)
describe "moved by 300 px" "$moved"
read -r mx my _ <<<"$moved"
[ "$mx $my" = "$((x + 300)) $((y + 300))" ] || fail "the window did not move by 300 px: from ($x, $y) to ($mx, $my)"
close_program "moved"
run_once "start after the move"
[ "$placed" = "$mx $my" ] || fail "after the move the window opened at (${placed/ /, }), not at ($mx, $my)"

# A saved place whose title bar would be above the screen.
python3 -c '
import json, sys
path = sys.argv[1]
saved = json.load(open(path))
saved["desktop_window_position_x"] = 200.0
saved["desktop_window_position_y"] = -300.0
json.dump(saved, open(path, "w"))' "$preferences"
run_once "start with the title bar saved above the screen"
[ "$placed" = "$first" ] || fail "a window saved above the screen opened at (${placed/ /, }), not where start 1 did (${first/ /, })"

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "window check: passed"
