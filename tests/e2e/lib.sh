# What every scenario shares: paths inside the prefix, starting and stopping the program, and
# reading its log and settings. Sourced by scenarios.sh.

EXE='C:\Program Files\Duskveil\Duskveil.exe'
DRIVER='C:\e2e\e2e_driver.exe'
CLASS=Duskveil2Class
TITLE=Duskveil
RUN_KEY='SOFTWARE\Microsoft\Windows\CurrentVersion\Run'
ICM_KEY='SOFTWARE\Microsoft\Windows NT\CurrentVersion\ICM'
DATA=$E2E_APPDATA/Duskveil2
LOG=$DATA/events.log
INI=$DATA/settings.ini
SYSTEM32=$WINEPREFIX/drive_c/windows/system32
MAGDLL=$SYSTEM32/Magnification.dll
MAGLOG=$SYSTEM32/magnification.log

TS='\[([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]\.[0-9]{3}\] '
MARKER='---------- session start ----------'
DEFAULT_LOAD_LINE='Loaded settings: intensity=0.385 brightness=1.000 extreme=0 legacy=0 pwmSafe=0'
DONE_TEXT=$'Done. The limit has been removed.\n\nNow restart your computer (click Restart, not Shut down).\nEverything should work after the restart.'

# ---- helpers ----

fail() {
  printf 'FAIL: %s\n' "$*" >&2
  if [[ -f $LOG ]]; then
    printf -- '--- events.log ---\n' >&2
    tr -d '\r' <"$LOG" >&2
  fi
  if [[ -f $INI ]]; then
    printf -- '--- settings.ini ---\n' >&2
    tr -d '\r' <"$INI" >&2
  fi
  local dxlog="$SYSTEM32/dxva2.log"
  if [[ -f $dxlog ]]; then
    printf -- '--- dxva2.log (last 40 lines) ---\n' >&2
    tr -d '\r' <"$dxlog" | tail -n 40 >&2
  fi
  if [[ -f $MAGLOG ]]; then
    printf -- '--- magnification.log ---\n' >&2
    tr -d '\r' <"$MAGLOG" >&2
  fi
  local f
  for f in "$E2E_RUN"/app*.out; do
    [[ -s $f ]] && printf -- '--- %s ---\n%s\n' "${f##*/}" "$(cat "$f")" >&2
  done
  exit 1
}

step() { printf '== %s\n' "$*"; }

expect_eq() {  # actual expected what
  [[ $1 == "$2" ]] || fail "$3: expected [$2], got [$1]"
}

# Under a loaded machine Wine now and then stalls or ends a driver process before it has printed
# a thing, where the same command at once answers. A driver that never began its command (it
# marks the start in a file) is run once more, whatever the command; so is one that began and
# printed nothing, when its command only looks (or sets a value again to what it already is).
# The output says so each time. Whatever the driver printed is passed on.
DRV_LOOKS=' window-rect window-visible window-pid acc-tree wait-window wait-visible wait-gone local-time reg-set-sz reg-set-dword reg-set-expand-sz '

drv() {
  local mark=started.$BASHPID.$RANDOM rc=0 attempt
  local began=$WINEPREFIX/drive_c/e2e/$mark
  if [[ $DRV_LOOKS != *" $1 "* ]]; then
    for attempt in 1 2; do
      rc=0
      E2E_DRIVER_MARK="C:\\e2e\\$mark" timeout 30 wine "$DRIVER" "$@" || rc=$?
      ((rc != 0 && attempt == 1)) && [[ ! -f $began ]] || break
      printf "e2e: the driver's %s ended with %d before it began; run once more\n" "$1" "$rc" >&2
    done
    rm -f "$began"
    ((rc == 0)) || printf "e2e: the driver's %s ended with %d\n" "$1" "$rc" >&2
    return "$rc"
  fi
  local out err=$E2E_RUN/driver.$BASHPID.err
  for attempt in 1 2; do
    rc=0
    out=$(E2E_DRIVER_MARK="C:\\e2e\\$mark" timeout 30 wine "$DRIVER" "$@" 2>"$err") || rc=$?
    ((rc != 0 && attempt == 1)) && [[ ! -f $began || (-z $out && ! -s $err) ]] || break
    if [[ -f $began ]]; then
      printf "e2e: the driver's %s ended with %d and printed nothing; asked once more\n" "$1" "$rc" >&2
    else
      printf "e2e: the driver's %s ended with %d before it began; asked once more\n" "$1" "$rc" >&2
    fi
    [[ -s $err ]] && cat "$err" >&2
    rm -f "$began"
  done
  rm -f "$began"
  [[ -s $err ]] && cat "$err" >&2
  rm -f "$err"
  [[ -z $out ]] || printf '%s\n' "$out"
  return "$rc"
}

