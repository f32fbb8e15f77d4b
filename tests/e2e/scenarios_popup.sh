# The popup: placement, visibility, the foreground, the DPI, and real pointer input.

WM_CLOSE=0x0010
WM_APP_TRAY=0x0401
# The version-4 callback's selection (NIN_SELECT) of icon 1, as the shell sends it after a click.
TRAY_SELECT=0x10400

# Without a window manager, hiding a window that was activated waits 2 s unless Wine leaves
# window management to itself.
popup_unmanaged() {
  drv reg-set-sz HKCU 'Software\Wine\X11 Driver' Managed N || fail "could not set Managed=N"
}

popup_start() {
  popup_unmanaged
  start_app
  wait_main_window
}

popup_rect() { drv window-rect "$CLASS" "$TITLE"; }
popup_visible() { drv window-visible "$CLASS" "$TITLE"; }

expect_popup_rect() {  # left top width height what
  local -a r
  read -ra r <<<"$(popup_rect)"
  expect_eq "${r[0]} ${r[1]} $((r[2] - r[0])) $((r[3] - r[1]))" "$1 $2 $3 $4" "$5"
}

wait_popup_visible() {  # 0|1 what
  drv wait-visible "$CLASS" "$TITLE" "$1" 5000 || fail "$2"
}

tray_click() { drv tray-click "$CLASS" "$TITLE" >/dev/null || fail "tray click not delivered"; }

scenario_popup_tray_click_shows_and_hides() {
  popup_start
  expect_eq "$(popup_visible)" 0 "visible after start-up"
  step "a left click on the tray icon opens the popup at the bottom-right corner of the work area"
  local us
  us=$(drv tray-click "$CLASS" "$TITLE" 5000) || fail "the popup did not open"
  printf '   tray click to visible: %s us\n' "$us"
  # The screen is the work area (no panel): 1280 x 1024, 10 px margins.
  expect_popup_rect 950 474 320 540 "popup placement"
  step "a second click hides it"
  tray_click
  wait_popup_visible 0 "the second click did not hide the popup"
  app_running 1 || fail "Duskveil.exe ended"
}

scenario_popup_reopen_guard() {
  popup_start
  tray_click
  wait_popup_visible 1 "the popup did not open"
  step "a tray click within 250 ms of a hide is ignored"
  drv post-pair "$CLASS" "$TITLE" $WM_CLOSE 0 0 $WM_APP_TRAY 0 $TRAY_SELECT 60 || fail "post-pair"
  sleep 0.5
  expect_eq "$(popup_visible)" 0 "visible after a click 60 ms after the hide"
  step "one after 250 ms opens it again"
  # Timed from a hide already seen (the check above): two posted messages 400 ms apart can reach
  # a busy program together, which would turn the click into one right after the hide.
  sleep 0.3
  drv post "$CLASS" "$TITLE" $WM_APP_TRAY 0 $TRAY_SELECT || fail "post"
  wait_popup_visible 1 "a click long after the hide did not reopen the popup"
}

scenario_popup_close_hides() {
  popup_start
  tray_click
  wait_popup_visible 1 "the popup did not open"
  step "WM_CLOSE (Alt+F4) hides the popup and the program runs on"
  drv post "$CLASS" "$TITLE" $WM_CLOSE 0 0 || fail "post WM_CLOSE"
  wait_popup_visible 0 "WM_CLOSE did not hide the popup"
  sleep 0.5
  app_running 1 || fail "Duskveil.exe ended after WM_CLOSE"
  drv wait-window "$CLASS" "$TITLE" 1000 || fail "the window was destroyed"
  step "and the tray icon opens it again"
  tray_click
  wait_popup_visible 1 "the popup did not reopen"
}

scenario_popup_hides_for_another_program() {
  popup_start
  tray_click
  wait_popup_visible 1 "the popup did not open"
  step "another program taking the foreground hides the popup"
  drv take-foreground "$CLASS" "$TITLE" 5000 || fail "the popup stayed open behind another program"
  app_running 1 || fail "Duskveil.exe ended"
}

scenario_popup_second_launch_shows_it() {
  popup_start
  step "a second launch opens the popup at its corner and exits with 0"
  start_app
  wait_app 2 30
  expect_eq "$APP_RC" 0 "exit code of the second instance"
  wait_popup_visible 1 "the second launch did not open the popup"
  expect_popup_rect 950 474 320 540 "popup placement"
}

scenario_popup_net_workarea() {
  step "a work area set through _NET_WORKAREA places the popup in its corner"
  xprop -root -format _NET_WORKAREA 32c -set _NET_WORKAREA '100, 50, 900, 850' || fail "xprop"
  popup_start
  tray_click
  wait_popup_visible 1 "the popup did not open"
  # Work area (100, 50) - (1000, 900): x = 1000 - 320 - 10, y = 900 - 540 - 10.
  expect_popup_rect 670 350 320 540 "popup placement in the work area"
}

