#!/usr/bin/env bash
# Starts a program on the current X display, waits until a window with the
# given title is mapped and viewable, then ends the program.
#
#   scripts/wait-for-window.sh SECONDS TITLE COMMAND [ARGUMENT...]
#
# Exits 0 once the window shows; 1 when the program ends first (its exit code
# is printed) or the window does not show within SECONDS. Needs xwininfo
# (Debian's x11-utils) and a display (run it under xvfb-run).
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 SECONDS TITLE COMMAND [ARGUMENT...]" >&2
  exit 2
fi
limit=$1
title=$2
shift 2
: "${DISPLAY:?no X display: run this under xvfb-run}"

"$@" &
program=$!

stop_program() {
  kill -TERM "$program" 2>/dev/null || return 0
  for _ in $(seq 50); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
}

deadline=$((SECONDS + limit))
while [ "$SECONDS" -lt "$deadline" ]; do
  if ! kill -0 "$program" 2>/dev/null; then
    status=0
    wait "$program" || status=$?
    echo "the program ended with exit code $status before its window showed" >&2
    exit 1
  fi
  if xwininfo -name "$title" 2>/dev/null | grep -q 'Map State: IsViewable'; then
    echo "window \"$title\" shows after $((SECONDS + limit - deadline)) s"
    stop_program
    exit 0
  fi
  sleep 0.2
done
echo "no window \"$title\" showed within $limit s" >&2
stop_program
exit 1
