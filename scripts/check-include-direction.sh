#!/usr/bin/env bash
# Checks the direction of includes inside the widget library, where the
# build cannot: its folders are one static library, so an include that
# reaches upward there builds. (Between the four layer libraries a wrong
# include fails to build; see docs/code-map.md.) Each rule names a folder
# and what its sources may not include; a line that breaks one is printed
# with the rule, and the script exits 1.
#
#   scripts/check-include-direction.sh [SRC_DIR (src)]
set -euo pipefail

src=${1:-src}
[ -d "$src/core/presentation" ] || { echo "include check: $src holds no sources" >&2; exit 2; }

# folder; what it may not include; but for; why (the middle two are
# extended regular expressions on the included path; "but for" may be empty)
rules=(
  "core/presentation;^(features|app)/;;the canvas, the modal layer and the theme serve every screen and know none"
  "features/game/presentation;^(features/home|app)/;;the game's pictures and visuals serve the shell and the home page alike"
  "features/home/presentation;^app/;;the home page knows nothing of the shell that shows it"
  "features/home/presentation/kit;^features/home/presentation/;^features/home/presentation/kit/;the dialog kit serves the page and every feature and knows none of them"
)
# The page's state is the page's own: a feature sees the page through
# home_feature_host.h only.
feature_folders=$(find "$src/features/home/presentation" -mindepth 1 -maxdepth 1 -type d -printf '%f\n' | sort)
for folder in $feature_folders; do
  rules+=("features/home/presentation/$folder;^features/home/presentation/home_page_state;;a feature sees the page through home_feature_host.h")
done

broken=0
for rule in "${rules[@]}"; do
  IFS=';' read -r folder forbidden allowed why <<<"$rule"
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    [[ "${rest#*:}" =~ \"([^\"]+)\" ]] || continue
    included=${BASH_REMATCH[1]}
    if [[ "$included" =~ $forbidden ]] && ! { [ -n "$allowed" ] && [[ "$included" =~ $allowed ]]; }; then
      echo "$file:$line includes $included: $why"
      broken=1
    fi
  done < <(grep -rnE '^#include "' "$src/$folder" --include='*.h' --include='*.cpp' || true)
done

if [ "$broken" -ne 0 ]; then
  exit 1
fi
echo "include check: every include inside the widget library points down"
