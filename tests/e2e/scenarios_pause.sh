# Pause by itself: a borderless window over the screen (the driver's cover-screen), a listed
# program in front (pause_probe.exe, a small program of its own) and the tray menu's hour, read
# from the Magnification double's log. Wine sends no foreground events, so the program finds the
# window in front with its one-second poll, and the pause comes a second after that.
#
# Uses mag_last_factors (scenarios_popup.sh), NIGHT_FACTORS (scenarios_schedule.sh), popup helpers
# (scenarios_popup.sh, scenarios_popup_draw.sh) and the report's helpers (scenarios_support_copy.sh).

NEUTRAL_FACTORS='1.000 1.000 1.000'
RELEASE_WIN='C:\e2e\release'
RELEASE=$WINEPREFIX/drive_c/e2e/release

# Starts Duskveil with the night's warmth and the [Pause] lines given, and puts VEIL on with a real
# click on the popup.
pause_start() {  # [Pause] lines...
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=700' '[Pause]' "$@"
  popup_open_at_corner
  popup_click 160 500
  wait_mag_factors "$NIGHT_FACTORS" "VEIL on"
}

wait_output() {  # file line timeout-s what
  local deadline=$((SECONDS + $3))
  until grep -qxF -- "$2" "$1" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "$4: no '$2' in $(cat "$1" 2>/dev/null)"
    sleep 0.05
  done
}

# Polls the double's log for the factors, within a bound in milliseconds from `since` (now_ms).
wait_factors_within() {  # "r g b" since-ms bound-ms what
  while [[ $(mag_last_factors) != "$1" ]]; do
    (($(now_ms) - $2 < $3)) || fail "$4: screen factors [$(mag_last_factors)] after $3 ms, expected [$1]"
    sleep 0.05
  done
  printf '   %s: %d ms\n' "$4" $(($(now_ms) - $2))
}

# A window comes in front (the command prints `shown` once it is) and leaves when RELEASE appears:
# the identity matrix within 3 s of its coming, the user's matrix within 4 s of its going.
pause_while_in_front() {  # output-file shown-line what command...
  local out=$1 shown=$2 what=$3 since
  shift 3
  rm -f "$RELEASE"
  "$@" >"$out" 2>&1 &
  wait_output "$out" "$shown" 20 "$what"
  since=$(now_ms)
  wait_factors_within "$NEUTRAL_FACTORS" "$since" 3000 "$what in front, paused"
  touch "$RELEASE"
  wait_output "$out" closed 10 "$what"
  since=$(now_ms)
  wait_factors_within "$NIGHT_FACTORS" "$since" 4000 "$what gone, the user's matrix again"
}

cover_screen() { drv cover-screen 30000 "$RELEASE_WIN"; }
probe() { timeout 40 wine 'C:\e2e\pause_probe.exe' 30000 "$RELEASE_WIN"; }
install_probe() { cp "$E2E_TOOLS/pause_probe.exe" "$WINEPREFIX/drive_c/e2e/"; }

scenario_pause_full_screen_window() {
  pause_start 'FullScreen=1'
  step "a borderless window over the screen pauses the veil, and its closing ends the pause"
  pause_while_in_front "$E2E_RUN/cover.out" covering "the full-screen window" cover_screen
  expect_eq "$(log_lines | grep -cF 'Pause: full screen')" 1 "'Pause: full screen' lines"
  expect_eq "$(log_lines | grep -cF 'Pause ended')" 1 "'Pause ended' lines"
  quit_app 1
}

scenario_pause_listed_program() {
  install_probe
  pause_start 'Apps=pause_probe.exe'
  step "the listed program in front pauses the veil, whatever its size"
  pause_while_in_front "$E2E_RUN/probe1.out" shown "pause_probe.exe" probe
  expect_log_has 'Pause: pause_probe.exe in front'
  step "the tray menu offers the program in front, checked; choosing it unlists it and the pause ends"
  rm -f "$RELEASE"
  probe >"$E2E_RUN/probe2.out" 2>&1 &
  wait_output "$E2E_RUN/probe2.out" shown 20 "pause_probe.exe"
  wait_factors_within "$NEUTRAL_FACTORS" "$(now_ms)" 3000 "pause_probe.exe in front again, paused"
  local menu
  menu=$(drv tray-menu "$CLASS" "$TITLE" "Pause while pause_probe.exe is in front") ||
    fail "could not choose the program's item"
  [[ $menu == *$'\tchecked\tPause while pause_probe.exe is in front'* ]] || fail "menu: $menu"
  wait_ini Pause Apps '' 10
  wait_mag_factors "$NIGHT_FACTORS" "unlisted, the pause ends"
  touch "$RELEASE"
  wait_output "$E2E_RUN/probe2.out" closed 10 "pause_probe.exe"
  quit_app 1
}

