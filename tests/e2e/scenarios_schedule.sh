# Night by itself with the real clock: the place is chosen from the current UTC time so that the
# sun is far above or below the horizon there; set times begin at the next minute of the prefix's
# local clock. What reaches the screen is read from the Magnification double's log.
#
# Uses mag_lines and identity_line (scenarios_colour.sh), popup_click and wait_ini
# (scenarios_popup.sh), open_settings_page, copy_report_of_new_start and expect_report_has
# (scenarios_support_copy.sh).

NIGHT_FACTORS='0.700 0.000 0.000'  # Intensity 1000 at Brightness 700

# The longitude on the equator where the sun stands at the meridian now (0), or under the
# observer's feet (180). The equation of time moves it by four degrees at most.
solar_longitude() {  # degrees added
  awk -v t="$(date -u +%s)" -v add="$1" 'BEGIN {
    lon = (12 - (t % 86400) / 3600) * 15 + add
    while (lon >= 180) lon -= 360
    while (lon < -180) lon += 360
    printf "%.2f", lon }'
}

hhmm() { printf '%02d:%02d' $(($1 / 60)) $(($1 % 60)); }

# Red factors of the accepted colour effects, in order (three decimals, as the double logs them).
mag_reds() { mag_lines | grep '^MagSetFullscreenColorEffect ' | grep -v ' refused$' | awk '{ print $2 }'; }

wait_mag_last() {  # "r g b" timeout-s what
  local deadline=$((SECONDS + $2))
  while [[ $(mag_last_factors) != "$1" ]]; do
    ((SECONDS < deadline)) || fail "$3: screen factors [$(mag_last_factors)], expected [$1]"
    sleep 0.2
  done
}

scenario_schedule_sun_night_and_day() {
  step "the sun far below the horizon: a start at night puts the user's matrix on at once"
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=700' \
    '[Schedule]' 'Mode=1' 'Latitude=0' "Longitude=$(solar_longitude 180)"
  start_app
  wait_main_window
  wait_mag_last "$NIGHT_FACTORS" 10 "a start at night"
  quit_app 1
  expect_eq "$(mag_lines | tail -n 2 | head -n 1)" "$(identity_line)" "colour effect at exit"

  step "the sun high: the same schedule leaves the screen untouched from start to Quit"
  rm -f "$MAGLOG"
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=700' \
    '[Schedule]' 'Mode=1' 'Latitude=0' "Longitude=$(solar_longitude 0)"
  start_app
  wait_main_window
  sleep 2
  quit_app 2
  local -a got
  mapfile -t got < <(mag_lines)
  expect_eq "${#got[@]}" 3 "calls into the double by day"
  expect_eq "${got[0]}" MagInitialize "first call"
  expect_eq "${got[1]}" "$(identity_line)" "the only colour effect, at exit"
  expect_eq "${got[2]}" MagUninitialize "last call"
}

