# Display brightness and PWM-safe mode, with DDC/CI monitors played by the dxva2.dll double.

PROGDIR="$WINEPREFIX/drive_c/Program Files/Duskveil"
DXLOG=$PROGDIR/dxva2.log
DXSTATE=$PROGDIR/dxva2-monitors.txt
MONITOR0='DXVA2:\\.\DISPLAY1#0'

# ---- helpers ----

# Puts the double beside the exe with these physical monitors ("<min> <current> <max> [flags]").
use_dxva2() {
  cp "$E2E_TOOLS/dxva2.dll" "$PROGDIR/"
  set_monitors "$@"
}

set_monitors() {  # lines...; none unplugs every monitor
  if (($# == 0)); then
    : >"$DXSTATE.new"
  else
    printf '%s\n' "$@" >"$DXSTATE.new"
  fi
  mv "$DXSTATE.new" "$DXSTATE"
}

monitor_level() { awk -v n="$(($1 + 1))" 'NR == n { print $2 }' "$DXSTATE"; }

wait_level() {  # index level timeout-s
  local deadline=$((SECONDS + $3))
  while [[ $(monitor_level "$1") != "$2" ]]; do
    ((SECONDS < deadline)) || fail "monitor $1 is at $(monitor_level "$1"), expected $2"
    sleep 0.1
  done
}

WMILOG=$PROGDIR/wmi.log
WMISTATE=$PROGDIR/wmi-panels.txt
LOCATOR_KEY='Software\Classes\CLSID\{4590F811-1D3A-11D0-891F-00AA004B2E24}\InprocServer32'

# Registers the WMI double as the locator's server in this throwaway prefix, with these panels
# ("<percent> <instance-name> [ignore]").
use_wmi_panels() {
  cp "$E2E_TOOLS/e2e_wmi.dll" "$PROGDIR/"
  printf '%s\n' "$@" >"$WMISTATE"
  drv reg-set-sz HKLM "$LOCATOR_KEY" "" 'C:\Program Files\Duskveil\e2e_wmi.dll' || fail "could not register the WMI double"
}

panel_level() { awk -v n="$(($1 + 1))" 'NR == n { print $1 }' "$WMISTATE"; }

# Every COM object the double handed out was released by the time it was unloaded.
expect_wmi_released() {
  [[ -f $WMILOG ]] || fail "the WMI double was never called"
  local last
  last=$(tr -d '\r' <"$WMILOG" | tail -n 1)
  [[ $last == *" unloaded live=0" ]] || fail "WMI objects still alive at unload: [$last]"
}

# The level of the last brightness set the double was asked for, accepted or ignored.
dx_last_level() { tr -d '\r' <"$DXLOG" | grep 'SetMonitorBrightness' | tail -n 1 | awk '{ print $4 }'; }

dx_count() { [[ -f $DXLOG ]] && tr -d '\r' <"$DXLOG" | grep -c -- "$1" || true; }

# Every physical-monitor handle the program obtained was destroyed, once, and no call got a
# handle it did not own.
expect_handles_balanced() {
  [[ -f $DXLOG ]] || fail "the dxva2 double was never called"
  local opened destroyed
  opened=$(tr -d '\r' <"$DXLOG" | awk '/GetPhysicalMonitorsFromHMONITOR [0-9]+ ->/ { n += NF - 4 } END { print n + 0 }')
  destroyed=$(tr -d '\r' <"$DXLOG" | awk '/ DestroyPhysicalMonitors / { n += NF - 3 } / DestroyPhysicalMonitor / { n++ } END { print n + 0 }')
  ((opened > 0)) || fail "no physical monitor was ever opened"
  expect_eq "$destroyed" "$opened" "physical monitors destroyed vs opened"
  expect_eq "$(dx_count BAD)" 0 "calls with a handle not open"
}

start_locked() {  # waits until the lock is confirmed once
  start_app
  wait_main_window
  wait_log_count "PWM-safe: 1 display(s) confirmed locked at 100%" 1 20
}

# ---- scenarios ----

scenario_pwm_safe_lock_and_restore() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100"
  start_locked
  step "the monitor at 40 was found, recorded and driven to 100"
  expect_log_has "PWM-safe restored from settings: 1 target(s) visible at startup"
  expect_log_has "PWM-safe targets: 1 controllable (was 0)"
  expect_eq "$(monitor_level 0)" 100 "level while locked"
  step "the recorded brightness is in settings.ini while the lock holds"
  expect_ini PWMSafeSnapshots Count 1
  expect_ini PWMSafeSnapshots Name0 "$MONITOR0"
  expect_ini PWMSafeSnapshots Percent0 40
  step "Quit puts 40 back and keeps the mode on"
  quit_app 1
  expect_eq "$(monitor_level 0)" 40 "level after Quit"
  expect_ini Settings PWMSafeMode 1
  [[ -z $(ini_get PWMSafeSnapshots Count) ]] || fail "the snapshot section outlived the restore"
  expect_handles_balanced
}

scenario_pwm_safe_drift_reasserted() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100"
  start_locked
  step "the monitor drifts to 30; the next poll drives it back to 100"
  set_monitors "0 30 100"
  wait_level 0 100 5
  wait_log_count "PWM-safe: 1 display(s) confirmed locked at 100%" 2 5
  step "Quit gives back the brightness the user had, not the drifted one"
  quit_app 1
  expect_eq "$(monitor_level 0)" 40 "level after Quit"
  expect_handles_balanced
}

