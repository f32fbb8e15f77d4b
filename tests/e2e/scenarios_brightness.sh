# Display brightness and PWM-safe mode, with DDC/CI monitors played by the dxva2.dll double.

PROGDIR="$WINEPREFIX/drive_c/Program Files/Duskveil"
DXLOG=$SYSTEM32/dxva2.log
DXSTATE=$SYSTEM32/dxva2-monitors.txt
MONITOR0='DXVA2:\\.\DISPLAY1#0'

# ---- helpers ----

# Puts the double into the system folder, where the program loads dxva2.dll from (ahead of Wine's
# own, by the override), with these physical monitors ("<min> <current> <max> [flags]").
use_dxva2() {
  # Wine's own dxva2.dll there is a hard link shared with the template and the other prefixes.
  cp --remove-destination "$E2E_TOOLS/dxva2.dll" "$SYSTEM32/"
  (($(stat -c %h "$SYSTEM32/dxva2.dll") == 1)) || fail "the dxva2 double shares its file with another prefix"
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dxva2=n,b"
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
  # As Windows registers its own locator: callable from any apartment, the display-I/O thread's too.
  drv reg-set-sz HKLM "$LOCATOR_KEY" ThreadingModel Both || fail "could not register the WMI double"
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

# The restore runs on the display-I/O thread after the decision is logged: wait for its write.
wait_last_level() {  # level timeout-s
  local deadline=$((SECONDS + $2))
  while [[ $(dx_last_level) != "$1" ]]; do
    ((SECONDS < deadline)) || fail "the last level written is $(dx_last_level), expected $1"
    sleep 0.1
  done
}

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

# Figures for the record: how long the window procedure answered nothing while two polls ran with
# DDC/CI latencies (get 40 ms, capabilities 40 ms, two monitors), and how long the restore at Quit
# takes. The device calls run on the display-I/O thread, so the window is not held by them.
scenario_pwm_safe_timings() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_wmi_panels '30 DISPLAY\E2E\PANEL_0'
  use_dxva2 "0 40 100 get=40 caps=40" "0 60 100 get=40 caps=40"
  start_app
  wait_main_window
  wait_log_count "PWM-safe: 3 display(s) confirmed locked at 100%" 1 20
  step "the longest time the window answered nothing, over two polls"
  local hold polled
  polled=$(wc -l <"$DXLOG")
  # A probe every 5 ms, not back to back: Windows and Wine make WM_TIMER only when no other message
  # waits, and a flood of them would keep the polls from ever coming.
  hold=$(drv slowest-reply "$CLASS" "$TITLE" 4500 5) || fail "the window did not answer"
  hold=${hold%%.*}
  printf '   longest hold: %s ms (device latencies per poll: 80 ms, on the display-I/O thread)\n' "$hold"
  # The polls did run, with their latencies: within a poll the second monitor's read ends 40 ms
  # after the first one's. A loaded machine may have made only one by now.
  local reads deadline=$((SECONDS + 10))
  while :; do
    reads=$(tail -n +"$((polled + 1))" "$DXLOG" | tr -d '\r' | awk '/ GetMonitorBrightness / { print $1 }')
    (($(wc -l <<<"$reads") >= 4)) && break
    ((SECONDS < deadline)) || fail "the polls read no brightness: [$reads]"
    sleep 0.1
  done
  awk 'NR > 1 { d = $1 - last; if (d >= 35 && d <= 200) ok = 1 } { last = $1 } END { exit !ok }' <<<"$reads" ||
    fail "no two brightness reads 40 ms apart: the latencies were not played"
  ((hold < 100)) || fail "a poll held the window $hold ms"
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
  # The row comes with the start-up listing, which the display-I/O thread may still be reading.
  wait_log_count "PWM-safe targets: $# controllable (was 0)" 1 30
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
  step "the recorded value is written back"
  wait_last_level 40 5
  expect_eq "$(dx_count 'SetMonitorBrightness 0 100 ignored')" 1 "sets to 100 in the double's log"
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

# ---- the window stays responsive while the displays are slow ----

SLOW_MONITORS=("0 40 100 get=300 caps=300 set=300" "0 60 100 get=300 caps=300 set=300")

# The slowest reply to a WM_NULL sent every 5 ms over three polls, first with the mode off (the
# floor of this machine and this run), then with the mode on: two monitors whose every call takes
# 300 ms must not hold the window's thread.
scenario_pwm_safe_slow_monitors_keep_the_window_answering() {
  use_dxva2 "${SLOW_MONITORS[@]}"
  write_ini "[Settings]" "PWMSafeMode=0"
  start_app
  wait_main_window
  # The start-up listing comes first, in either mode.
  wait_log_count "PWM-safe targets: 2 controllable (was 0)" 1 30
  local off on
  off=$(drv slowest-reply "$CLASS" "$TITLE" 6500 5) || fail "the window did not answer (mode off)"
  quit_app 1
  write_ini "[Settings]" "PWMSafeMode=1"
  start_app
  wait_main_window
  wait_log_count "PWM-safe: 2 display(s) confirmed locked at 100%" 1 30
  on=$(drv slowest-reply "$CLASS" "$TITLE" 6500 5) || fail "the window did not answer (mode on)"
  printf '   slowest reply, mode off: %s ms (%s probes); mode on: %s ms (%s probes)\n' ${off} ${on}
  local offMs=${off%% *} onMs=${on%% *}
  step "with the mode on no reply waits for a device call"
  # Either within a frame of the mode-off floor, or short of half of one 300 ms call: a busy
  # machine holds an idle window that long now and then (seen between two polls, with no job
  # out), where a device call on the window's thread would hold it 300 ms at least.
  awk -v on="$onMs" -v off="$offMs" 'BEGIN { exit !(on <= off + 16 || on < 150) }' ||
    fail "slowest reply $onMs ms with the mode on against $offMs ms with it off"
  quit_app 2
  expect_eq "$(monitor_level 0) $(monitor_level 1)" "40 60" "levels after Quit"
  expect_handles_balanced
}

# Log-off while locked and filtered: the cursors, the gamma ramp and the colour effect go back at
# once, the brightness after them, on the display-I/O thread, and the monitor is at 40 again. Under
# Wine the cursors cannot be read back (SetSystemCursor changes nothing), so the colour effect,
# restored on the same thread right after them and before the brightness job is handed over,
# marks the moment; the native tests prove the order of every step.
scenario_pwm_safe_end_session_fastest_first() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100 get=200 set=200"
  popup_open_at_corner
  wait_log_count "PWM-safe: 1 display(s) confirmed locked at 100%" 1 20
  step "NIGHT puts the filter on"
  popup_click 250 447
  local deadline=$((SECONDS + 10))
  until tr -d '\r' <"$MAGLOG" | grep '^MagSetFullscreenColorEffect ' | grep -cvxF "$(identity_line)" >/dev/null; do
    ((SECONDS < deadline)) || fail "the filter did not reach the screen"
    sleep 0.1
  done
  step "log-off: everything goes back, the monitor to 40"
  timeout 30 wineboot --end-session >/dev/null 2>&1 || true
  wait_level 0 40 10
  wait_app 1 20
  local identity restored
  identity=$(tr -d '\r' <"$SYSTEM32/magnification-calls.log" | grep -F " $(identity_line)" | tail -n 1 | awk '{ print $1 }')
  restored=$(tr -d '\r' <"$DXLOG" | grep 'SetMonitorBrightness 0 40' | tail -n 1 | awk '{ print $1 }')
  [[ -n $identity ]] || fail "the colour effect was not put back at log-off"
  printf '   colour effect back %s ms before the brightness write ended\n' "$((restored - identity))"
  # The write itself takes 200 ms: the colour effect must be back before it began.
  ((identity <= restored - 200)) || fail "the colour effect came back at $identity, the brightness write began before it (ended $restored)"
  expect_ini Settings PWMSafeMode 1
  [[ -z $(ini_get PWMSafeSnapshots Count) ]] || fail "the restored snapshot outlived the log-off"
  expect_handles_balanced
}