scenario_pause_for_an_hour_from_the_tray() {
  pause_start 'FullScreen=0'
  step "Pause for 1 hour: the identity matrix, the reason in the log and the report"
  local menu
  menu=$(drv tray-menu "$CLASS" "$TITLE" "Pause for 1 hour") || fail "could not choose Pause for 1 hour"
  wait_mag_factors "$NEUTRAL_FACTORS" "paused for an hour"
  local line
  line=$(log_lines | grep -oE 'Pause: until [0-9]{2}:[0-9]{2}$' || true)
  [[ -n $line ]] || fail "no 'Pause: until HH:MM' line"
  # The menu takes the foreground for the main window, which is the popup: it stays open.
  wait_popup_visible 1 "the popup closed with the menu"
  # A screen reader reads the header's notice after VEIL.
  local notice
  notice=$(acc_tree_without_locations | grep -P '^11\t' || true)
  expect_eq "$notice" $'11\ttext\tPaused, '"${line#Pause: }"$'\t\treadonly' "the pause as a screen reader reads it"
  popup_click 292 29
  sleep 0.3
  popup_click 160 489
  wait_log_count 'Support bundle copied to clipboard (' 1 10
  save_clipboard "$E2E_RUN/report.txt"
  expect_report_has "$E2E_RUN/report.txt" '=== PAUSE ==='
  expect_report_has "$E2E_RUN/report.txt" 'Full screen:    OFF'
  expect_report_has "$E2E_RUN/report.txt" 'Programs:       none'
  expect_report_has "$E2E_RUN/report.txt" "Paused:         yes, ${line#Pause: }"
  step "the menu now says Resume, and Resume ends the pause"
  menu=$(drv tray-menu "$CLASS" "$TITLE" "Resume") || fail "could not choose Resume"
  [[ $menu != *'Pause for 1 hour'* ]] || fail "menu while paused: $menu"
  wait_mag_factors "$NIGHT_FACTORS" "resumed"
  expect_eq "$(log_lines | grep -cF 'Pause ended')" 1 "'Pause ended' lines"
  menu=$(drv tray-menu "$CLASS" "$TITLE" "") || fail "could not open the menu"
  [[ $menu == *$'\titem\tunchecked\tPause for 1 hour'* ]] || fail "menu after Resume: $menu"
  quit_app 1
}

# Nothing to watch: the same window stays over the screen for longer than a pause would take.
scenario_pause_off_never_pauses() {
  pause_start 'FullScreen=0'
  step "FullScreen=0 and no program listed: a full-screen window changes nothing"
  rm -f "$RELEASE"
  cover_screen >"$E2E_RUN/cover.out" 2>&1 &
  wait_output "$E2E_RUN/cover.out" covering 20 "the full-screen window"
  local until=$(($(now_ms) + 3500))
  while (($(now_ms) < until)); do
    [[ $(mag_last_factors) == "$NIGHT_FACTORS" ]] || fail "the screen changed: [$(mag_last_factors)]"
    sleep 0.1
  done
  expect_log_lacks 'Pause:'
  touch "$RELEASE"
  wait_output "$E2E_RUN/cover.out" closed 10 "the full-screen window"
  quit_app 1
}

# PAUSED and its reason in the header, right-aligned short of the gear: ink in both boxes, none
# reaching their left edges (where a line too long for its box would be cut), and the band clear
# between the title and the reason.
REASON_INK='r > 0.4 && r < 0.8 && abs(r - g) < 0.05'

expect_ink_in_box() {  # what png x0 y0 x1 y1 condition
  local ink first last
  ink=$(ink_columns "$2" "$3" "$4" "$5" "$6" "$7")
  [[ $ink != none ]] || fail "$1: no text in its box (screenshot: $2)"
  read -r first last <<<"$ink"
  printf '   %-12s ink from %d to %d of %d px\n' "$1" "$first" "$last" $((($5 - $3) * POPUP_DPI / 96))
  ((first >= 2)) || fail "$1 runs into the left edge of its box: cut off (screenshot: $2)"
}

pause_header() {  # dpi
  show_popup_at_dpi "$1"
  wait_painted "$E2E_RUN/unpaused$1.png"
  drv tray-menu "$CLASS" "$TITLE" "Pause for 1 hour" >/dev/null || fail "could not choose Pause for 1 hour"
  wait_log_count 'Pause: until ' 1 10
  wait_popup_visible 1 "the popup closed with the menu"
  step "the header at $1 dpi says PAUSED and until when"
  local png=$E2E_RUN/paused$1.png deadline=$((SECONDS + 10))
  while :; do
    capture_popup "$png"
    [[ $(ink_columns "$png" 150 12 272 28 "$AMBER_INK") != none ]] && break
    ((SECONDS < deadline)) || fail "no PAUSED in the header (screenshot: $png)"
    sleep 0.2
  done
  expect_ink_in_box "PAUSED" "$png" 150 12 272 28 "$AMBER_INK"
  expect_ink_in_box "until HH:MM" "$png" 110 28 272 44 "$REASON_INK"
  expect_regions "$png" "header band between title and reason|106,36 25 25 25" "header band below|160,52 25 25 25"
}

scenario_pause_header_96() { pause_header 96; }
scenario_pause_header_144() { pause_header 144; }
