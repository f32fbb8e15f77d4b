# The application shell: start-up, single instance, one-shot option, settings, tray, Run entry.

# ---- start-up ----

scenario_startup_log() {
  start_app
  wait_main_window
  step "the first lines of events.log are the run marker and the start-up banner, in order"
  local -a want=(
    "^${MARKER}\$"
    "^${TS}Duskveil Windows v2\\.23 starting\$"
    "^${TS}OS: .+ \\([0-9]+\\.[0-9]+\\.[0-9]+\\)\$"
    "^${TS}Hardware: .* / .*\$"
    "^${TS}${DEFAULT_LOAD_LINE//./\\.}\$"
    "^${TS}Gamma range: Windows default\$"
  )
  local -a got
  mapfile -t got < <(log_lines | head -n ${#want[@]})
  printf '   %s\n' "${got[@]}"
  local i
  for i in "${!want[@]}"; do
    [[ ${got[i]:-} =~ ${want[i]} ]] || fail "line $((i + 1)) of events.log: [${got[i]:-}] does not match ${want[i]}"
  done
  expect_log_well_formed
  expect_eq "$(log_lines | grep -cF -- "$MARKER")" 1 "run markers"
  step "a fresh start writes no settings file"
  [[ ! -e $INI ]] || fail "settings.ini written at start-up"
}

scenario_main_window_hidden() {
  start_app
  wait_main_window
  step "the main window exists and stays hidden"
  expect_eq "$(drv window-visible "$CLASS" "$TITLE")" 0 "main window visible"
  sleep 1
  expect_eq "$(drv window-visible "$CLASS" "$TITLE")" 0 "main window visible a second later"
  local -a r
  read -ra r <<<"$(drv window-rect "$CLASS" "$TITLE")"
  expect_eq "$((r[2] - r[0]))x$((r[3] - r[1]))" 320x540 "window size at 96 dpi"
  app_running 1 || fail "Duskveil.exe ended by itself"
  step "the tray icon was added at the first attempt"
  expect_log_lacks "Tray icon add"
}

scenario_second_instance() {
  start_app
  wait_main_window
  local pid
  pid=$(drv window-pid "$CLASS" "$TITLE")
  step "a second start exits with 0"
  start_app
  wait_app 2 30
  expect_eq "$APP_RC" 0 "exit code of the second instance"
  step "the first keeps running with its window"
  app_running 1 || fail "the first instance ended"
  expect_eq "$(drv window-pid "$CLASS" "$TITLE")" "$pid" "process owning the main window"
  step "only the first instance wrote to events.log"
  expect_eq "$(log_lines | grep -cF -- "$MARKER")" 1 "run markers"
  expect_eq "$(log_lines | grep -c ' starting$')" 1 "start banners"
}

# ---- the one-shot gamma-range fix ----

gamma_fix() {  # command-line argument
  start_app "$1"
  step "'$1' shows only the fix's result"
  local text
  text=$(drv dismiss-msgbox Duskveil 30000) || fail "no message box"
  expect_eq "$text" "$DONE_TEXT" "message box text"
  wait_app 1 20
  expect_eq "$APP_RC" 0 "exit code"
  expect_eq "$(drv reg-query HKLM "$ICM_KEY" GdiIcmGammaRange || true)" "REG_DWORD 256" "GdiIcmGammaRange"
  [[ ! -e $LOG ]] || fail "events.log written in one-shot mode"
  [[ ! -e $INI ]] || fail "settings.ini written in one-shot mode"
  [[ ! -e $MAGLOG ]] || fail "the Magnification API was used in one-shot mode"
  [[ $(cat "$E2E_RUN/window-seen" 2>/dev/null) != 1 ]] || fail "a Duskveil window was created"
}

# Watches for the main window while the one-shot run is alive, so "no window" is observed rather
# than assumed.
watch_for_window() {
  (
    while app_running 1; do
      if drv window-pid "$CLASS" '*' >/dev/null 2>&1; then echo 1 >"$E2E_RUN/window-seen"; fi
      sleep 0.2
    done
  ) &
}

scenario_gamma_fix_plain() {
  watch_for_window
  gamma_fix --expand-gamma-range
}

scenario_gamma_fix_inside_argument() {
  watch_for_window
  gamma_fix x--expand-gamma-range=y
}

scenario_gamma_fix_option_is_case_sensitive() {
  start_app --EXPAND-GAMMA-RANGE
  wait_main_window
  step "an option in other letter case is ignored: a normal start"
  expect_log_has "$DEFAULT_LOAD_LINE"
  expect_eq "$(drv reg-query HKLM "$ICM_KEY" GdiIcmGammaRange || true)" absent "GdiIcmGammaRange"
}

# ---- settings file ----

load_settings() {  # expected-load-line ini-lines...
  local expected=$1
  shift
  write_ini "$@"
  start_app
  wait_main_window
  step "settings file: $*"
  expect_load_line "$expected"
}

scenario_settings_extreme_dim_and_foreign_keys() {
  load_settings 'Loaded settings: intensity=1.000 brightness=0.050 extreme=1 legacy=0 pwmSafe=0' \
    '; written by hand' '[Filter]' 'Intensity=2000' 'Brightness=50' 'Contrast=7' \
    '[Settings]' 'AllowExtremeDim=1' '[Plugins]' 'Theme=midnight'
  step "a save keeps sections and keys the program does not know"
  drv tray-menu "$CLASS" "$TITLE" "Launch at Startup" >/dev/null || fail "could not choose Launch at Startup"
  wait_log_count "Saved settings" 1 10
  expect_ini Filter Intensity 1000
  expect_ini Filter Brightness 50
  expect_ini Settings AllowExtremeDim 1
  expect_ini Settings LaunchAtStart 1
  expect_ini Filter Contrast 7
  expect_ini Plugins Theme midnight
}

scenario_settings_fraction_and_zero_brightness() {
  load_settings 'Loaded settings: intensity=0.000 brightness=0.100 extreme=0 legacy=0 pwmSafe=0' \
    '[Filter]' 'Intensity=0.5' 'Brightness=0'
}

scenario_settings_garbage() {
  load_settings 'Loaded settings: intensity=0.000 brightness=0.100 extreme=0 legacy=0 pwmSafe=0' \
    '[Filter]' 'Intensity=abc' 'Brightness=abc' '[Settings]' 'AllowExtremeDim=abc'
}

# GetPrivateProfileInt gives -5 for "-5"; taken as unsigned it is far above the range.
scenario_settings_negative_and_flags() {
  load_settings 'Loaded settings: intensity=1.000 brightness=0.999 extreme=0 legacy=1 pwmSafe=0' \
    '[Filter]' 'Intensity=-5' 'Brightness=999' '[Settings]' 'UseLegacyGamma=1' 'LaunchAtStart=7'
  step "LaunchAtStart=7 counts as on and restores the missing entry"
  expect_log_has "Autostart entry missing (INI says ON) - restoring"
  expect_eq "$(run_value)" "REG_SZ \"$EXE\"" "Run value"
}

# ---- tray menu ----

scenario_tray_quit() {
  start_app
  wait_main_window
  step "Quit ends the process with exit code 0"
  quit_app 1
  drv wait-gone "$CLASS" "$TITLE" 5000 || fail "the main window outlived the process"
  step "events.log is intact and nothing was saved at exit"
  expect_log_well_formed
  expect_log_has "$DEFAULT_LOAD_LINE"
  [[ ! -e $INI ]] || fail "settings.ini written at exit"
}

scenario_tray_launch_at_startup() {
  start_app
  wait_main_window
  local menu
  step "Launch at Startup writes the quoted exe path and saves LaunchAtStart=1"
  menu=$(drv tray-menu "$CLASS" "$TITLE" "Launch at Startup") || fail "could not choose Launch at Startup"
  [[ $menu == *$'\tunchecked\tLaunch at Startup'* ]] || fail "menu before the first choice: $menu"
  wait_log_count "Saved settings" 1 10
  expect_eq "$(run_value)" "REG_SZ \"$EXE\"" "Run value"
  expect_ini Settings LaunchAtStart 1
  expect_ini Filter Intensity 385
  expect_ini Filter Brightness 1000
  local key
  for key in AllowExtremeDim UseLegacyGamma LegacyModeAutoSet PWMSafeMode GammaFixEpoch; do
    expect_ini Settings "$key" 0
  done
  step "choosing it again deletes the value and saves LaunchAtStart=0"
  menu=$(drv tray-menu "$CLASS" "$TITLE" "Launch at Startup") || fail "could not choose Launch at Startup again"
  [[ $menu == *$'\tchecked\tLaunch at Startup'* ]] || fail "menu before the second choice: $menu"
  wait_log_count "Saved settings" 2 10
  expect_eq "$(run_value)" absent "Run value"
  expect_ini Settings LaunchAtStart 0
  menu=$(drv tray-menu "$CLASS" "$TITLE" "") || fail "could not open the menu"
  [[ $menu == *$'\tunchecked\tLaunch at Startup'* ]] || fail "menu after the second choice: $menu"
}

# ---- start-with-Windows repair ----

autostart() {  # entry-before logged-path-pattern (empty: no log line)
  drv reg-set-sz HKCU "$RUN_KEY" Duskveil2 "$1" || fail "could not prepare the Run value"
  start_app
  wait_main_window
  step "Run entry [$1] at start-up"
  log_lines | grep -F "Autostart entry" | sed 's/^/   /' || true
  if [[ -n $2 ]]; then
    log_lines | grep -cE "^${TS}Autostart entry pointed at '$2' - rewriting to current exe\$" >/dev/null ||
      fail "no rewrite line naming $2"
  else
    expect_log_lacks "Autostart entry"
  fi
  expect_eq "$(run_value)" "REG_SZ \"$EXE\"" "Run value after start-up"
  step "an existing entry switches launch at start-up on"
  local menu
  menu=$(drv tray-menu "$CLASS" "$TITLE" "") || fail "could not open the menu"
  [[ $menu == *$'\tchecked\tLaunch at Startup'* ]] || fail "menu: $menu"
}

# The logged text may keep the entry's quotes or show the bare path.
scenario_autostart_stale_quoted() { autostart '"C:\Old\Duskveil.exe"' '"?C:\\Old\\Duskveil\.exe"?'; }
scenario_autostart_stale_unquoted() { autostart 'C:\Old\Duskveil.exe' 'C:\\Old\\Duskveil\.exe'; }
scenario_autostart_current_quoted() { autostart "\"$EXE\"" ''; }
scenario_autostart_current_unquoted() { autostart "$EXE" ''; }
scenario_autostart_current_other_case() { autostart '"c:\program files\duskveil\DUSKVEIL.EXE"' ''; }

# ---- one instance per session ----

scenario_machine_wide_mutex_does_not_stop_a_start() {
  step "a program holding the machine-wide name Global\\Duskveil2SingleInstance"
  local release=$E2E_RUN/release-mutex
  drv mutex-hold 'Global\Duskveil2SingleInstance' 60000 'C:\mutex-release' >"$E2E_RUN/mutex.out" &
  local deadline=$((SECONDS + 20))
  until [[ -s $E2E_RUN/mutex.out ]]; do
    ((SECONDS < deadline)) || fail "the mutex holder did not start"
    sleep 0.1
  done
  expect_eq "$(cat "$E2E_RUN/mutex.out")" held "mutex holder"
  step "does not stop a start: the window and the tray icon come up"
  start_app
  wait_main_window
  wait_log_count "$DEFAULT_LOAD_LINE" 1 20
  app_running 1 || fail "Duskveil.exe ended"
  step "a second start in this session still opens the first one's popup and exits with 0"
  start_app
  wait_app 2 30
  expect_eq "$APP_RC" 0 "exit code of the second instance"
  drv wait-visible "$CLASS" "$TITLE" 1 10000 || fail "the second start did not open the popup"
  expect_eq "$(log_lines | grep -c ' starting$')" 1 "start banners"
  : >"$WINEPREFIX/drive_c/mutex-release"
  quit_app 1
}

# ---- nothing is loaded from the program's folder ----

MARKERS_LOG="$WINEPREFIX/drive_c/Program Files/Duskveil/markers.log"

# Marker DLLs named as the libraries the program uses, beside Duskveil.exe, where a repackaged zip
# or anything that can write to Downloads would put them. With the overrides below Wine prefers a
# native file of these names wherever the loader searches, so a marker loads if any search reaches
# the program's folder; Magnification needs none (Wine has no built-in of it).
#
# Shcore stands for what the program's known DLLs import in turn: Wine's shell32 imports shlwapi,
# which imports shcore, and a loader without Windows' known-DLL list looks for those beside the
# program too, unless they are loaded after the process limited its loads to the system folder.
plant_markers() {
  local planted=(dxva2 dwmapi msimg32 Magnification Shcore)
  local m
  for m in ${planted[@]}; do
    cp "$E2E_TOOLS/markers/$m.dll" "$WINEPREFIX/drive_c/Program Files/Duskveil/"
  done
  export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dxva2,dwmapi,msimg32,shcore=n,b"
  step "planted beside the exe: ${planted[*]}"
  step "control: a marker loaded by its path announces itself"
  mkdir -p "$WINEPREFIX/drive_c/e2e/control"
  cp "$E2E_TOOLS/markers/dwmapi.dll" "$WINEPREFIX/drive_c/e2e/control/"
  drv load-library 'C:\e2e\control\dwmapi.dll' >/dev/null || fail "the control marker did not load"
  grep -qa 'e2e_driver' "$WINEPREFIX/drive_c/e2e/control/markers.log" || fail "the control marker wrote nothing"
}

expect_no_marker_loaded() {  # what
  if [[ -f $MARKERS_LOG ]]; then
    tr -d '\r' <"$MARKERS_LOG" | sed 's/^/   /' >&2
    fail "$1 loaded a DLL from the program's folder"
  fi
}

scenario_planted_dlls_never_load() {
  plant_markers
  step "a normal start, with the popup painted, takes every library from the system folder"
  start_app
  wait_main_window
  expect_no_marker_loaded "start-up"
  wait_log_count "$DEFAULT_LOAD_LINE" 1 20
  drv tray-click "$CLASS" "$TITLE" >/dev/null || fail "tray click"
  drv wait-visible "$CLASS" "$TITLE" 1 10000 || fail "the popup did not open"
  [[ -s $MAGLOG ]] || fail "the Magnification double in the system folder was not used"
  quit_app 1
  expect_no_marker_loaded "a normal start"
}

scenario_planted_dlls_never_load_in_the_elevated_fix() {
  plant_markers
  # Wine's own uxtheme delay-loads msimg32 to draw the message box's themed buttons, and Wine's
  # delay-load resolver searches the program's folder whatever SetDefaultDllDirectories said (the
  # one in Windows follows it). Without the theme the box is drawn without uxtheme's help.
  drv reg-set-sz HKCU 'Software\Microsoft\Windows\CurrentVersion\ThemeManager' ThemeActive 0 ||
    fail "could not switch the theme off"
  step "the elevated --expand-gamma-range run takes every library from the system folder"
  start_app --expand-gamma-range
  local text
  text=$(drv dismiss-msgbox Duskveil 30000) || fail "no message box"
  expect_eq "$text" "$DONE_TEXT" "message box text"
  wait_app 1 20
  expect_eq "$APP_RC" 0 "exit code"
  expect_no_marker_loaded "the elevated run"
}
