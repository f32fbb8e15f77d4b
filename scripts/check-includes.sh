#!/usr/bin/env bash
# Fails when an include under src/ points up or across the floors that the
# README's layout lines give. A layout line is indented and reads "a > b c > d":
# a folder may include itself and any folder to its right on a line that names
# it; folders of one floor (b and c) never include each other. Every folder of
# src/ must stand on some line, so a new folder is placed before it is used.
#
#   scripts/check-includes.sh [ROOT]     (ROOT defaults to this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

mapfile -t rules < <(sed -n 's/^[[:space:]]\{4,\}\([a-z0-9_]\{1,\}\( \{1,\}[a-z0-9_]\{1,\}\)* > .*\)$/\1/p' "$root/README.md")
if [ ${#rules[@]} -eq 0 ]; then
  echo "check-includes: no layout lines (indented \"a > b > c\") in $root/README.md" >&2
  exit 1
fi

declare -A allowed=()
for rule in "${rules[@]}"; do
  IFS='>' read -r -a floors <<<"$rule"
  for ((i = 0; i < ${#floors[@]}; i++)); do
    below=""
    for ((j = i + 1; j < ${#floors[@]}; j++)); do below+=" ${floors[j]}"; done
    for folder in ${floors[i]}; do allowed[$folder]+=" $folder$below "; done
  done
done

status=0
folders=""
for dir in "$root"/src/*/; do
  folder=$(basename "$dir")
  if [ -z "${allowed[$folder]+set}" ]; then
    echo "check-includes: src/$folder/ stands on no layout line of the README" >&2
    status=1
  else
    folders+=" $folder"
  fi
done

# One pass over every quoted include: "folder allowed..." lines first, then grep's "file:line:text".
{
  for folder in $folders; do echo "ALLOW $folder ${allowed[$folder]}"; done
  (cd "$root" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' src --include='*.h' --include='*.cpp') || true
} | awk -v srcdirs="$(cd "$root/src" && ls -d */ | tr -d / | tr '\n' ' ')" '
  BEGIN { n = split(srcdirs, d, " "); for (i = 1; i <= n; i++) isdir[d[i]] = 1 }
  $1 == "ALLOW" { for (i = 3; i <= NF; i++) ok[$2 " " $i] = 1; placed[$2] = 1; next }
  {
    split($0, part, ":"); file = part[1]; line = part[2]
    text = substr($0, length(file) + length(line) + 3)
    split(file, p, "/"); from = p[2]
    if (!(from in placed)) next
    target = text; sub(/^[^"]*"/, "", target); sub(/\/.*/, "", target)
    if (!(target in isdir) || ((from " " target) in ok)) next
    printf "check-includes: %s:%s includes %s/, which src/%s/ may not: %s\n", file, line, target, from, text > "/dev/stderr"
    bad = 1
  }
  END { exit bad }' || status=1
exit $status
