# Screen readers, the keyboard and the tray icon from the keyboard, as another process sees them
# through Wine's oleacc and real input.

EVENT_OBJECT_VALUECHANGE=0x800E
# The version-4 callback's keyboard selection (NIN_KEYSELECT) of icon 1: Win+B, then Enter.
TRAY_KEYSELECT=0x10401
NIGHT_FACTORS='0.700 0.000 0.000'

acc_tree() { drv acc-tree "$CLASS" "$TITLE" || fail "the accessible tree could not be read"; }

# Id, role, name, value and states of each object; where they are is checked apart.
acc_tree_without_locations() { acc_tree | cut -f1-5; }

# The tree changes after a click has been handled: it is polled for.
wait_acc_tree() {  # expected what
  local deadline=$((SECONDS + 10)) tree
  while tree=$(acc_tree_without_locations); [[ $tree != "$1" ]]; do
    ((SECONDS < deadline)) || fail "$2: the accessible tree reads"$'\n'"$tree"$'\n'"expected"$'\n'"$1"
    sleep 0.1
  done
}

MAIN_TREE=$'0\tclient\tDuskveil\t\tfocusable
1\tpushbutton\tSettings\t\tfocusable
2\tslider\tWarmth\t3,998K\tfocusable
3\tslider\tBrightness\t100%\tfocusable
4\tpushbutton\t\u26A0 COLORS BLOCKED BY WINDOWS. CLICK TO FIX\t\tfocusable,invisible
5\tcheckbutton\tPWM-safe mode\t\tfocusable,invisible
6\ttext\t\u26A0 FOR LOWEST FLICKER, KEEP DISPLAY BRIGHTNESS AT 100%\t\treadonly
7\tpushbutton\tDay\t\tfocusable
8\tpushbutton\tEvening\t\tfocusable
9\tpushbutton\tNight\t\tfocusable
10\tcheckbutton\tVeil\t\tfocused,focusable
11\ttext\tPaused\t\tinvisible,readonly'

SETTINGS_TREE=$'0\tclient\tDuskveil\t\tfocusable
1\tpushbutton\tClose\t\tfocused,focusable
2\tcheckbutton\tLaunch at startup\t\tfocusable
3\tcheckbutton\tAllow extreme dim\t\tfocusable
4\tcheckbutton\tLegacy mode\t\tfocusable
5\tpushbutton\tAuto at night\tOFF\tfocusable
6\tcheckbutton\tHotkeys\tTOGGLE \u00B7 Ctrl+Alt+Shift+F9\tchecked,focusable
7\tcheckbutton\tPause for full screen\t\tfocusable
8\tpushbutton\tCopy feedback for support\t\tfocusable'

scenario_access_tree_both_pages() {
  popup_open_at_corner
  step "the main page's controls: roles, names, the readouts as values, states"
  wait_acc_tree "$MAIN_TREE" "main page"
  step "VEIL and the warmth slider are where the layout puts them on the screen"
  local tree
  tree=$(acc_tree)
  expect_eq "$(grep -P '^10\t' <<<"$tree" | cut -f6)" "$((POPUP_X + 24)) $((POPUP_Y + 479)) 272 48" "VEIL's location"
  expect_eq "$(grep -P '^2\t' <<<"$tree" | cut -f6)" "$((POPUP_X + 54)) $((POPUP_Y + 93)) 52 226" "warmth's location"
  step "the gear opens the settings page, and the tree is its controls"
  popup_click 292 29
  wait_acc_tree "$SETTINGS_TREE" "settings page"
  step "a row switched by the mouse reads checked"
  popup_click 160 203
  wait_acc_tree "${SETTINGS_TREE/Allow extreme dim$'\t\t'focusable/Allow extreme dim$'\t\t'checked,focusable}" \
    "after ALLOW EXTREME DIM"
}