# Up to 70 s until the next minute, then the one-minute fade.
# e2e-timeout schedule_times_fade 165
scenario_schedule_times_fade() {
  local h m s
  IFS=: read -r h m s <<<"$(drv local-time)"
  h=$((10#$h)) m=$((10#$m)) s=$((10#$s))
  # The next minute, unless it is too close for the program to be up before it.
  local ahead=1
  ((s > 50)) && ahead=2
  local start=$(((h * 60 + m + ahead) % 1440))
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=700' \
    '[Schedule]' 'Mode=2' "NightStart=$(hhmm "$start")" "NightEnd=$(hhmm $(((start + 720) % 1440)))" 'FadeMinutes=1'
  start_app
  wait_main_window
  step "by day, before $(hhmm "$start"), nothing is on the screen"
  expect_eq "$(mag_reds | wc -l)" 0 "colour effects before NightStart"
  step "from $(hhmm "$start") the veil rises over a minute, then holds the user's matrix"
  wait_log_count 'Schedule: night begins' 1 80
  wait_mag_last "$NIGHT_FACTORS" 75 "the end of the fade"
  # Every matrix before the last is on the way: red never rises, and is not yet the night's.
  local -a reds
  mapfile -t reds < <(mag_reds)
  local i between=0 previous=1.000
  for ((i = 0; i < ${#reds[@]} - 1; i++)); do
    awk -v r="${reds[i]}" -v p="$previous" 'BEGIN { exit !(r <= p && r > 0.700) }' ||
      fail "matrix $i of the fade has red ${reds[i]} after $previous"
    previous=${reds[i]}
    between=$((between + 1))
  done
  ((between >= 2)) || fail "only $between intermediate matrices before the full one"
  printf '   %d intermediate matrices\n' "$between"
  quit_app 1
}

scenario_schedule_row_cycles_mode() {
  open_settings_page
  step "AUTO AT NIGHT: OFF -> SUNSET -> TIMES -> OFF, each kept in settings.ini"
  local mode
  for mode in 1 2 0; do
    popup_click 160 303
    wait_ini Schedule Mode "$mode" 10
  done
  expect_ini Settings PWMSafeMode 0
  quit_app 1
}

scenario_schedule_report_section() {
  write_ini '[Schedule]' 'Mode=1'
  copy_report_of_new_start "$E2E_RUN/report.txt"
  step "the report's SCHEDULE section, between SETTINGS and the event log"
  local report=$E2E_RUN/report.txt
  expect_report_has "$report" '=== SCHEDULE ==='
  expect_report_has "$report" 'Mode:           SUNSET'
  expect_report_has "$report" 'Set times:      21:00 - 07:00, fade 30 min'
  expect_report_has "$report" 'Override:       none'
  local text
  text=$(tr -d '\r' <"$report")
  # The place is estimated from the prefix's country and Wine's zone, wherever the host is.
  grep -qE '^Place:          -?[0-9]+\.[0-9]{4}, -?[0-9]+\.[0-9]{4} from (the country and time zone \([A-Z]{2}, .+\)|the time zone \(.+\))$' \
    <<<"$text" || fail "no estimated place in: $(grep -F 'Place:' <<<"$text")"
  local dot=$'\xc2\xb7'  # U+00B7 in UTF-8, whatever the locale
  grep -qE "^Today:          (ON ([0-9]{2}:[0-9]{2}|--:--) $dot OFF ([0-9]{2}:[0-9]{2}|--:--)|ON ALL DAY|OFF ALL DAY)\$" \
    <<<"$text" || fail "no times of today in: $(grep -F 'Today:' <<<"$text")"
  grep -qE '^Level:          [01]\.[0-9]{3}$' <<<"$text" || fail "no level in: $(grep -F 'Level:' <<<"$text")"
  local settings schedule events
  settings=$(grep -nxF '=== SETTINGS ===' <<<"$text" | cut -d: -f1)
  schedule=$(grep -nxF '=== SCHEDULE ===' <<<"$text" | cut -d: -f1)
  events=$(grep -nF '=== EVENT LOG (most recent ' <<<"$text" | cut -d: -f1)
  ((settings < schedule && schedule < events)) || fail "SCHEDULE at line $schedule, SETTINGS $settings, EVENT LOG $events"
  quit_app 1
}

# Accra's ON time (the sun setting through +3 degrees) and OFF time (rising through -6) today,
# in minutes of its clock (UTC), by Spencer's series for the declination and the equation of
# time: another arithmetic than the program's, good to a few minutes.
accra_times() {
  awk -v n="$(date -u +%j)" '
    function hour_angle(altitude,   x) {
      x = (sin(altitude * pi / 180) - sin(lat) * sin(decl)) / (cos(lat) * cos(decl))
      return atan2(sqrt(1 - x * x), x) * 180 / pi
    }
    BEGIN {
      pi = atan2(0, -1); lat = 5.60 * pi / 180; lon = -0.19
      g = 2 * pi / 365 * (n - 1)
      eot = 229.18 * (0.000075 + 0.001868 * cos(g) - 0.032077 * sin(g) - 0.014615 * cos(2 * g) - 0.040849 * sin(2 * g))
      decl = 0.006918 - 0.399912 * cos(g) + 0.070257 * sin(g) - 0.006758 * cos(2 * g) + 0.000907 * sin(2 * g) \
             - 0.002697 * cos(3 * g) + 0.00148 * sin(3 * g)
      noon = 720 - 4 * lon - eot
      printf "%d %d\n", noon + 4 * hour_angle(3), noon - 4 * hour_angle(-6)
    }'
}

minutes_of() { echo $((10#${1%%:*} * 60 + 10#${1##*:})); }

# Wine's zone follows the host's TZ, and GetUserGeoID reads the user's Geo\Nation (89: Ghana).
scenario_schedule_place_in_ghana() {
  export TZ=Africa/Accra
  drv reg-set-sz HKCU 'Control Panel\International\Geo' Nation 89 || fail "could not set the country"
  write_ini '[Schedule]' 'Mode=1'
  copy_report_of_new_start "$E2E_RUN/report.txt"
  local report=$E2E_RUN/report.txt
  step "Ghana in the Greenwich zone: the place is Accra's"
  expect_report_has "$report" 'Place:          5.6000, -0.1900 from the country and time zone (GH, Greenwich Standard Time)'
  step "today's times within 30 minutes of Accra's"
  local dot=$'\xc2\xb7' today on off
  today=$(tr -d '\r' <"$report" | sed -n 's/^Today:          //p')
  [[ $today =~ ^ON\ ([0-9]{2}:[0-9]{2})\ $dot\ OFF\ ([0-9]{2}:[0-9]{2})$ ]] || fail "today's times: [$today]"
  on=$(minutes_of "${BASH_REMATCH[1]}")
  off=$(minutes_of "${BASH_REMATCH[2]}")
  local -a accra
  read -ra accra <<<"$(accra_times)"
  printf '   the program: %s; Accra: ON %02d:%02d, OFF %02d:%02d\n' "$today" $((accra[0] / 60)) $((accra[0] % 60)) \
    $((accra[1] / 60)) $((accra[1] % 60))
  ((${on} - ${accra[0]} <= 30 && ${accra[0]} - ${on} <= 30)) || fail "ON at $on min, Accra's at ${accra[0]}"
  ((${off} - ${accra[1]} <= 30 && ${accra[1]} - ${off} <= 30)) || fail "OFF at $off min, Accra's at ${accra[1]}"
  quit_app 1
}

# Not a test: the time one schedule step takes in the real program under Wine while a
# one-minute fade is running, so that each step moves the level by about 1 % and retints the
# 16 cursors. The driver sends TIMER_SCHEDULE's WM_TIMER 700 ms apart (each step re-arms the
# timer a second ahead, so the program's own steps do not interleave) and times each round trip;
# then the same for steps at full night, which change nothing.
tool_schedule_step_time() {
  local h m s
  IFS=: read -r h m s <<<"$(drv local-time)"
  h=$((10#$h)) m=$((10#$m)) s=$((10#$s))
  write_ini '[Filter]' 'Intensity=1000' 'Brightness=700' \
    '[Schedule]' 'Mode=2' "NightStart=$(hhmm $(((h * 60 + m + 1) % 1440)))" \
    "NightEnd=$(hhmm $(((h * 60 + m + 721) % 1440)))" 'FadeMinutes=1'
  start_app
  wait_main_window
  wait_log_count 'Schedule: night begins' 1 80
  sleep 2
  local timed
  timed=$(drv send-timed "$CLASS" "$TITLE" 0x0113 9 40 700) || fail "could not time the steps"
  printf 'schedule step with a retint under Wine (40 steps, us): %s\n' "$timed"
  # Once the night is full a step only reads the clock and the sun.
  wait_mag_last "$NIGHT_FACTORS" 75 "the end of the fade"
  timed=$(drv send-timed "$CLASS" "$TITLE" 0x0113 9 40 100) || fail "could not time the steps"
  printf 'schedule step at full night under Wine (40 steps, us): %s\n' "$timed"
  quit_app 1
}
