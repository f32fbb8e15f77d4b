#!/usr/bin/env bash
# End-to-end runs of the real Duskveil.exe under Wine and Xvfb.
#
#   e2e.sh template         build, or reuse, the pristine Wine prefix that every scenario copies
#   e2e.sh run <scenario>   one scenario (a function in scenarios.sh) in a fresh copy of that
#                           prefix, on a private X display, with a hard time limit
#   e2e.sh tool <name>      the same for a function tool_<name>: a helper of a make target, not a test
#
# Set by CTest (tests/e2e/CMakeLists.txt), or by hand:
#   E2E_WORK     scratch folder in the build tree (template, one folder per scenario)
#   E2E_EXE      the Duskveil.exe under test
#   E2E_TOOLS    folder with e2e_driver.exe, e2e_menu_probe.dll and the Magnification.dll double
#   E2E_TIMEOUT  seconds a scenario may run (default 100); E2E_KEEP=1 keeps failed prefixes
#
# Exit codes: 0 pass, 1 fail, 77 skipped because Wine or Xvfb is not installed.
#
# One scenario by hand, keeping its prefix when it fails:
#   E2E_KEEP=1 ctest --preset windows -R e2e.tray_quit --output-on-failure
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
: "${E2E_WORK:?}" "${E2E_TIMEOUT:=100}" "${E2E_KEEP:=0}"

export E2E_SCREEN_WIDTH=1280 E2E_SCREEN_HEIGHT=1024
export WINEDEBUG=-all
# No Mono or Gecko installers, no desktop menu entries written into $HOME, and a crash ends the
# process instead of waiting on the debugger's dialog.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winedbg.exe=d"

say() { printf 'e2e: %s\n' "$*" >&2; }
die() { say "$*"; exit 1; }

require_tools() {
  local t
  for t in wine wineserver wineboot Xvfb timeout flock; do
    command -v "$t" >/dev/null || { say "SKIP: $t is not installed"; exit 77; }
  done
}

# The recipe is part of the key, so editing it rebuilds the template, as does another Wine.
build_template() {
  local dir=$1 link
  WINEPREFIX=$dir DISPLAY='' wineboot -i
  # The program is made for Windows 10 and 11; a new prefix of Wine 8 says Windows 7.
  WINEPREFIX=$dir DISPLAY='' wine winecfg /v win10
  WINEPREFIX=$dir wineserver -w
  # Wine links Documents, Desktop and the like to $HOME; a test must never write there.
  while IFS= read -r -d '' link; do
    rm "$link" && mkdir "$link"
  done < <(find "$dir/drive_c/users" -type l -print0)
}

template_key() {
  { wine --version 2>/dev/null; uname -m; id -un; declare -f build_template; } | sha256sum | cut -c1-16
}

ensure_template() {
  mkdir -p "$E2E_WORK"
  TEMPLATE=$E2E_WORK/prefix-template-$(template_key)
  local lock
  exec {lock}>"$E2E_WORK/template.lock"
  flock -w 300 "$lock" || die "timed out waiting for another run to build the Wine prefix template"
  # A scenario that once wrote a double through a shared link (below) left it in the template,
  # where every later prefix would get it in place of Wine's own: such a template is built again.
  local double
  for double in "${E2E_TOOLS:-/nonexistent}"/*.dll; do
    [[ -f $double ]] && cmp -s "$double" "$TEMPLATE/drive_c/windows/system32/${double##*/}" &&
      rm -f "$TEMPLATE/.e2e-ready"
  done
  if [[ ! -f $TEMPLATE/.e2e-ready ]]; then
    local old
    for old in "$E2E_WORK"/prefix-template-*; do
      [[ -e $old ]] && rm -rf "$old"
    done
    say "building the Wine prefix template (wineboot -i)"
    mkdir -p "$TEMPLATE.tmp"
    timeout -k 5 240 bash -c "$(declare -f build_template); build_template '$TEMPLATE.tmp'" \
      >"$E2E_WORK/wineboot.log" 2>&1 || die "wineboot failed, see $E2E_WORK/wineboot.log"
    touch "$TEMPLATE.tmp/.e2e-ready"
    mv "$TEMPLATE.tmp" "$TEMPLATE"
  fi
  flock -u "$lock"
  exec {lock}>&-
}

# The program files of a prefix are only ever read (Wine rewrites them only when it updates a
# prefix to a new Wine, which gives a new template key), so they are shared as hard links; every
# other file (registry, profiles, .ini files) is a copy of its own. That makes a copy take
# 15 MB instead of 700. A scenario that puts a file of its own in place of one of them must
# replace the link (cp --remove-destination), never write through it: cp alone would rewrite the
# template and the same file of every prefix running beside it, and a program of another scenario
# that loads that DLL while it is half written dies in Wine's loader.
PROGRAM_FILE_PATTERNS=('*.dll' '*.exe' '*.sys' '*.drv')