scenario_pwm_safe_waits_for_a_display() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2
  start_app
  wait_main_window
  wait_log_count "PWM-safe restored from settings: 0 target(s) visible at startup (none yet - will re-probe via poll)" 1 20
  step "a monitor plugged in is found by the poll and locked"
  set_monitors "0 55 100"
  wait_log_count "PWM-safe targets: 1 controllable (was 0)" 1 10
  wait_log_count "PWM-safe: 1 display(s) confirmed locked at 100%" 1 10
  expect_eq "$(monitor_level 0)" 100 "level while locked"
  quit_app 1
  expect_eq "$(monitor_level 0)" 55 "level after Quit"
  expect_handles_balanced
}

scenario_pwm_safe_ignored_sets_slow_down() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100 ignore"
  start_app
  wait_main_window
  step "a monitor that ignores every set: one lock-pending line"
  wait_log_count "PWM-safe: lock pending (0 of 1 at 100%) - poll will re-assert" 1 10
  step "the tenth failed verification slows the retries"
  wait_log_count "PWM-safe: display will not hold 100% after 10 attempts - slowing retries to 30s" 1 40
  expect_eq "$(log_lines | grep -cF 'PWM-safe: lock pending')" 1 "lock-pending lines"
  step "a display change resets the pace"
  drv post "$CLASS" "$TITLE" 0x007E 32 0 || fail "could not post WM_DISPLAYCHANGE"
  wait_log_count "PWM-safe: display change - retry pace reset" 1 10
  quit_app 1
  expect_eq "$(dx_last_level)" 40 "last level written"
  expect_ini Settings PWMSafeMode 1
  expect_handles_balanced
}

scenario_pwm_safe_end_session() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100"
  start_locked
  step "log-off while locked puts the recorded value back"
  timeout 30 wineboot --end-session >/dev/null 2>&1 || true
  wait_level 0 40 10
  wait_app 1 20
  expect_ini Settings PWMSafeMode 1
  expect_handles_balanced
}

scenario_pwm_safe_killed_then_restarted() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100"
  start_locked
  step "the program is killed while the monitor is held at 100"
  drv terminate "$(drv window-pid "$CLASS" "$TITLE")" || fail "could not end Duskveil.exe"
  wait_app 1 20
  expect_eq "$(monitor_level 0)" 100 "level after the kill"
  step "the next run keeps the recorded 40 and gives it back at Quit"
  start_app
  wait_main_window
  wait_log_count "PWM-safe: 1 display(s) confirmed locked at 100%" 2 20
  expect_ini PWMSafeSnapshots Percent0 40
  quit_app 2
  expect_eq "$(monitor_level 0)" 40 "level after the second run's Quit"
  expect_handles_balanced
}

scenario_pwm_safe_panel_via_wmi() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_wmi_panels '40 DISPLAY\E2E\PANEL_0'
  start_locked
  step "the built-in panel at 40 was found through WMI and set to 100"
  expect_eq "$(panel_level 0)" 100 "panel level while locked"
  expect_ini PWMSafeSnapshots Name0 'DISPLAY\E2E\PANEL_0'
  expect_ini PWMSafeSnapshots Percent0 40
  tr -d '\r' <"$WMILOG" | grep -c 'SetBlanket authn=10 authz=0 level=3 impersonation=3 caps=0' >/dev/null ||
    fail "no proxy blanket with WinNT authentication at call level and impersonation"
  step "Quit puts 40 back"
  quit_app 1
  expect_eq "$(panel_level 0)" 40 "panel level after Quit"
  expect_wmi_released
}

# Figures for the record: how long one poll holds the window procedure with DDC/CI latencies
# (get 40 ms, capabilities 40 ms, two monitors), and how long the restore at Quit takes.
scenario_pwm_safe_timings() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_wmi_panels '30 DISPLAY\E2E\PANEL_0'
  use_dxva2 "0 40 100 get=40 caps=40" "0 60 100 get=40 caps=40"
  start_app
  wait_main_window
  wait_log_count "PWM-safe: 3 display(s) confirmed locked at 100%" 1 20
  step "the longest time the window answered nothing, over two polls"
  local hold
  hold=$(drv longest-hold "$CLASS" "$TITLE" 4500) || fail "the window did not answer"
  printf '   longest hold: %s ms (device latencies per poll: 160 ms)\n' "$hold"
  ((hold >= 150)) || fail "a poll held the window only $hold ms: the latencies were not played"
  ((hold < 1000)) || fail "a poll held the window $hold ms"
  step "the restore at Quit"
  local before start_ms
  before=$(wc -l <"$DXLOG")
  start_ms=$(date +%s%3N)
  quit_app 1
  printf '   Quit to exit: %s ms\n' "$(($(date +%s%3N) - start_ms))"
  local first last
  first=$(tail -n +"$((before + 1))" "$DXLOG" | head -n 1 | awk '{ print $1 }')
  last=$(tail -n +"$((before + 1))" "$DXLOG" | grep SetMonitorBrightness | tail -n 1 | awk '{ print $1 }')
  printf '   restore of two monitors: %s ms of device calls\n' "$((last - first))"
  # The restore begins with the WMI walk, which the double stamps too.
  first=$(tr -d '\r' <"$WMILOG" | awk -v t="$first" '$1 <= t' | grep ' ExecQuery ' | tail -n 1 | awk '{ print $1 }')
  [[ -n $first ]] && printf '   restore of a panel and two monitors: %s ms from the first WMI query\n' "$((last - first))"
  expect_eq "$(panel_level 0) $(monitor_level 0) $(monitor_level 1)" "30 40 60" "levels after Quit"
  expect_handles_balanced
  expect_wmi_released
}

