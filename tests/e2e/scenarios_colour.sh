# The colour pipeline: the Magnification double in the system folder, its start-up failures, the
# legacy-mode switch of the tray menu.

mag_lines() { [[ -f $MAGLOG ]] && tr -d '\r' <"$MAGLOG"; }
mag_count() { mag_lines | grep -cxF -- "$1" || true; }

identity_line() {
  local line=MagSetFullscreenColorEffect r c
  for r in 0 1 2 3 4; do
    for c in 0 1 2 3 4; do
      if ((r == c)); then line+=' 1.000'; else line+=' 0.000'; fi
    done
  done
  printf '%s' "$line"
}

wait_mag_count() {  # line count timeout-s
  local deadline=$((SECONDS + $3))
  while (($(mag_count "$1") < $2)); do
    ((SECONDS < deadline)) || fail "magnification.log holds '$1' $(mag_count "$1") times, expected $2"
    sleep 0.1
  done
}

# A start-up failure of the Magnification API: its box, then a program that runs on.
start_with_mag_box() {  # expected-text
  start_app
  step "start-up shows the Magnification box"
  local text
  text=$(drv dismiss-msgbox Duskveil 30000) || fail "no message box"
  expect_eq "$text" "$1" "message box text"
  wait_main_window
  step "the program runs on in the tray and quits normally"
  expect_log_has "Gamma range: Windows default"
  app_running 1 || fail "Duskveil.exe ended after the box"
  quit_app 1
}

scenario_colour_startup_initialises_once() {
  start_app
  wait_main_window
  step "the double in the system folder is loaded and initialised once; the filter stays off"
  wait_mag_count MagInitialize 1 10
  expect_eq "$(mag_lines | grep -c MagSetFullscreenColorEffect || true)" 0 "colour effects at start-up"
  step "Quit leaves the identity matrix and uninitialises"
  quit_app 1
  local -a got
  mapfile -t got < <(mag_lines)
  expect_eq "${#got[@]}" 3 "calls into the double"
  expect_eq "${got[0]}" MagInitialize "first call"
  expect_eq "${got[1]}" "$(identity_line)" "colour effect at exit"
  expect_eq "${got[2]}" MagUninitialize "last call"
}

scenario_colour_no_library() {
  rm -f "$MAGDLL"
  start_with_mag_box $'Failed to load Magnification.dll\nError code: 126'
}

scenario_colour_library_beside_exe_is_ignored() {
  # A DLL planted beside the program must not run in the user's session.
  mv "$MAGDLL" "$WINEPREFIX/drive_c/Program Files/Duskveil/Magnification.dll"
  start_with_mag_box $'Failed to load Magnification.dll\nError code: 126'
  [[ ! -e "$WINEPREFIX/drive_c/Program Files/Duskveil/magnification.log" ]] || fail "the planted DLL was loaded"
}

scenario_colour_library_not_a_dll() {
  printf 'not a library\r\n' >"$MAGDLL"
  start_with_mag_box $'Failed to load Magnification.dll\nError code: 193'
}

scenario_colour_library_without_color_effect() {
  cp "$E2E_TOOLS/Magnification_no_effect.dll" "$MAGDLL"
  start_with_mag_box $'Failed to get Magnification API functions.\n\nThis requires Windows 8 or later.'
  expect_eq "$(mag_count MagInitialize)" 0 "MagInitialize calls"
}

scenario_colour_mag_initialize_fails() {
  export DUSKVEIL_E2E_MAG_INIT_ERROR=5
  start_with_mag_box $'MagInitialize failed.\nError code: 5'
  unset DUSKVEIL_E2E_MAG_INIT_ERROR
  expect_eq "$(mag_count 'MagInitialize failed')" 1 "MagInitialize calls"
  expect_eq "$(mag_count MagUninitialize)" 0 "MagUninitialize calls"
}

scenario_colour_legacy_setting_skips_init() {
  write_ini '[Settings]' 'UseLegacyGamma=1'
  start_app
  wait_main_window
  step "UseLegacyGamma=1: the Magnification API is never started"
  expect_log_has 'legacy=1'
  quit_app 1
  [[ ! -e $MAGLOG ]] || fail "the double was used: $(mag_lines)"
}