# A monitor that stops answering just before Quit: every set takes 10 s. The program ends within
# the 5 s bound, names the display in its log and keeps its recorded brightness in settings.ini,
# and the next start gives it back.
scenario_pwm_safe_hung_monitor_at_quit() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100"
  start_locked
  step "the monitor now takes 10 s for every set"
  set_monitors "0 100 100 set=10000"
  local hung normal
  hung=$(timed_quit 1)
  expect_log_has "PWM-safe: restore not finished within 5000 ms - kept for the next start: $MONITOR0"
  expect_ini PWMSafeSnapshots Name0 "$MONITOR0"
  expect_ini PWMSafeSnapshots Percent0 40
  step "the next start, with the monitor answering again, keeps the recorded 40 and gives it back"
  set_monitors "0 100 100"
  start_app
  wait_main_window
  wait_log_count "PWM-safe: 1 display(s) confirmed locked at 100%" 2 20
  expect_ini PWMSafeSnapshots Percent0 40
  normal=$(timed_quit 2)
  expect_eq "$(monitor_level 0)" 40 "level after the second run's Quit"
  [[ -z $(ini_get PWMSafeSnapshots Count) ]] || fail "the snapshot outlived its restore"
  printf '   Quit to exit: %s ms with the hung monitor, %s ms with it answering\n' "$hung" "$normal"
  # Wine's own part of ending a process is in both; the hung device may add the bound, no more.
  ((hung - normal < 5000 + 1000)) || fail "the hung monitor held the exit $((hung - normal)) ms"
}

