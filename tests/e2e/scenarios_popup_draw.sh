# The popup's drawing: screenshots of the real window whose known regions must have the theme's
# colours (never glyphs, text widths or anti-aliased edges, which Wine's substitute fonts change).
#
# The popup is opened as a user opens it, by a left click on the tray icon, and the states that
# need a click (VEIL on, the settings page) are reached through real input (SendInput). States the
# panel shows without a click come from settings.ini: warmth and brightness (which light the
# presets and fill the sliders) and PWM-safe mode (which replaces the flicker hint by the PWM-safe
# row).

# Starts the program at the given DPI (96 or 144) and opens the popup with a tray click; it opens
# at the bottom-right corner of the work area, at the size for that DPI.
show_popup_at_dpi() {  # dpi
  local dpi=$1
  drv reg-set-dword HKCU 'Control Panel\Desktop' LogPixels "$dpi" || fail "could not set LogPixels"
  # Without a window manager a hide of an activated window would wait 2 s (see scenarios_popup.sh).
  drv reg-set-sz HKCU 'Software\Wine\X11 Driver' Managed N || fail "could not set Managed=N"
  start_app
  wait_main_window
  drv tray-click "$CLASS" "$TITLE" 5000 >/dev/null || fail "the tray click did not open the popup"
  POPUP_DPI=$dpi
}

# A click at a logical point "x y" (96-dpi units), on the device pixel at the centre of that unit.
click_popup_at() {  # x y
  local -a r
  read -ra r <<<"$(drv window-rect "$CLASS" "$TITLE")"
  drv mouse $((r[0] + ($1 * 2 + 1) * POPUP_DPI / 192)) $((r[1] + ($2 * 2 + 1) * POPUP_DPI / 192)) ||
    fail "click at ($1, $2)"
}

# The screen, cropped to the popup's window rectangle.
capture_popup() {  # png
  local -a r
  read -ra r <<<"$(drv window-rect "$CLASS" "$TITLE")"
  import -display "$DISPLAY" -window root "$E2E_RUN/screen.png" || fail "import could not capture the screen"
  convert "$E2E_RUN/screen.png" -crop "$((r[2] - r[0]))x$((r[3] - r[1]))+${r[0]}+${r[1]}" +repage "$1" ||
    fail "could not crop the screenshot"
}