scenario_popup_144_dpi() {
  drv reg-set-dword HKCU 'Control Panel\Desktop' LogPixels 144 || fail "could not set LogPixels"
  popup_start
  step "at 144 dpi the hidden window is already 480 x 810"
  # The window is born at 96 dpi and sized for its own DPI right after, on the same start-up
  # step: the wait for the window can land between the two, so the size is polled for.
  local -a r
  local size deadline=$((SECONDS + 10))
  while :; do
    read -ra r <<<"$(popup_rect)"
    size="$((r[2] - r[0]))x$((r[3] - r[1]))"
    [[ $size == 480x810 ]] && break
    ((SECONDS < deadline)) || break
    sleep 0.1
  done
  expect_eq "$size" 480x810 "window size at 144 dpi"
  step "and opens with 15 px margins"
  tray_click
  wait_popup_visible 1 "the popup did not open"
  expect_popup_rect 785 199 480 810 "popup placement at 144 dpi"
}

# ---- real input through SendInput ----

POPUP_X=0
POPUP_Y=0
popup_open_at_corner() {
  popup_start
  tray_click
  wait_popup_visible 1 "the popup did not open"
  local -a r
  read -ra r <<<"$(popup_rect)"
  POPUP_X=${r[0]}
  POPUP_Y=${r[1]}
}

# A click or a drag at panel units (96 dpi: one unit is one pixel of the popup).
popup_click() { drv mouse $((POPUP_X + $1)) $((POPUP_Y + $2)) || fail "click at ($1, $2)"; }
popup_drag() { drv mouse $((POPUP_X + $1)) $((POPUP_Y + $2)) $((POPUP_X + $3)) $((POPUP_Y + $4)) || fail "drag"; }

# A save writes key after key, so a value is polled for, never read once after another appeared.
wait_ini() {  # section key value timeout-s
  local deadline=$((SECONDS + $4))
  while [[ ! -f $INI || $(ini_get "$1" "$2") != "$3" ]]; do
    ((SECONDS < deadline)) || fail "settings.ini [$1] $2 is [$(ini_get "$1" "$2" 2>/dev/null)], expected [$3]"
    sleep 0.1
  done
}

scenario_popup_input_presets_and_drags() {
  popup_open_at_corner
  step "NIGHT sets warmth 1.0 and brightness 0.7, saved after the deferred save"
  popup_click 250 447
  wait_ini Filter Intensity 1000 10
  wait_ini Filter Brightness 700 10
  step "dragging brightness 40 units down lowers it by 40/198 of the range"
  popup_drag 240 200 240 240
  wait_ini Filter Brightness 497 10
  step "dragging warmth 99 units down from full gives 0.5"
  popup_drag 80 150 80 249
  wait_ini Filter Intensity 500 10
  step "a drag far below the window stops at the floor"
  popup_drag 240 150 240 1000
  wait_ini Filter Brightness 100 10
  step "EVENING"
  popup_click 160 447
  wait_ini Filter Intensity 584 10
  wait_ini Filter Brightness 850 10
}

scenario_popup_input_settings_page() {
  popup_open_at_corner
  step "the gear opens the settings page; ALLOW EXTREME DIM is saved at once"
  popup_click 292 29
  sleep 0.3
  popup_click 160 203
  wait_ini Settings AllowExtremeDim 1 10
  step "LAUNCH AT STARTUP writes the Run entry"
  popup_click 160 153
  wait_ini Settings LaunchAtStart 1 10
  [[ $(run_value) == "REG_SZ "* ]] || fail "no Run entry after LAUNCH AT STARTUP: $(run_value)"
  step "CLOSE goes back; a drag far below now reaches 0"
  popup_click 276 30
  sleep 0.3
  popup_drag 240 150 240 1000
  wait_ini Filter Brightness 0 10
  step "turning extreme dim off lifts it to the floor"
  popup_click 292 29
  sleep 0.3
  popup_click 160 203
  wait_ini Settings AllowExtremeDim 0 10
  wait_ini Filter Brightness 100 10
}

# ---- what reaches the screen: the Magnification double's log ----

# Red, green and blue factors of the last colour matrix the double accepted.
mag_last_factors() {
  [[ -f $MAGLOG ]] || return 0
  tr -d '\r' <"$MAGLOG" | grep '^MagSetFullscreenColorEffect ' | grep -v ' refused$' | tail -n 1 |
    awk '{ print $2, $8, $14 }'
}

wait_mag_factors() {  # "r g b" what
  local deadline=$((SECONDS + 5))
  while [[ $(mag_last_factors) != "$1" ]]; do
    ((SECONDS < deadline)) || fail "$2: screen factors [$(mag_last_factors)], expected [$1]"
    sleep 0.1
  done
}