APP_RUNS=0
# Starts Duskveil.exe in the background. Its exit code lands in a file, which wait_app can poll
# against a deadline; bash's wait has no time limit.
start_app() {
  APP_RUNS=$((APP_RUNS + 1))
  APP=$APP_RUNS
  rm -f "$E2E_RUN/app$APP.rc"
  (
    rc=0
    wine "$EXE" "$@" >"$E2E_RUN/app$APP.out" 2>&1 || rc=$?
    echo "$rc" >"$E2E_RUN/app$APP.rc"
  ) &
}

app_running() { [[ ! -f $E2E_RUN/app$1.rc ]]; }

wait_app() {  # run-number timeout-s -> APP_RC
  local deadline=$((SECONDS + $2))
  while app_running "$1"; do
    ((SECONDS < deadline)) || fail "Duskveil.exe (start $1) still running after $2 s"
    sleep 0.1
  done
  APP_RC=$(cat "$E2E_RUN/app$1.rc")
}

wait_main_window() {
  drv wait-window "$CLASS" "$TITLE" 30000 || fail "the main window did not appear"
}

log_lines() { [[ -f $LOG ]] && tr -d '\r' <"$LOG"; }

wait_log_count() {  # fixed-text count timeout-s: until the log holds the text on that many lines
  local deadline=$((SECONDS + $3)) n
  while :; do
    n=$(log_lines | grep -cF -- "$1" || true)
    ((n >= $2)) && return 0
    ((SECONDS < deadline)) || fail "events.log holds '$1' $n times, expected $2"
    sleep 0.1
  done
}

# grep -c reads to the end: -q would stop at the first match, and under pipefail the writer's
# SIGPIPE would then fail the pipeline (and turn expect_log_lacks into a silent pass).
expect_log_has() { log_lines | grep -cF -- "$1" >/dev/null || fail "events.log lacks '$1'"; }
expect_log_lacks() { ! log_lines | grep -cF -- "$1" >/dev/null || fail "events.log should not contain '$1'"; }

# The load line is the only one with this prefix; compare the message after the time stamp.
expect_load_line() {
  local line
  line=$(log_lines | grep -E "^${TS}Loaded settings: " || true)
  [[ -n $line ]] || fail "no 'Loaded settings' line"
  expect_eq "${line#*] }" "$1" "load line"
}

# Every line is the run marker or time stamp + message, each ends in CR LF, the text is UTF-8.
expect_log_well_formed() {
  [[ -s $LOG ]] || fail "events.log missing or empty"
  iconv -f UTF-8 -t UTF-8 "$LOG" >/dev/null 2>&1 || fail "events.log is not valid UTF-8"
  local lf crlf
  lf=$(tr -cd '\n' <"$LOG" | wc -c)
  crlf=$(grep -c $'\r$' "$LOG" || true)
  expect_eq "$crlf" "$lf" "lines ending in CR LF"
  expect_eq "$(tail -c 2 "$LOG" | od -An -tx1 | tr -d ' ')" "0d0a" "end of events.log"
  local line
  while IFS= read -r line; do
    [[ $line == "$MARKER" || $line =~ ^${TS}[^[:space:]] ]] || fail "malformed log line: [$line]"
  done < <(log_lines)
  expect_eq "$(log_lines | head -n 1)" "$MARKER" "first line of events.log"
}

# settings.ini value of a key in a section, CR stripped; empty when absent.
ini_get() {  # section key
  tr -d '\r' <"$INI" | awk -v s="[$1]" -v k="$2" '
    /^\[/ { inside = ($0 == s); next }
    inside && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }'
}

expect_ini() {  # section key expected
  [[ -f $INI ]] || fail "settings.ini missing"
  expect_eq "$(ini_get "$1" "$2")" "$3" "settings.ini [$1] $2"
}

write_ini() {  # lines...: writes settings.ini with CR LF, as a Windows editor would
  mkdir -p "$DATA"
  printf '%s\r\n' "$@" >"$INI"
}

run_value() { drv reg-query HKCU "$RUN_KEY" Duskveil2 || true; }

quit_app() {  # run-number
  local rc=0
  drv tray-menu "$CLASS" "$TITLE" Quit >/dev/null || rc=$?
  ((rc == 0)) || fail "could not choose Quit (the driver ended with $rc)"
  wait_app "$1" 20
  expect_eq "$APP_RC" 0 "exit code after Quit"
}