# Prints "r g b" for each logical point "x,y" (96-dpi units), read at the centre of the device
# pixels that unit covers at POPUP_DPI.
read_pixels() {  # png x,y...
  local png=$1 fmt='' p x y
  shift
  for p in "$@"; do
    x=$(((${p%,*} * 2 + 1) * POPUP_DPI / 192))
    y=$(((${p#*,} * 2 + 1) * POPUP_DPI / 192))
    fmt+="%[fx:int(255*p{$x,$y}.r+0.5)] %[fx:int(255*p{$x,$y}.g+0.5)] %[fx:int(255*p{$x,$y}.b+0.5)]\n"
  done
  convert "$png" -format "$fmt" info:
}

# Polls until the popup's background shows the theme's colour: the first paint has landed.
wait_painted() {  # png
  local deadline=$((SECONDS + 15)) got
  while :; do
    capture_popup "$1"
    got=$(read_pixels "$1" 5,100)
    [[ $got == "13 13 13" ]] && return 0
    ((SECONDS < deadline)) || fail "the popup's background is [$got], not 13 13 13"
    sleep 0.2
  done
}

# Each check: "what|x,y r g b [tolerance]"; the tolerance (default 0) is per channel, for the
# points inside gradients. Prints one line per check; returns 1 when any is off.
check_regions() {  # png check...
  local png=$1
  shift
  local -a points=() got
  local c point
  for c in "$@"; do
    read -r point _ <<<"${c#*|}"
    points+=("$point")
  done
  mapfile -t got < <(read_pixels "$png" "${points[@]}")
  local i name r g b tol gr gg gb failed=0 mark
  for i in "${!points[@]}"; do
    name=${1%%|*}
    read -r point r g b tol <<<"${1#*|}"
    tol=${tol:-0}
    read -r gr gg gb <<<"${got[i]}"
    mark=''
    if ((gr < r - tol || gr > r + tol || gg < g - tol || gg > g + tol || gb < b - tol || gb > b + tol)); then
      mark=$(printf ', expected %3d %3d %3d (+-%d)' "$r" "$g" "$b" "$tol")
      failed=1
    fi
    printf '   %-36s at %-8s %3d %3d %3d%s\n' "$name" "$point" "$gr" "$gg" "$gb" "$mark"
    shift
  done
  return "$failed"
}

# Captures the popup until every region has its colour (a repaint may still be on its way), for a
# few seconds at most.
expect_regions() {  # png check...
  local png=$1 deadline=$((SECONDS + 5)) report
  shift
  while :; do
    capture_popup "$png"
    report=$(check_regions "$png" "$@") && { printf '%s\n' "$report"; return 0; }
    ((SECONDS < deadline)) || break
    sleep 0.2
  done
  printf '%s\n' "$report" >&2
  fail "regions of the popup do not have the theme's colours (screenshot: $png)"
}

# The main page at the start values: filter off, warmth 0.385 (the DAY preset), brightness 100 %.
main_page_regions() {
  expect_regions "$1" \
    "window background|5,100 13 13 13" \
    "background between the sliders|120,200 13 13 13" \
    "header band|150,5 25 25 25" \
    "header band right of the title|240,50 25 25 25" \
    "warmth outer track|74,150 0 0 0" \
    "warmth inner track above the thumb|80,150 30 30 30" \
    "warmth fill below the thumb (off)|80,290 40 40 40" \
    "brightness fill (off, 100 %)|240,250 40 40 40" \
    "lower panel|5,380 26 26 26" \
    "lower panel below VEIL|160,535 26 26 26" \
    "VEIL body (off)|40,503 32 32 32 4" \
    "DAY preset (active)|36,447 55 55 55 6" \
    "EVENING preset|126,447 33 33 33 6" \
    "NIGHT preset|216,447 33 33 33 6"
}

scenario_popup_draw_main_96() {
  show_popup_at_dpi 96
  local -a r
  read -ra r <<<"$(drv window-rect "$CLASS" "$TITLE")"
  expect_eq "$((r[2] - r[0]))x$((r[3] - r[1]))" 320x540 "popup size at 96 dpi"
  step "the main page at 96 dpi has the theme's colours"
  wait_painted "$E2E_RUN/main96.png"
  main_page_regions "$E2E_RUN/main96.png"
}

scenario_popup_draw_main_144() {
  show_popup_at_dpi 144
  local -a r
  read -ra r <<<"$(drv window-rect "$CLASS" "$TITLE")"
  expect_eq "$((r[2] - r[0]))x$((r[3] - r[1]))" 480x810 "popup size at 144 dpi"
  step "the main page at 144 dpi has the theme's colours at 1.5 times the coordinates"
  wait_painted "$E2E_RUN/main144.png"
  main_page_regions "$E2E_RUN/main144.png"
}

scenario_popup_draw_states() {
  step "settings.ini: full warmth, 50 % brightness, PWM-safe mode on"
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=500' '[Settings]' 'PWMSafeMode=1'
  show_popup_at_dpi 144
  wait_painted "$E2E_RUN/states144.png"
  step "NIGHT lights instead of DAY, the sliders follow, the PWM-safe row replaces the hint"
  expect_regions "$E2E_RUN/states144.png" \
    "header band|150,5 25 25 25" \
    "warmth fill up to the top (off)|80,200 40 40 40" \
    "brightness track above half|240,150 30 30 30" \
    "brightness fill below half (off)|240,290 40 40 40" \
    "DAY preset|36,447 33 33 33 6" \
    "EVENING preset|126,447 33 33 33 6" \
    "NIGHT preset (active)|216,447 55 55 55 6" \
    "PWM-safe row, waiting (amber)|250,394 25 21 11 4" \
    "VEIL body (off)|40,503 32 32 32 4"
}

# The main page with the filter on (VEIL clicked at the start values): red body, the sliders'
# fills in their accent colours.
veil_on_regions() {
  expect_regions "$1" \
    "window background|5,100 13 13 13" \
    "header band|150,5 25 25 25" \
    "warmth inner track above the thumb|80,150 30 30 30" \
    "warmth fill below the thumb (red)|80,290 255 0 0" \
    "brightness fill (white, 100 %)|240,250 255 255 255" \
    "lower panel|5,380 26 26 26" \
    "VEIL body (on, mid-gradient)|40,503 178 0 0 6" \
    "VEIL body (on, near the top)|150,483 200 0 0 8" \
    "DAY preset (active)|36,447 55 55 55 6"
}

# The settings page: row frames, the background around and between them, the copy button before
# any copy. Points keep clear of the labels, the values and the frames' 1-px outlines.
settings_page_regions() {
  expect_regions "$1" \
    "header band|150,5 25 25 25" \
    "header band left of CLOSE|245,48 25 25 25" \
    "background above the rows|160,100 13 13 13" \
    "LAUNCH AT STARTUP row, left|30,153 22 22 22" \
    "LAUNCH AT STARTUP row, top|210,136 22 22 22" \
    "between the first two rows|160,178 13 13 13" \
    "ALLOW EXTREME DIM row, left|30,203 22 22 22" \
    "ALLOW EXTREME DIM row, bottom|210,220 22 22 22" \
    "LEGACY MODE row, left|30,253 22 22 22" \
    "LEGACY MODE row, top|210,236 22 22 22" \
    "HOTKEYS row, left|30,353 22 22 22" \
    "background between rows and button|160,378 13 13 13" \
    "copy button (not copied), left|30,489 22 22 22" \
    "copy button (not copied), top|160,466 22 22 22" \
    "below the copy button|160,530 13 13 13"
}

# A real VEIL click, then a real gear click: the two states a screenshot could not reach without
# pointer input.
popup_draw_clicked_states() {  # dpi
  show_popup_at_dpi "$1"
  wait_painted "$E2E_RUN/off$1.png"
  step "VEIL clicked at $1 dpi: the filter is on and the page shows it"
  click_popup_at 160 503
  wait_mag_factors "$DAY_FACTORS" "VEIL on"
  veil_on_regions "$E2E_RUN/veil$1.png"
  step "the gear opens the settings page with its rows and the copy button"
  click_popup_at 292 29
  settings_page_regions "$E2E_RUN/settings$1.png"
  step "CLOSE goes back to the main page, the filter still on"
  click_popup_at 276 30
  veil_on_regions "$E2E_RUN/back$1.png"
}

scenario_popup_draw_clicked_96() { popup_draw_clicked_states 96; }
scenario_popup_draw_clicked_144() { popup_draw_clicked_states 144; }

# "first last" device columns, counted from the box's left edge, of the pixels inside the logical
# box (x0 y0 x1 y1) for which the -fx condition holds; "none" when none does. Glyph shapes differ
# with Wine's fonts, but where the ink of a line starts and ends does not depend on them.
ink_columns() {  # png x0 y0 x1 y1 condition
  local x0=$(($2 * POPUP_DPI / 96)) y0=$(($3 * POPUP_DPI / 96)) x1=$(($4 * POPUP_DPI / 96)) y1=$(($5 * POPUP_DPI / 96))
  local w=$((x1 - x0)) h=$((y1 - y0)) box
  box=$(convert "$1" -crop "${w}x${h}+${x0}+${y0}" +repage -fx "($6) ? 1 : 0" -bordercolor black -border 1 \
    -format '%@' info:) || fail "could not measure the ink in $1"
  # The 1-px black border makes the trim find nothing but ink; an empty box trims to nothing.
  if [[ ! $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || ((BASH_REMATCH[1] == 0 || BASH_REMATCH[1] > w)); then
    printf 'none'
    return
  fi
  printf '%d %d' $((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[3] - 1 + BASH_REMATCH[1] - 1))
}

# A line that DrawText had to clip reaches the edge of its box (a centred one both edges); a
# line that fits stops short of them. Polls the screen until the ink is there.
expect_line_inside() {  # what png x0 y0 x1 y1 condition left-align(0|1)
  local what=$1 png=$2 deadline=$((SECONDS + 5)) ink first last w=$(($5 * POPUP_DPI / 96 - $3 * POPUP_DPI / 96))
  while :; do
    capture_popup "$png"
    ink=$(ink_columns "$png" "$3" "$4" "$5" "$6" "$7")
    [[ $ink != none ]] && break
    ((SECONDS < deadline)) || fail "$what: no text on the screen (screenshot: $png)"
    sleep 0.2
  done
  read -r first last <<<"$ink"
  printf '   %-40s ink from %d to %d of %d px\n' "$what" "$first" "$last" "$w"
  ((last <= w - 3)) || fail "$what runs into the right edge of its box: cut off (screenshot: $png)"
  if (($8 == 1)); then
    # Left aligned: it starts at the box's left edge, where its first glyph is.
    ((first <= 3 * POPUP_DPI / 96)) || fail "$what starts $first px into its box (screenshot: $png)"
  else
    ((first >= 2)) || fail "$what runs into the left edge of its box: cut off (screenshot: $png)"
  fi
  ((last - first >= w / 2)) || fail "$what is only $((last - first)) px wide (screenshot: $png)"
}

AMBER_INK='r > 0.5 && g > 0.4 && b < 0.3'
COPIED_INK='g > 0.45 && r < 0.6 && b < 0.7'

# The flicker hint and the COPIED line are wider than their boxes in the theme's 12 units under
# Wine's fonts; both are drawn smaller, whole.
popup_draw_texts_fit() {  # dpi
  step "settings.ini: brightness 50 %, so the flicker hint is amber"
  write_ini '[Filter]' 'Brightness=500'
  show_popup_at_dpi "$1"
  wait_painted "$E2E_RUN/hint$1.png"
  step "the flicker hint at $1 dpi: its first and last glyphs inside the strip"
  expect_line_inside "flicker hint" "$E2E_RUN/hint$1.png" 22 385 298 405 "$AMBER_INK" 0
  step "COPIED at $1 dpi: the whole support address on the button"
  click_popup_at 292 29
  click_popup_at 160 489
  wait_log_count 'Support bundle copied to clipboard (' 1 10
  expect_regions "$E2E_RUN/copied$1.png" "copy button (copied)|200,512 18 36 22"
  expect_line_inside "PASTE INTO AN EMAIL TO <address>" "$E2E_RUN/copied$1.png" 36 490 284 510 "$COPIED_INK" 1
}

scenario_popup_draw_texts_fit_96() { popup_draw_texts_fit 96; }
scenario_popup_draw_texts_fit_144() { popup_draw_texts_fit 144; }

# ---- tools for make targets (not tests) ----

# `make screenshot`: the popup of the real Duskveil.exe at 96 dpi, EVENING warmth at full brightness, written
# to E2E_OUT (docs/popup.png).
tool_screenshot() {
  : "${E2E_OUT:?where to write the screenshot}"
  write_ini '[Filter]' 'Intensity=585' 'Brightness=1000'
  show_popup_at_dpi 96
  wait_painted "$E2E_RUN/popup.png"
  expect_regions "$E2E_RUN/popup.png" "EVENING preset (active)|126,447 55 55 55 6"
  cp "$E2E_RUN/popup.png" "$E2E_OUT"
  step "wrote $E2E_OUT"
}

# `make wine-paint-time`: median, fastest and slowest of 100 repaints of the main page at 96 and
# 144 dpi, each a RedrawWindow(RDW_UPDATENOW) from the driver that returns once WM_PAINT has run,
# beside the round trip of a bare sent message, which is the share of crossing processes.
tool_paint_time() {
  local dpi
  for dpi in 96 144; do
    show_popup_at_dpi "$dpi"
    wait_painted "$E2E_RUN/paint$dpi.png"
    drv paint-time "$CLASS" "$TITLE" 20 >/dev/null  # warm-up
    printf 'main page at %s dpi, 100 paints (us): %s\n' "$dpi" "$(drv paint-time "$CLASS" "$TITLE" 100)"
    printf 'sent message round trip at %s dpi (us): %s\n' "$dpi" "$(drv send-time "$CLASS" "$TITLE" 100)"
    quit_app "$APP"
  done
}