DAY_FACTORS='1.000 0.939 0.515'
IDENTITY='1.000 1.000 1.000'

scenario_popup_input_matrices() {
  popup_open_at_corner
  step "DAY puts its warmth at full brightness on the screen"
  popup_click 70 447
  wait_mag_factors "$DAY_FACTORS" "DAY"
  step "VEIL takes it off and puts it back"
  popup_click 160 503
  wait_mag_factors "$IDENTITY" "VEIL off"
  popup_click 160 503
  wait_mag_factors "$DAY_FACTORS" "VEIL on"
  step "NIGHT is pure red at 70 %"
  popup_click 250 447
  wait_mag_factors '0.700 0.000 0.000' "NIGHT"
  step "a brightness drag follows the pointer: 40 units down from 0.7"
  popup_drag 240 200 240 240
  wait_mag_factors '0.498 0.000 0.000' "after the drag"
  wait_ini Filter Brightness 497 10
  wait_ini Filter Intensity 1000 10
}

scenario_popup_settings_extreme_dim_and_legacy_mode() {
  popup_open_at_corner
  popup_click 70 447
  wait_mag_factors "$DAY_FACTORS" "DAY"
  step "with extreme dim allowed a drag far down blacks the screen out"
  popup_click 292 29
  sleep 0.3
  popup_click 160 203
  wait_ini Settings AllowExtremeDim 1 10
  popup_click 276 30
  sleep 0.3
  popup_drag 240 150 240 1000
  wait_mag_factors '0.000 0.000 0.000' "extreme dim"
  step "turning it off lifts the brightness to 10 % on the screen"
  popup_click 292 29
  sleep 0.3
  popup_click 160 203
  wait_mag_factors '0.100 0.094 0.052' "extreme dim off"
  wait_ini Filter Brightness 100 10
  step "LEGACY MODE takes the colour effect off and tries a gamma ramp, which Wine refuses"
  popup_click 160 253
  wait_ini Settings UseLegacyGamma 1 10
  wait_mag_factors "$IDENTITY" "legacy mode on"
  # Each display gets its own ramp through its own device context; Wine refuses it on the one it has.
  wait_log_count "Legacy ramp REJECTED (intensity=0.385 brightness=0.100) - Windows range limit on \\\\.\\DISPLAY1" 1 5
  step "and back to the colour effect"
  popup_click 160 253
  wait_ini Settings UseLegacyGamma 0 10
  wait_mag_factors '0.100 0.094 0.052' "legacy mode off"
}

ASKED_TEXT=$'Some of your settings are being blocked by Windows.\n\nDuskveil can fix this with your permission. A restart\nis needed afterwards.\n\nFix it now?'
ALREADY_TEXT=$'The fix is already done. Just restart your computer\nto finish. Use Restart, not Shut down.'

# Two refusals with error 87 in a row: the automatic fallback, its notice, and the banner.
popup_fallback_to_legacy() {
  export DUSKVEIL_E2E_MAG_REFUSE=2
  popup_open_at_corner
  unset DUSKVEIL_E2E_MAG_REFUSE
  popup_click 70 447
  wait_log_count "MagSetFullscreenColorEffect error 87 (1/2 before fallback)" 1 5
  popup_click 250 447
  wait_log_count "Auto-fallback to Legacy Mode after 2 consecutive error 87s" 1 5
  step "the notice tells the user"
  local text
  text=$(drv dismiss-msgbox Duskveil 10000) || fail "no legacy-mode notice"
  [[ $text == "Duskveil detected that your graphics hardware doesn't support the modern color pipeline"* ]] ||
    fail "notice text: [$text]"
  wait_ini Settings UseLegacyGamma 1 10
  wait_ini Settings LegacyModeAutoSet 1 10
  wait_log_count "Legacy ramp REJECTED (intensity=1.000 brightness=0.700) - Windows range limit" 1 5
}

scenario_popup_gamma_fix_from_the_banner() {
  popup_fallback_to_legacy
  step "a click on the banner asks; Yes runs the elevated one-shot fix"
  popup_click 160 395
  local text
  text=$(drv dismiss-msgbox Duskveil 10000 6) || fail "no question"
  expect_eq "$text" "$ASKED_TEXT" "question"
  text=$(drv dismiss-msgbox Duskveil 20000) || fail "the elevated run showed no result"
  expect_eq "$text" "$DONE_TEXT" "the elevated run's message"
  expect_eq "$(drv reg-query HKLM "$ICM_KEY" GdiIcmGammaRange || true)" "REG_DWORD 256" "GdiIcmGammaRange"
  wait_log_count "Gamma-range fix helper launched (elevation requested)" 1 5
  wait_log_count "Gamma-range expansion confirmed in registry - restart pending" 1 10
  [[ $(ini_get Settings GammaFixEpoch) =~ ^[1-9][0-9]*$ ]] || fail "GammaFixEpoch not stored"
  step "a second click only says it is done"
  # The elevated run's message box belonged to another process, so the popup may have hidden.
  if [[ $(popup_visible) == 0 ]]; then
    tray_click
    wait_popup_visible 1 "the popup did not reopen"
  fi
  popup_click 160 395
  text=$(drv dismiss-msgbox Duskveil 10000) || fail "no 'already done' notice"
  expect_eq "$text" "$ALREADY_TEXT" "second click"
  expect_eq "$(log_lines | grep -cF 'Gamma-range fix helper launched')" 1 "launches"
}

