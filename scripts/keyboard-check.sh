#!/usr/bin/env bash
# Checks on a real window manager, with real X input, that the keys a player
# types reach the chat field around dialogs. On a virtual screen with
# openbox, the built program plays against a game server of its own
# (BUILD_DIR/tests/libov_test_app_keyboard_check.so, the client as it ships
# with the server inside it) and xdotool clicks and types as a player does:
#   - a click into the chat field, "abc" typed;
#   - 状態 opened with the mouse and closed with its ×, then "d" typed;
#   - a room with a chest entered by the server, whose dialog the game
#     offers by itself: " e" typed while it is open (Space included), the
#     room left with 退出する, then "f" typed;
#   - the player menu opened from the face icon of a line in the chat's
#     list and closed with its ×, then "g" typed and the line sent with
#     Enter;
#   - "h" typed, the server gone and back (the client reconnects by
#     itself), then "i" typed and the line sent with Enter.
# After each step the field must hold what was typed, and a line sent must
# reach the server; it prints what it typed and what the field held, and
# exits 1 on the first difference.
#
#   scripts/keyboard-check.sh [BUILD_DIR (build)]
#
# Needs Xvfb, openbox, xdotool and xprop (scripts/install-deps.sh installs
# them; scripts/desktop-session.sh sets the screen up).
set -euo pipefail

check="keyboard check"
tools="xdotool"
source "$(dirname "$0")/desktop-session.sh"
run_on_virtual_screen "$0" "$@"
shift
prepare_program "${1:-build}" libov_test_app_keyboard_check.so
fresh_home
start_window_manager

# The program's commands come through a pipe it reads; what it reports, one
# line each, goes to a file read line by line below.
mkfifo "$scratch/commands"
"$scratch/program/ostrellvelmora" <"$scratch/commands" >"$scratch/reports" 2>"$scratch/program.log" &
program=$!
exec 3>"$scratch/commands"

read_lines=0
last_text="(nothing)"
# Waits up to 30 s for the next report matching the extended regular
# expression $1 and prints it; the reports before it are passed over.
next_report() {
  local pattern=$1 line
  for _ in $(seq 300); do
    kill -0 "$program" 2>/dev/null || { echo "keyboard check: the program ended" >&2; cat "$scratch/program.log" >&2; exit 1; }
    while [ "$(wc -l <"$scratch/reports")" -gt "$read_lines" ]; do
      read_lines=$((read_lines + 1))
      line=$(sed -n "${read_lines}p" "$scratch/reports")
      case "$line" in text\ *) last_text=${line#text } ;; esac
      if [[ "$line" =~ $pattern ]]; then
        echo "$line"
        return 0
      fi
    done
    sleep 0.1
  done
  echo "keyboard check: no report matching /$pattern/ within 30 s" >&2
  return 1
}

failed=0
# Types $1 (xdotool, as X key events) and checks that the chat field then
# holds $2.
type_and_read() {
  local typed=$1 expected=$2
  xdotool type --delay 80 "$typed"
  if next_report "^text ${expected}\$" >/dev/null; then
    echo "typed \"$typed\": the chat field holds \"$last_text\""
  else
    echo "keyboard check: typed \"$typed\", the chat field holds \"$last_text\", not \"$expected\"" >&2
    failed=1
  fi
}
# Presses Enter and checks that the server received the line $1 and the
# chat field was emptied.
send_and_read() {
  local line=$1
  xdotool key Return
  # The field is emptied as the line goes, before the server has it.
  if next_report "^sent ${line}\$" >/dev/null && { [ -z "$last_text" ] || next_report '^text $' >/dev/null; }; then
    echo "Enter sent \"$line\""
  else
    echo "keyboard check: Enter did not send \"$line\"; the chat field holds \"$last_text\"" >&2
    failed=1
  fi
}
click_at() {
  xdotool mousemove "$1" "$2"
  sleep 0.2
  xdotool click 1
  sleep 0.3
}
# Clicks at ($1, $2), which opens a dialog ($3 says how), and closes that
# dialog with its ×.
open_and_close() {
  local opened key close_x close_y
  click_at "$1" "$2"
  opened=$(next_report '^dialog ') || exit 1
  read -r _ key close_x close_y <<<"$opened"
  echo "opened $key $3"
  click_at "$close_x" "$close_y"
  next_report '^closed$' >/dev/null || exit 1
  echo "closed it with its ×"
}

ready=$(next_report '^ready ') || exit 1
read -r _ chat_x chat_y status_x status_y <<<"$ready"
click_at "$chat_x" "$chat_y"
type_and_read "abc" "abc"

open_and_close "$status_x" "$status_y" "with the mouse"
type_and_read "d" "abcd"

echo "offer-chest" >&3
offered=$(next_report '^dialog ') || exit 1
read -r _ key leave_x leave_y <<<"$offered"
echo "the game offered $key"
type_and_read " e" "abcd e"
click_at "$leave_x" "$leave_y"
next_report '^closed$' >/dev/null || exit 1
echo "left the room with 退出する"
type_and_read "f" "abcd ef"

echo "chat-line" >&3
face=$(next_report '^face ') || exit 1
read -r _ face_x face_y <<<"$face"
open_and_close "$face_x" "$face_y" "from a chat line's face icon"
type_and_read "g" "abcd efg"
send_and_read "abcd efg"

type_and_read "h" "h"
echo "drop-connection" >&3
next_report '^connection reconnecting$' >/dev/null || exit 1
echo "the server went away"
next_report '^connection connected$' >/dev/null || exit 1
echo "the client connected again"
type_and_read "i" "hi"
send_and_read "hi"

if [ "$failed" -ne 0 ]; then
  echo "keyboard check: failed" >&2
  exit 1
fi
echo "keyboard check: every key reached the chat field"