# ---- the PWM-safe row of the popup, clicked through real input ----

# Regions of the row that hold no glyph: its outline and top bevel line, and two points of its
# gradient body between the labels and the ON/OFF text. The outline has the status colour, the
# bevel says whether the mode is on, the body is the state's gradient.
PWM_ROW_AT=(100 401)

pwm_row_regions() {  # png outline-rgb bevel-grey body-rgb-at-394 body-rgb-at-406 what
  local g=$3
  expect_regions "$1" \
    "PWM-safe row outline ($6)|160,384 $2" \
    "PWM-safe row top bevel ($6)|160,385 $g $g $g" \
    "PWM-safe row body, upper ($6)|230,394 $4 4" \
    "PWM-safe row body, lower ($6)|290,406 $5 4"
}

pwm_row_off_regions() { pwm_row_regions "$1" "255 210 0" 80 "25 21 11" "21 18 9" "off, display below 100%"; }
pwm_row_locked_regions() { pwm_row_regions "$1" "0 214 124" 120 "16 28 20" "13 24 17" "locked"; }

# Opens the popup from the tray with the monitors of the dxva2 double and the mode off.
pwm_row_popup() {  # monitor lines...
  write_ini "[Settings]" "PWMSafeMode=0"
  use_dxva2 "$@"
  POPUP_DPI=96
  popup_open_at_corner
  step "the popup shows the PWM-safe row for the monitor below 100%, amber and off"
  pwm_row_off_regions "$E2E_RUN/row-off.png"
  expect_eq "$(dx_count SetMonitorBrightness)" 0 "brightness sets before the click"
}

scenario_pwm_safe_row_toggles_the_lock() {
  pwm_row_popup "0 40 100"
  step "a click on the row locks the monitor at 100 and the lock is confirmed 750 ms later"
  popup_click "${PWM_ROW_AT[@]}"
  wait_log_count "PWM-safe toggled ON by user" 1 5
  wait_level 0 100 5
  expect_eq "$(dx_count 'SetMonitorBrightness 0 100')" 1 "sets to 100 in the double's log"
  wait_log_count "PWM-safe: 1 display(s) confirmed locked at 100%" 1 5
  wait_ini Settings PWMSafeMode 1 5
  expect_ini PWMSafeSnapshots Percent0 40
  step "the row turns green"
  pwm_row_locked_regions "$E2E_RUN/row-locked.png"
  step "a second click puts the user's 40 back and switches the mode off"
  popup_click "${PWM_ROW_AT[@]}"
  wait_log_count "PWM-safe toggled OFF by user" 1 5
  wait_level 0 40 5
  wait_ini Settings PWMSafeMode 0 5
  wait_ini PWMSafeSnapshots Count '' 5
  pwm_row_off_regions "$E2E_RUN/row-off-again.png"
  quit_app 1
  expect_eq "$(monitor_level 0)" 40 "level after Quit"
  expect_handles_balanced
}

scenario_pwm_safe_row_reverts_an_unconfirmed_lock() {
  pwm_row_popup "0 40 100 ignore"
  step "a click on the row sets 100, which the monitor ignores"
  popup_click "${PWM_ROW_AT[@]}"
  wait_log_count "PWM-safe toggled ON by user" 1 5
  step "750 ms later the lock is not confirmed and the toggle reverts"
  wait_log_count "PWM-safe: 100% lock not confirmed (0 of 1) - reverting toggle" 1 5
  wait_ini Settings PWMSafeMode 0 5
  expect_eq "$(dx_count 'SetMonitorBrightness 0 100 ignored')" 1 "sets to 100 in the double's log"
  expect_eq "$(dx_last_level)" 40 "last level written (the recorded value)"
  expect_eq "$(monitor_level 0)" 40 "level after the revert"
  step "the row is back to its off colours"
  pwm_row_off_regions "$E2E_RUN/row-reverted.png"
  expect_log_lacks "confirmed locked"
  expect_log_lacks "PWM-safe: lock pending"
  quit_app 1
  expect_ini Settings PWMSafeMode 0
  expect_eq "$(monitor_level 0)" 40 "level after Quit"
  expect_handles_balanced
}