# Two monitors, the first hanging on writes for 10 s at Quit: the second is written back at once,
# not after the first, and only the first stays recorded for the next start.
scenario_pwm_safe_hung_monitor_holds_back_only_itself() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100" "0 60 100"
  start_app
  wait_main_window
  wait_log_count "PWM-safe: 2 display(s) confirmed locked at 100%" 1 20
  step "the first monitor now takes 10 s for every set"
  set_monitors "0 100 100 set=10000" "0 100 100"
  local quit
  quit=$(timed_quit 1)
  step "the second monitor is back at 60; the first is kept for the next start"
  expect_eq "$(monitor_level 1) $(monitor_level 0)" "60 100" "levels after Quit"
  expect_log_has "PWM-safe: restore not finished within 5000 ms - kept for the next start: $MONITOR0"
  expect_log_lacks "refused their brightness"
  expect_ini PWMSafeSnapshots Count 1
  expect_ini PWMSafeSnapshots Name0 "$MONITOR0"
  expect_ini PWMSafeSnapshots Percent0 40
  local began written
  began=$(tr -d '\r' <"$DXLOG" | grep 'WriteBegins 0 40' | tail -n 1 | awk '{ print $1 }')
  written=$(tr -d '\r' <"$DXLOG" | grep 'SetMonitorBrightness 1 60' | tail -n 1 | awk '{ print $1 }')
  [[ -n $began && -n $written ]] || fail "the restore wrote neither monitor"
  printf '   Quit to exit: %s ms; the second monitor written %s ms after the hung write began\n' "$quit" \
    "$((written - began))"
  # Written while the first still hung (its write ended with the process), not after it. How long
  # the exit may take with a hung monitor is pwm_safe_hung_monitor_at_quit's to check.
  ((written - began < 5000)) || fail "the second monitor waited for the first"
  # The hung write's handles end with the process, not destroyed: no balance to check here.
}

# A monitor whose reads fail at Quit (in stand-by, on another input) keeps its record, named in
# the log; the next start, with the mode off and the monitor answering again at the lock's 100,
# gives it its brightness back.
scenario_pwm_safe_unreadable_monitor_keeps_its_record() {
  write_ini "[Settings]" "PWMSafeMode=1"
  use_dxva2 "0 40 100"
  start_locked
  step "the monitor's reads now fail: Quit cannot write it back"
  set_monitors "0 100 100 getfail"
  quit_app 1
  expect_log_has "PWM-safe: 1 display(s) refused their brightness - kept for the next start: $MONITOR0"
  expect_eq "$(monitor_level 0)" 100 "level after Quit"
  expect_ini PWMSafeSnapshots Name0 "$MONITOR0"
  expect_ini PWMSafeSnapshots Percent0 40
  step "the next start, the mode off and the monitor answering: 40 comes back"
  sed -i 's/^PWMSafeMode=1\r$/PWMSafeMode=0\r/' "$INI"
  set_monitors "0 100 100"
  start_app
  wait_main_window
  wait_log_count "PWM-safe: restoring 1 display(s) held by an earlier run" 1 20
  wait_level 0 40 10
  wait_ini PWMSafeSnapshots Count '' 10
  quit_app 2
  expect_eq "$(monitor_level 0)" 40 "level after the second Quit"
  expect_handles_balanced
}

timed_quit() {  # run-number: prints the ms from the menu's Quit to the end of the process
  drv tray-menu "$CLASS" "$TITLE" Quit >/dev/null || fail "could not choose Quit"
  # The menu has closed on Quit: the window's destruction runs from here on.
  local start_ms
  start_ms=$(date +%s%3N)
  wait_app "$1" 20
  expect_eq "$APP_RC" 0 "exit code after Quit"
  printf '%s' "$(($(date +%s%3N) - start_ms))"
}

# Without a Monitor Configuration API there are no DDC/CI monitors, and the log says so once. A
# dxva2.dll beside the program is never loaded: only the system folder counts, and there Wine's
# own is switched off for this run.
scenario_pwm_safe_without_dxva2() {
  write_ini "[Settings]" "PWMSafeMode=1"
  cp "$E2E_TOOLS/dxva2.dll" "$PROGDIR/"
  printf '0 40 100\n' >"$PROGDIR/dxva2-monitors.txt"
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dxva2="
  start_app
  wait_main_window
  wait_log_count "DDC/CI unavailable: dxva2.dll could not be loaded (error " 1 20
  wait_log_count "PWM-safe restored from settings: 0 target(s) visible at startup (none yet - will re-probe via poll)" 1 10
  quit_app 1
  expect_eq "$(log_lines | grep -cF 'DDC/CI unavailable')" 1 "lines about the missing API"
  [[ ! -e $PROGDIR/dxva2.log ]] || fail "the dxva2.dll beside the program was loaded"
}
