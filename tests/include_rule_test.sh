#!/usr/bin/env bash
# The include rule itself: a copy of today's tree passes, and each kind of
# breach planted into a fresh copy fails it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
check="$here/scripts/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fresh() {
  rm -rf "$work/tree" && mkdir -p "$work/tree"
  cp -r "$here/src" "$here/README.md" "$work/tree/"
}

fresh
bash "$check" "$work/tree" || { echo "FAIL: today's tree breaks its own rule"; exit 1; }

expect_breach() {  # description, then the planting command run inside the copy
  local what=$1
  shift
  fresh
  (cd "$work/tree" && "$@")
  if bash "$check" "$work/tree" 2>"$work/err"; then
    echo "FAIL: not caught: $what"
    exit 1
  fi
  grep -q . "$work/err" || { echo "FAIL: caught without a reason: $what"; exit 1; }
}

plant() { echo "#include \"$2\"" >>"$1"; }
expect_breach "a subsystem including the application" plant src/color/legacy_ramp.cpp app/window_proc.h
expect_breach "the ground including a subsystem" plant src/core/event_log.cpp persist/settings_file.h
expect_breach "a subsystem including the report above it" plant src/ui/pointer_input.cpp diag/support_bundle.h
expect_breach "one floor's folders including each other" plant src/color/warmth_model.h brightness/brightness_target.h
expect_breach "the port including the core" plant src/os/types.h core/app_state.h
expect_breach "an indented include" sh -c 'printf "  #  include \"app/popup.h\"\n" >> src/persist/autostart.cpp'
expect_breach "a folder on no layout line" mkdir src/extra
expect_breach "a README without layout lines" sed -i '/ > /d' README.md
echo "include rule: every planted breach caught"