scenario_colour_tray_legacy_mode() {
  write_ini '[Settings]' 'UseLegacyGamma=1'
  start_app
  wait_main_window
  local menu
  step "leaving legacy mode from the tray saves and starts the Magnification API"
  menu=$(drv tray-menu "$CLASS" "$TITLE" "Legacy Mode (Older Hardware)") || fail "could not choose Legacy Mode"
  [[ $menu == *$'\tchecked\tLegacy Mode (Older Hardware)'* ]] || fail "menu before the choice: $menu"
  wait_log_count "Saved settings" 1 10
  expect_ini Settings UseLegacyGamma 0
  wait_mag_count MagInitialize 1 10
  step "switching on again saves and keeps the API up; off again needs no second start"
  menu=$(drv tray-menu "$CLASS" "$TITLE" "Legacy Mode (Older Hardware)") || fail "could not choose Legacy Mode"
  [[ $menu == *$'\tunchecked\tLegacy Mode (Older Hardware)'* ]] || fail "menu before the second choice: $menu"
  wait_log_count "Saved settings" 2 10
  expect_ini Settings UseLegacyGamma 1
  drv tray-menu "$CLASS" "$TITLE" "Legacy Mode (Older Hardware)" >/dev/null || fail "could not choose Legacy Mode"
  wait_log_count "Saved settings" 3 10
  expect_ini Settings UseLegacyGamma 0
  expect_eq "$(mag_count MagInitialize)" 1 "MagInitialize calls"
  expect_eq "$(mag_count MagUninitialize)" 0 "MagUninitialize calls while running"
  quit_app 1
  expect_eq "$(mag_count MagUninitialize)" 1 "MagUninitialize calls after Quit"
}

scenario_colour_cursor_tint_real_gdi() {
  cp "$E2E_TOOLS/e2e_cursor_tint_check.exe" "$WINEPREFIX/drive_c/e2e/"
  step "the core's cursor tint on the real standard cursors, through the Windows port"
  local rc=0
  timeout 60 wine 'C:\e2e\e2e_cursor_tint_check.exe' >"$E2E_RUN/cursor_check.out" 2>&1 || rc=$?
  tr -d '\r' <"$E2E_RUN/cursor_check.out" | sed 's/^/   /'
  expect_eq "$rc" 0 "exit code of the cursor check"
  expect_eq "$(tr -d '\r' <"$E2E_RUN/cursor_check.out" | tail -n 1)" ok "last line of the cursor check"
}

# The user changes the pointer in Windows' settings while the tint is on. Wine refuses
# SPI_SETCURSORS (1439) and so announces nothing; the driver then sends the WM_SETTINGCHANGE that
# Windows broadcasts after it, and SendMessageTimeout returns only once the program has handled it.
WM_SETTINGCHANGE=0x001A
SPI_SETCURSORS=0x0057
SPI_SETCURSORBASESIZE=0x2029
RECAPTURE='taking the tint'"'"'s base cursors again'

scenario_colour_cursors_follow_a_scheme_change() {
  popup_open_at_corner
  step "VEIL on: the filter on the screen and the cursors tinted"
  popup_click 160 503
  wait_mag_factors "$DAY_FACTORS" "VEIL on"
  step "a new pointer scheme in the registry, then SPI_SETCURSORS and its notice"
  drv reg-set-expand-sz HKCU 'Control Panel\Cursors' Arrow '%SystemRoot%\cursors\aero_arrow_xl.cur' ||
    fail "could not write the scheme"
  printf '   SPI_SETCURSORS from the driver: %s\n' "$(drv reload-cursors)"
  drv send "$CLASS" "$TITLE" "$WM_SETTINGCHANGE" "$SPI_SETCURSORS" 0 >/dev/null || fail "WM_SETTINGCHANGE not answered"
  wait_log_count "System cursors changed (pointer scheme) - $RECAPTURE" 1 5
  step "a new pointer size: followed once as well"
  drv send "$CLASS" "$TITLE" "$WM_SETTINGCHANGE" "$SPI_SETCURSORBASESIZE" 0 >/dev/null ||
    fail "WM_SETTINGCHANGE not answered"
  wait_log_count "System cursors changed (pointer size) - $RECAPTURE" 1 5
  # Both notices were handled before their sends returned; the program's own reload of the
  # cursors is never followed, so no further line may follow them.
  drv send "$CLASS" "$TITLE" 0 0 0 >/dev/null || fail "the program stopped answering"
  expect_eq "$(log_lines | grep -cF "$RECAPTURE" || true)" 2 "re-captures logged"
  step "another setting's notice changes nothing; the filter is still on"
  drv send "$CLASS" "$TITLE" "$WM_SETTINGCHANGE" 0x0043 0 >/dev/null || fail "WM_SETTINGCHANGE not answered"
  expect_eq "$(log_lines | grep -cF "$RECAPTURE" || true)" 2 "re-captures logged"
  expect_eq "$(mag_last_factors)" "$DAY_FACTORS" "screen factors after the changes"
  quit_app 1
}
