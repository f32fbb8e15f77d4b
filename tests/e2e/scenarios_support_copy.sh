# The support report's copy, end to end through the popup: the gear and COPY FEEDBACK FOR SUPPORT
# are clicked with real input (SendInput) and the clipboard is read from another process.
#
# Geometry at 96 dpi, in pixels of the 320 x 540 popup: the gear (280, 17, 304, 41), the copy
# button (24, 462, 296, 516).

# The popup's helpers (popup_open_at_corner, popup_click, POPUP_X and POPUP_Y) come from
# scenarios_popup.sh, set_windows_version and CURRENT_VERSION_KEY from scenarios_diagnostics.sh,
# use_dxva2 from scenarios_brightness.sh.

# Inside the copy button, below its second text line and clear of the rounded corners.
COPY_PIXEL_X=200 COPY_PIXEL_Y=512
COPY_FILL_IDLE='22,22,22'
COPY_FILL_COPIED='18,36,22'
COPIED_LINE_RE='Support bundle copied to clipboard \(([0-9]+) chars\)'

open_settings_page() {
  popup_open_at_corner
  popup_click 292 29
  sleep 0.3
}

click_copy() { popup_click 160 489; }

# "r,g,b" of one pixel of the popup, from a capture of the root window.
popup_pixel() {  # x y
  local x=$((POPUP_X + $1)) y=$((POPUP_Y + $2))
  import -display "$DISPLAY" -window root "$E2E_RUN/screen.png" 2>/dev/null || fail "screen capture failed"
  convert "$E2E_RUN/screen.png" -format "%[fx:int(255*p{$x,$y}.r)],%[fx:int(255*p{$x,$y}.g)],%[fx:int(255*p{$x,$y}.b)]" info:
}

wait_copy_fill() {  # rgb timeout-s
  local deadline=$((SECONDS + $2)) got
  while :; do
    got=$(popup_pixel "$COPY_PIXEL_X" "$COPY_PIXEL_Y")
    [[ $got == "$1" ]] && return 0
    ((SECONDS < deadline)) || fail "copy button fill is $got, expected $1"
    sleep 0.1
  done
}

save_clipboard() {  # file
  drv clipboard-text >"$1" || fail "could not read the clipboard"
}

# Starts Duskveil, copies the report from the settings page and saves the clipboard.
copy_report_of_new_start() {  # file [copied lines in events.log afterwards, 1 by default]
  open_settings_page
  click_copy
  wait_log_count 'Support bundle copied to clipboard (' "${2:-1}" 10
  save_clipboard "$1"
}

copied_count() {  # n-th copied line (1-based) -> its character count
  local line
  line=$(log_lines | grep -E "$COPIED_LINE_RE" | sed -n "${1}p")
  [[ $line =~ $COPIED_LINE_RE ]] || fail "no copied line number $1"
  printf '%s' "${BASH_REMATCH[1]}"
}

expect_report_has() {  # file exact-line
  tr -d '\r' <"$1" | grep -cxF -- "$2" >/dev/null || fail "the report lacks the line [$2]"
}

# Every line ends in CR LF, and the last line is the END line.
expect_report_well_formed() {  # file
  local lf crlf
  lf=$(tr -cd '\n' <"$1" | wc -c)
  crlf=$(grep -c $'\r$' "$1" || true)
  expect_eq "$crlf" "$lf" "report lines ending in CR LF"
  expect_eq "$(tail -c 25 "$1")" $'=== END DIAGNOSTICS ===\r' "end of the report"
}

