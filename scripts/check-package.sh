#!/usr/bin/env bash
# Checks a Debian package of the client: lintian finds no error in it; its
# file list holds the program, the application library, the shipped assets,
# the menu entry, the icon, the copyright file and the changelog; it depends
# on every package that provides a library the program links; and, unpacked
# into a scratch root, the menu entry's command starts the program on a
# virtual screen until its first window shows.
#
#   scripts/check-package.sh PACKAGE.deb
#
# Needs dpkg-deb, lintian, xvfb-run and xwininfo (scripts/install-deps.sh
# installs them).
set -euo pipefail

package=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() {
  echo "package check: $*" >&2
  failed=1
}

# Errors fail the check; warnings (such as the missing manual page) are
# shown only.
lintian --fail-on error --tag-display-limit 0 "$package" || fail "lintian found errors"

listing=$(dpkg-deb -c "$package" | awk '{print $6}')
for wanted in \
  ./usr/games/ostrellvelmora \
  ./usr/share/doc/ostrellvelmora/copyright \
  ./usr/share/doc/ostrellvelmora/changelog.gz \
  ./usr/lib/ostrellvelmora/ostrellvelmora \
  ./usr/lib/ostrellvelmora/data/app.so \
  ./usr/lib/ostrellvelmora/assets/ \
  ./usr/share/applications/ostrellvelmora.desktop \
  ./usr/share/icons/hicolor/256x256/apps/ostrellvelmora.png; do
  grep -qxF "$wanted" <<<"$listing" || fail "the package lists no $wanted"
done
# The catalogs and sounds under assets/, not just the folder.
for wanted in data/ sound/ images/; do
  grep -qxF "./usr/lib/ostrellvelmora/assets/$wanted" <<<"$listing" || fail "the package lists no assets/$wanted"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root"

# Every library the program and its application library link (their own
# NEEDED entries) comes from a package the package depends on.
depends=$(dpkg-deb -f "$package" Depends | tr ',' '\n' | sed 's/[[:space:]]//g; s/(.*//')
owner_of() {
  # dpkg records a library under /lib or /usr/lib, whichever its package
  # shipped; the merged /usr makes both paths the same file.
  dpkg -S "$1" 2>/dev/null || dpkg -S "${1#/usr}" 2>/dev/null || dpkg -S "/usr$1" 2>/dev/null || true
}
for binary in "$root/usr/lib/ostrellvelmora/ostrellvelmora" "$root/usr/lib/ostrellvelmora/data/app.so"; do
  resolved=$(ldd "$binary")
  while read -r needed; do
    library=$(awk -v name="$needed" '$1 == name && $2 == "=>" {print $3}' <<<"$resolved")
    if [ -z "$library" ]; then
      # The dynamic loader is listed by its path alone, with no "=>".
      library=$(awk -v name="/$needed" 'substr($1, length($1) - length(name) + 1) == name {print $1}' <<<"$resolved")
    fi
    owner=$(owner_of "$library" | head -n 1 | cut -d: -f1)
    if [ -z "$library" ] || [ -z "$owner" ]; then
      fail "$(basename "$binary") needs $needed, which no installed package provides"
    elif ! grep -qxF "$owner" <<<"$depends"; then
      fail "$(basename "$binary") needs $needed from $owner, which the package does not depend on"
    fi
  done < <(objdump -p "$binary" | awk '$1 == "NEEDED" {print $2}')
done

# The menu entry's command, found on PATH as a desktop would find it.
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/ostrellvelmora.desktop" | head -n 1)
[ -n "$command" ] || fail "the menu entry has no command"
if [ "$failed" -eq 0 ]; then
  # A user folder of its own, so that no preference of this machine's user
  # changes what starts.
  export HOME="$root/home"
  mkdir -p "$HOME"
  # shellcheck disable=SC2086 # the command is split into words as a desktop does
  PATH="$root/usr/games:$PATH" xvfb-run -a -s "-screen 0 1920x1080x24" \
    bash "$here/wait-for-window.sh" 60 "OSTRELL VELMORA" $command || fail "the unpacked program showed no window"
fi

if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "package check: $(basename "$package") passed"
