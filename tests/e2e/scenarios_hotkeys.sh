# The global hotkeys and the command-line actions: real key chords through SendInput (Wine
# delivers WM_HOTKEY for them from another process), a combination held by another program, and
# "Duskveil.exe --night" beside a running copy and alone. What reaches the screen is read from the
# Magnification double's log (mag_last_factors and wait_mag_factors of scenarios_popup.sh).

INDICATOR_CLASS=Duskveil2Indicator
VK_SHIFT=0x10 VK_CONTROL=0x11 VK_MENU=0x12
VK_F9=0x78 VK_PRIOR=0x21 VK_NEXT=0x22
CTRL_ALT_SHIFT=7
TOGGLE_IN_USE='Hotkey Ctrl+Alt+Shift+F9 (Toggle) is in use by another program'

# Ctrl+Alt+Shift and one key, pressed and released.
press_hotkey() {  # vk
  drv chord "$VK_CONTROL" "$VK_MENU" "$VK_SHIFT" "$1" || fail "could not press Ctrl+Alt+Shift+$1"
}

# Start-up registers the hotkeys before its message loop runs: once a sent message comes back,
# they are in place.
start_and_wait_ready() {  # [arguments...]
  popup_unmanaged
  start_app "$@"
  wait_main_window
  drv send "$CLASS" "$TITLE" 0 0 0 >/dev/null || fail "the main window does not answer"
}

wait_indicator_visible() {  # 0|1 what
  drv wait-visible "$INDICATOR_CLASS" '*' "$1" 5000 || fail "$2"
}

# Neutral warmth, so that each factor is the brightness itself.
neutral_at_80() { write_ini '[Filter]' 'Intensity=0' 'Brightness=800'; }

scenario_hotkeys_toggle_and_steps() {
  neutral_at_80
  start_and_wait_ready
  step "Toggle puts the veil on, and the indicator shows near the notification area"
  press_hotkey "$VK_F9"
  wait_mag_factors '0.800 0.800 0.800' "Toggle on"
  wait_indicator_visible 1 "the indicator did not show"
  local -a r
  read -ra r <<<"$(drv window-rect "$INDICATOR_CLASS" '*')"
  # No work area is set, so the corner is the screen's, 10 units in.
  expect_eq "${r[2]} ${r[3]}" "$((E2E_SCREEN_WIDTH - 10)) $((E2E_SCREEN_HEIGHT - 10))" "indicator's corner"
  expect_eq "$(popup_visible)" 0 "popup visible after Toggle"
  import -display "$DISPLAY" -window root "$E2E_RUN/screen.png" || fail "import could not capture the screen"
  convert "$E2E_RUN/screen.png" -crop "$((r[2] - r[0]))x$((r[3] - r[1]))+${r[0]}+${r[1]}" +repage \
    "$E2E_RUN/indicator.png" || fail "could not crop the screenshot"
  step "and hides again by itself"
  wait_indicator_visible 0 "the indicator stayed"
  step "Dimmer and Brighter move the brightness by 5 %, one step per press"
  press_hotkey "$VK_NEXT"
  wait_mag_factors '0.750 0.750 0.750' "Dimmer"
  press_hotkey "$VK_PRIOR"
  wait_mag_factors '0.800 0.800 0.800' "Brighter"
  press_hotkey "$VK_PRIOR"
  wait_mag_factors '0.850 0.850 0.850' "Brighter again"
  wait_ini Filter Brightness 850 10
  step "Toggle again (its key was let go) takes the veil off"
  press_hotkey "$VK_F9"
  wait_mag_factors "$IDENTITY" "Toggle off"
  quit_app 1
}

scenario_hotkeys_night_handed_to_running_copy() {
  neutral_at_80
  start_and_wait_ready
  step "a second start with --night hands it over and ends with 0"
  start_app --night
  wait_app 2 20
  expect_eq "$APP_RC" 0 "exit code of the start with --night"
  wait_mag_factors '0.700 0.000 0.000' "NIGHT from the command line"
  wait_ini Filter Intensity 1000 10
  wait_ini Filter Brightness 700 10
  expect_eq "$(popup_visible)" 0 "popup visible after the hand-over"
  app_running 1 || fail "the running copy ended"
  quit_app 1
}