expect_sections_in_order() {  # file
  local -a sections=('TO: ' 'SUBJECT: Duskveil Windows 2.23 - Feedback (' '=== APP ===' '=== SYSTEM ==='
    '=== DISPLAYS ===' '=== FILTER STATE ===' '=== PWM-SAFE MODE ===' '=== SETTINGS ==='
    '=== EVENT LOG (most recent ' '=== END DIAGNOSTICS ===')
  local last=0 s n
  for s in "${sections[@]}"; do
    n=$(tr -d '\r' <"$1" | grep -nF -- "$s" | head -n 1 | cut -d: -f1)
    [[ -n $n ]] || fail "the report lacks [$s]"
    ((n > last)) || fail "[$s] is out of order (line $n after line $last)"
    last=$n
  done
}

scenario_support_copy_report() {
  write_ini '[Filter]' 'Intensity=600' 'Brightness=857' '[Settings]' 'AllowExtremeDim=1'
  copy_report_of_new_start "$E2E_RUN/report.txt"
  step "the report: subject, sections in order, CR LF"
  expect_eq "$(head -n 1 "$E2E_RUN/report.txt")" $'TO: support@duskveil.app\r' "first line"
  expect_sections_in_order "$E2E_RUN/report.txt"
  expect_report_well_formed "$E2E_RUN/report.txt"
  step "the display and the loaded settings"
  expect_report_has "$E2E_RUN/report.txt" '    Device:        \\.\DISPLAY1'
  expect_report_has "$E2E_RUN/report.txt" 'Intensity:      0.600  (warmth slider)'
  expect_report_has "$E2E_RUN/report.txt" '-> Kelvin:      2600K'
  expect_report_has "$E2E_RUN/report.txt" 'Brightness:     0.857  (86%)'
  expect_report_has "$E2E_RUN/report.txt" 'Active preset:  EVENING (~2700K)'
  expect_report_has "$E2E_RUN/report.txt" 'Allow ext. dim: ON'
  expect_report_has "$E2E_RUN/report.txt" 'Allow extreme dim:ON'
  expect_report_has "$E2E_RUN/report.txt" 'Legacy gamma:     OFF'
  expect_report_has "$E2E_RUN/report.txt" 'Adapter:        Wine Adapter'
  step "the logged length is the clipboard text's length"
  local length
  read -r length _ <<<"$(drv clipboard-length)"
  expect_eq "$(drv clipboard-length)" "$length terminated" "clipboard terminator"
  expect_eq "$(copied_count 1)" "$length" "length in the copied line"
  quit_app 1
}

scenario_support_copy_twice() {
  open_settings_page
  click_copy
  wait_log_count 'Support bundle copied to clipboard (' 1 10
  local first
  first=$(copied_count 1)
  click_copy
  wait_log_count 'Support bundle copied to clipboard (' 2 10
  save_clipboard "$E2E_RUN/second.txt"
  step "the second report holds the first copy's line"
  tr -d '\r' <"$E2E_RUN/second.txt" | grep -cE "^${TS}Support bundle copied to clipboard \\(${first} chars\\)\$" >/dev/null ||
    fail "the second report lacks the first copy's line"
  local length
  read -r length _ <<<"$(drv clipboard-length)"
  expect_eq "$(copied_count 2)" "$length" "length in the second copied line"
  quit_app 1
}

scenario_support_copy_clipboard_held() {
  open_settings_page
  drv clipboard-set 'text of another program' || fail "could not put text on the clipboard"
  step "another program holds the clipboard open"
  # Held until the checks below are done, however slowly the click arrives; 20 s at most.
  local release=$WINEPREFIX/drive_c/e2e/release-clipboard
  rm -f "$release"
  drv clipboard-hold 20000 'C:\e2e\release-clipboard' >"$E2E_RUN/hold.out" &
  local holder=$! deadline=$((SECONDS + 10))
  until grep -q held "$E2E_RUN/hold.out" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the holder did not get the clipboard"
    sleep 0.05
  done
  click_copy
  wait_log_count 'Support bundle copy failed' 1 10
  expect_log_lacks 'Support bundle copied to clipboard'
  step "no COPIED look, and the other program's text is still there"
  expect_eq "$(popup_pixel "$COPY_PIXEL_X" "$COPY_PIXEL_Y")" "$COPY_FILL_IDLE" "copy button fill"
  touch "$release"
  wait "$holder"
  expect_eq "$(drv clipboard-text)" 'text of another program' "clipboard text"
  quit_app 1
}