scenario_popup_gamma_fix_declined() {
  popup_fallback_to_legacy
  step "answered No, nothing is launched"
  popup_click 160 395
  local text
  text=$(drv dismiss-msgbox Duskveil 10000 7) || fail "no question"
  expect_eq "$text" "$ASKED_TEXT" "question"
  sleep 2.5
  expect_log_lacks "Gamma-range fix helper"
  expect_eq "$(drv reg-query HKLM "$ICM_KEY" GdiIcmGammaRange || true)" absent "GdiIcmGammaRange"
  drv wait-visible "$CLASS" "$TITLE" 1 1000 || fail "the popup hid"
}

# ---- DPI changes (Wine sends none; the driver plays the system) ----

scenario_popup_dpi_change() {
  popup_start
  tray_click
  wait_popup_visible 1 "the popup did not open"
  step "WM_DPICHANGED moves the popup to the suggested corner and sizes it for the new DPI"
  # The suggested size is the system's guess; the popup takes its own size for 144 dpi.
  drv send-dpichanged "$CLASS" "$TITLE" 144 100 80 700 700 || fail "WM_DPICHANGED"
  expect_popup_rect 100 80 480 810 "after WM_DPICHANGED to 144 dpi"
  step "reopened on the 96-dpi monitor, the popup is sized for it before it is placed"
  tray_click
  wait_popup_visible 0 "the popup did not hide"
  sleep 0.3
  tray_click
  wait_popup_visible 1 "the popup did not reopen"
  expect_popup_rect 950 474 320 540 "reopened at 96 dpi"
  step "a WM_DPICHANGED without a rectangle resizes in place instead of crashing"
  drv post "$CLASS" "$TITLE" 0x02E0 0x00900090 0 || fail "post WM_DPICHANGED"
  local deadline=$((SECONDS + 5))
  while [[ $(popup_rect) != "950 474 1430 1284" ]]; do
    ((SECONDS < deadline)) || fail "window after WM_DPICHANGED without a rectangle: $(popup_rect)"
    sleep 0.1
  done
  sleep 0.3
  app_running 1 || fail "Duskveil.exe ended"
}

# ---- the thumb, the wheel and the keys, by real input ----

VK_RETURN=0x0D VK_ESCAPE=0x1B VK_SPACE=0x20 VK_PRIOR=0x21 VK_NEXT=0x22 VK_UP=0x26 VK_DOWN=0x28

scenario_popup_input_thumb_top_half_at_full_brightness() {
  popup_open_at_corner
  step "at 100 % the brightness thumb is drawn from y 93 to 121; its top half, above the track, grabs it"
  popup_drag 240 96 240 195
  wait_ini Filter Brightness 500 10
  step "and so does the bottom half of the warmth thumb at 6500 K"
  quit_app 1
  write_ini '[Filter]' 'Intensity=0'
  popup_open_at_corner
  popup_drag 80 316 80 217
  wait_ini Filter Intensity 500 10
}

scenario_popup_input_wheel_and_keys() {
  popup_open_at_corner
  step "the wheel over the brightness slider: two notches down, 1 % each"
  drv wheel $((POPUP_X + 240)) $((POPUP_Y + 200)) -240 || fail "wheel"
  wait_ini Filter Brightness 980 10
  step "Space switches VEIL on, Enter off again"
  drv keys "$VK_SPACE" || fail "Space"
  wait_mag_factors '0.980 0.920 0.504' "Space"
  drv keys "$VK_RETURN" || fail "Enter"
  wait_mag_factors "$IDENTITY" "Enter"
  step "PageDown and Up move the slider under the pointer (still the brightness)"
  drv keys "$VK_NEXT" "$VK_UP" || fail "PageDown, Up"
  wait_ini Filter Brightness 890 10
  step "Esc hides the popup"
  drv keys "$VK_ESCAPE" || fail "Esc"
  wait_popup_visible 0 "Esc did not hide the popup"
  app_running 1 || fail "Duskveil.exe ended on Esc"
}