scenario_hotkeys_night_at_start() {
  neutral_at_80
  step "with none running, --night starts Duskveil with NIGHT on"
  start_app --night
  wait_main_window
  wait_mag_factors '0.700 0.000 0.000' "NIGHT at start"
  wait_ini Filter Intensity 1000 10
  quit_app 1
}

scenario_hotkeys_toggle_held_elsewhere() {
  neutral_at_80
  step "another program holds Ctrl+Alt+Shift+F9 before the start"
  # Held until the checks below are done; 25 s at most, within the driver's own limit.
  local release=$WINEPREFIX/drive_c/e2e/release-hotkey
  rm -f "$release"
  drv hotkey-hold "$CTRL_ALT_SHIFT" "$VK_F9" 25000 'C:\e2e\release-hotkey' >"$E2E_RUN/hold.out" 2>&1 &
  local holder=$! deadline=$((SECONDS + 10))
  until grep -qx held "$E2E_RUN/hold.out" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the other program could not take the combination: $(cat "$E2E_RUN/hold.out")"
    sleep 0.1
  done
  start_and_wait_ready
  wait_log_count "$TOGGLE_IN_USE" 1 10
  local -a r
  step "Brighter still works"
  press_hotkey "$VK_PRIOR"
  wait_mag_factors '0.850 0.850 0.850' "Brighter"
  step "the settings row names the combination in the attention colour"
  tray_click
  wait_popup_visible 1 "the popup did not open"
  read -ra r <<<"$(popup_rect)"
  POPUP_X=${r[0]} POPUP_Y=${r[1]}
  popup_click 292 29
  local png=$E2E_RUN/settings.png yellow
  deadline=$((SECONDS + 5))
  while :; do
    capture_popup "$png"
    # The row's second line: (36, 354) - (284, 370); ink of the attention colour (255, 210, 0).
    yellow=$(convert "$png" -crop 248x16+36+354 +repage -fx 'r > 0.8 && g > 0.6 && g < 0.95 && b < 0.3 ? 1 : 0' \
      -format '%[fx:mean*w*h]' info:) || fail "could not read the row"
    ((${yellow%.*} > 20)) && break
    ((SECONDS < deadline)) || fail "no attention-coloured line in the HOTKEYS row ($png)"
    sleep 0.2
  done
  step "the report lists Toggle as in use and the others as registered"
  click_copy
  wait_log_count 'Support bundle copied to clipboard (' 1 10
  local report
  report=$(drv clipboard-text | tr -d '\r') || fail "could not read the clipboard"
  [[ $report == *$'=== HOTKEYS ===\nEnabled:        ON\nToggle:         Ctrl+Alt+Shift+F9 - IN USE BY ANOTHER PROGRAM\nOpen:           Ctrl+Alt+Shift+F10 - registered'* ]] ||
    fail "HOTKEYS section: $(printf '%s\n' "$report" | grep -A8 '=== HOTKEYS ===')"
  local schedule hotkeys events
  schedule=$(grep -nxF '=== SCHEDULE ===' <<<"$report" | cut -d: -f1)
  hotkeys=$(grep -nxF '=== HOTKEYS ===' <<<"$report" | cut -d: -f1)
  events=$(grep -nF '=== EVENT LOG (most recent ' <<<"$report" | cut -d: -f1)
  ((schedule < hotkeys && hotkeys < events)) || fail "HOTKEYS at line $hotkeys, SCHEDULE $schedule, EVENT LOG $events"
  expect_eq "$(log_lines | grep -cF -- "$TOGGLE_IN_USE")" 1 "lines about the combination in use"
  touch "$release"
  wait "$holder"
  quit_app 1
}

# Not a test: one Brighter step (WM_HOTKEY sent by the driver, past the cap on held keys) with the
# filter on, timed in the real executable under Wine (bash tests/e2e/e2e.sh tool hotkey_step_time).
tool_hotkey_step_time() {
  write_ini '[Filter]' 'Intensity=385' 'Brightness=100'
  start_and_wait_ready
  press_hotkey "$VK_F9"
  wait_mag_factors '0.100 0.094 0.051' "Toggle on"
  local timed
  # From 10 % to 95 %: each of the 17 steps a new brightness.
  timed=$(drv send-timed "$CLASS" "$TITLE" 0x0312 6 17 60) || fail "could not time the steps"
  printf 'Brighter step under Wine (17 steps, us): %s\n' "$timed"
  quit_app 1
}