scenario_support_copy_registry_values() {
  set_windows_version 22631 'Windows 10 Pro' 23H2
  drv reg-set-dword HKLM "$CURRENT_VERSION_KEY" UBR 3880 || fail "could not set UBR"
  copy_report_of_new_start "$E2E_RUN/report.txt"
  step "build number, DisplayVersion and UBR as the report shows them"
  expect_eq "$(sed -n 2p "$E2E_RUN/report.txt")" \
    $'SUBJECT: Duskveil Windows 2.23 - Feedback (Windows 11 b22631)\r' "subject"
  expect_report_has "$E2E_RUN/report.txt" 'OS:             Windows 11'
  expect_report_has "$E2E_RUN/report.txt" 'Edition:        23H2'
  expect_report_has "$E2E_RUN/report.txt" 'Version:        10.0.22631.3880'
  quit_app 1

  step "a ProductName of another type counts as absent"
  drv reg-set-expand-sz HKLM "$CURRENT_VERSION_KEY" ProductName 'Windows 10 Pro' || fail "could not set ProductName"
  copy_report_of_new_start "$E2E_RUN/report2.txt" 2
  expect_report_has "$E2E_RUN/report2.txt" 'OS:             Windows'
  expect_eq "$(sed -n 2p "$E2E_RUN/report2.txt")" \
    $'SUBJECT: Duskveil Windows 2.23 - Feedback (Windows b22631)\r' "subject"
  quit_app 2
}

# use_dxva2 (scenarios_brightness.sh) puts the dxva2 double into the system folder with one DDC/CI monitor.
scenario_support_copy_monitor_lines() {
  use_dxva2 "10 70 90"
  copy_report_of_new_start "$E2E_RUN/report.txt"
  step "the monitor's capabilities and brightness"
  expect_report_has "$E2E_RUN/report.txt" '[0] E2E Monitor 0  (PRIMARY)'
  expect_report_has "$E2E_RUN/report.txt" '    DDC/CI bright: supported'
  expect_report_has "$E2E_RUN/report.txt" '    HW brightness: 70 (range 10..90)'
  quit_app 1
}

now_ms() { date +%s%3N; }

scenario_support_copy_copied_look() {
  open_settings_page
  step "before the copy the button is in its idle colours"
  wait_copy_fill "$COPY_FILL_IDLE" 5
  # The copy happens after this instant, so the look must last until at least 5 s past it.
  local before_click
  before_click=$(now_ms)
  click_copy
  wait_log_count 'Support bundle copied to clipboard (' 1 10
  step "COPIED is drawn"
  wait_copy_fill "$COPY_FILL_COPIED" 3
  step "it stays for 5 s and is gone again after 5.1 s"
  # Every capture that ended within 5 s of the click must still show COPIED, however slowly the
  # machine runs: no fixed sleep decides which moment is looked at.
  local got ended copied_until=0 deadline=$((before_click + 15000))
  while :; do
    got=$(popup_pixel "$COPY_PIXEL_X" "$COPY_PIXEL_Y")
    ended=$(now_ms)
    if [[ $got == "$COPY_FILL_IDLE" ]]; then
      ((ended >= before_click + 5000)) || fail "the COPIED look ended $((ended - before_click)) ms after the click"
      break
    fi
    [[ $got == "$COPY_FILL_COPIED" ]] && copied_until=$ended
    ((ended < deadline)) || fail "copy button fill is $got $((ended - before_click)) ms after the click"
    sleep 0.1
  done
  printf '   COPIED last seen %s ms after the click, idle again %s ms after it\n' \
    "$((copied_until - before_click))" "$((ended - before_click))"
  quit_app 1
}