clone_prefix() {  # template destination
  local src=$1 dst=$2 p
  local -a excludes=() names=()
  for p in "${PROGRAM_FILE_PATTERNS[@]}"; do
    excludes+=(--exclude="$p")
    names+=(${names[0]+-o} -name "$p")
  done
  mkdir -p "$dst"
  tar -C "$src" "${excludes[@]}" -cf - . | tar -C "$dst" -xf -
  (cd "$src" && find . -type f \( "${names[@]}" \) -print0 | xargs -0 cp -l --parents -t "$dst")
}

start_xvfb() {
  local file=$RUN/display n=''
  : >"$file"
  # -noreset: root-window properties a scenario sets (the work area) outlive the client that set them.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${E2E_SCREEN_WIDTH}x${E2E_SCREEN_HEIGHT}x24" 3>"$file" >"$RUN/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local deadline=$((SECONDS + 15))
  while [[ -z $n ]]; do
    kill -0 "$XVFB_PID" 2>/dev/null || die "Xvfb did not start: $(cat "$RUN/xvfb.log")"
    ((SECONDS < deadline)) || die "Xvfb did not report its display"
    sleep 0.05
    n=$(tr -dc '0-9' <"$file")
  done
  export DISPLAY=":$n"
}

# Everything a scenario reaches through the prefix: the product where an installer would put it,
# the Magnification double in the system folder (the program loads it from there only), and the
# driver in a folder of its own.
install_into_prefix() {
  local c=$WINEPREFIX/drive_c
  mkdir -p "$c/Program Files/Duskveil" "$c/e2e"
  cp "$E2E_EXE" "$c/Program Files/Duskveil/Duskveil.exe"
  cp "$E2E_TOOLS/Magnification.dll" "$c/windows/system32/"
  cp "$E2E_TOOLS/e2e_driver.exe" "$E2E_TOOLS/e2e_menu_probe.dll" "$c/e2e/"
  local d
  for d in "$c"/users/*/AppData/Roaming; do
    [[ $d == */users/Public/* ]] || E2E_APPDATA=$d
  done
  [[ -n ${E2E_APPDATA:-} ]] || die "no user profile in the Wine prefix"
  export E2E_APPDATA
}

cleanup() {
  local rc=$?
  set +e
  if [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then
    timeout 20 wineserver -k 2>/dev/null
    timeout 20 wineserver -w 2>/dev/null
  fi
  if [[ -n ${XVFB_PID:-} ]]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  if [[ -n ${WINEPREFIX:-} && -d $WINEPREFIX ]]; then
    if ((rc != 0)); then
      mkdir -p "$RUN/artifacts"
      cp -r "${E2E_APPDATA:-/nonexistent}/Duskveil2" "$RUN/artifacts/" 2>/dev/null
      cp "$WINEPREFIX/drive_c/windows/system32/magnification.log" "$RUN/artifacts/" 2>/dev/null
      say "artifacts kept in $RUN"
    fi
    if ((rc != 0 && E2E_KEEP == 1)); then
      say "prefix kept in $WINEPREFIX"
    else
      rm -rf "$WINEPREFIX"
    fi
  fi
  exit "$rc"
}

run_scenario() {
  local name=$1 kind=${2:-scenario}
  # grep reads the files itself: `cat | grep -q` under pipefail fails now and then, when grep
  # stops at the match while cat is still writing (SIGPIPE).
  grep -qh "^${kind}_$name()" "$HERE"/scenarios_*.sh || die "no $kind '$name'"
  : "${E2E_EXE:?}" "${E2E_TOOLS:?}"
  [[ -f $E2E_EXE ]] || die "Duskveil.exe not built: $E2E_EXE"
  ensure_template
  RUN=$E2E_WORK/run/$name
  rm -rf "$RUN"
  mkdir -p "$RUN"
  export E2E_RUN=$RUN
  trap cleanup EXIT
  export WINEPREFIX=$RUN/prefix
  clone_prefix "$TEMPLATE" "$WINEPREFIX"
  start_xvfb
  install_into_prefix

  # A scenario that has to wait for the real clock asks for more time with a line
  # "# e2e-timeout <name> <seconds>" in its file (CTest allows 180 s in all).
  local limit=$E2E_TIMEOUT asked
  asked=$(sed -n "s/^# e2e-timeout $name \([0-9][0-9]*\)\$/\1/p" "$HERE"/scenarios_*.sh | head -n 1)
  [[ -n $asked ]] && limit=$asked
  local rc=0
  # timeout runs the scenario in a process group of its own and signals all of it, so programs
  # the scenario left running in the background go too; wineserver -k in cleanup does the rest.
  timeout -k 5 "$limit" bash "$HERE/scenarios.sh" "$name" "$kind" || rc=$?
  if ((rc == 124 || rc == 137)); then
    say "FAIL: scenario '$name' did not finish within $limit s"
  fi
  return "$rc"
}

require_tools
case ${1:-} in
  template) ensure_template ;;
  run) run_scenario "${2:?scenario name}" ;;
  # Not a test: a function tool_<name> run the same way, for make targets (screenshot, timing).
  tool) run_scenario "${2:?tool name}" tool ;;
  *) die "usage: e2e.sh template | run <scenario> | tool <name>" ;;
esac