scenario_access_default_action_on_veil() {
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=700'
  popup_open_at_corner
  step "accDoDefaultAction on Veil puts the user's warmth and brightness on the screen"
  drv acc-do "$CLASS" "$TITLE" Veil || fail "accDoDefaultAction on Veil"
  wait_mag_factors "$NIGHT_FACTORS" "Veil's default action"
  local tree=${MAIN_TREE/$'3,998K'/0K}
  tree=${tree/$'100%\t'/$'70%\t'}
  wait_acc_tree "${tree/$'Veil\t\tfocused'/$'Veil\t\tchecked,focused'}" "Veil after its default action"
}

scenario_access_hook_hears_a_wheel_notch() {
  popup_open_at_corner
  step "a WinEvent hook set first hears the brightness slider's new value after one wheel notch"
  local out=$E2E_RUN/valuechange.out
  drv acc-event "$CLASS" "$TITLE" "$EVENT_OBJECT_VALUECHANGE" 15000 >"$out" 2>&1 &
  local hook=$! deadline=$((SECONDS + 15))
  until grep -qx ready "$out" 2>/dev/null; do
    kill -0 "$hook" 2>/dev/null || fail "the hook ended before it was set: $(cat "$out")"
    ((SECONDS < deadline)) || fail "the hook was not set within 15 s"
    sleep 0.1
  done
  drv wheel $((POPUP_X + 240)) $((POPUP_Y + 200)) -120 || fail "wheel"
  wait "$hook" || fail "the hook heard no value change: $(cat "$out")"
  expect_eq "$(tr -d '\r' <"$out" | tail -n 1)" $'3\tBrightness\t99%' "the event's object"
}

# The pixel 2 units above ALLOW EXTREME DIM's row, where its focus ring runs.
ring_pixel() {  # png
  read_pixels "$1" 160,180
}

scenario_access_tab_tab_space_acts_on_the_third_control() {
  popup_open_at_corner
  POPUP_DPI=96
  popup_click 292 29
  wait_acc_tree "$SETTINGS_TREE" "settings page"
  capture_popup "$E2E_RUN/settings_before_keys.png"
  expect_eq "$(ring_pixel "$E2E_RUN/settings_before_keys.png")" "13 13 13" "no focus ring before a key"
  step "Tab, Tab, Space by real keys: from CLOSE to ALLOW EXTREME DIM, which switches"
  drv keys 0x09 0x09 0x20 || fail "Tab, Tab, Space"
  wait_ini Settings AllowExtremeDim 1 10
  expect_eq "$(acc_tree_without_locations | grep -P '^3\t')" $'3\tcheckbutton\tAllow extreme dim\t\tchecked,focused,focusable' \
    "the row with the focus"
  step "the focus ring runs 2 units outside the row, in the text colour"
  local deadline=$((SECONDS + 5))
  until capture_popup "$E2E_RUN/settings_focus_ring.png"; [[ $(ring_pixel "$E2E_RUN/settings_focus_ring.png") == "255 255 255" ]]; do
    ((SECONDS < deadline)) || fail "no focus ring: [$(ring_pixel "$E2E_RUN/settings_focus_ring.png")]"
    sleep 0.2
  done
}

scenario_access_tray_icon_from_the_keyboard() {
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=700'
  popup_start
  step "the icon took version 4, so its keyboard selection opens the popup with the focus on VEIL"
  drv post "$CLASS" "$TITLE" $WM_APP_TRAY 0 $TRAY_KEYSELECT || fail "post NIN_KEYSELECT"
  wait_popup_visible 1 "the keyboard's selection did not open the popup"
  expect_log_lacks "Tray icon refused version 4"
  drv keys 0x20 || fail "Space"
  wait_mag_factors "$NIGHT_FACTORS" "Space after the keyboard opened the popup"
  step "and selecting it again hides it"
  sleep 0.3
  drv post "$CLASS" "$TITLE" $WM_APP_TRAY 0 $TRAY_KEYSELECT || fail "post NIN_KEYSELECT"
  wait_popup_visible 0 "the second selection did not hide the popup"
}
