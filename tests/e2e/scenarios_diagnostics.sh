# Diagnostics: the machine description in the start-up log, read from the prefix's registry, and
# the release's version resource.

CURRENT_VERSION_KEY='SOFTWARE\Microsoft\Windows NT\CurrentVersion'

# The prefix's version values; Wine's RtlGetVersion follows the build number.
set_windows_version() {  # build product-name display-version
  drv reg-set-sz HKLM "$CURRENT_VERSION_KEY" CurrentBuildNumber "$1" || fail "could not set the build number"
  drv reg-set-sz HKLM "$CURRENT_VERSION_KEY" CurrentBuild "$1" || fail "could not set the build"
  drv reg-set-sz HKLM "$CURRENT_VERSION_KEY" ProductName "$2" || fail "could not set ProductName"
  drv reg-set-sz HKLM "$CURRENT_VERSION_KEY" DisplayVersion "$3" || fail "could not set DisplayVersion"
}

# Starts Duskveil and sets OS_LINE to the message of its start-up "OS:" line. Not for $(...):
# the program started in the background would hold the substitution's pipe open.
start_reading_os_line() {
  start_app
  wait_main_window
  wait_log_count 'OS: ' 1 20
  OS_LINE=$(os_line)
}

os_line() {
  local line
  line=$(log_lines | grep -E "^${TS}OS: " | head -n 1 || true)
  [[ -n $line ]] || fail "no 'OS:' line in events.log"
  printf '%s' "${line#*] }"
}

scenario_version_resource() {
  step "Duskveil.exe carries version 2.23 with its product name, description, company and copyright"
  local out
  out=$(drv file-version "$EXE") || fail "no version resource in Duskveil.exe"
  printf '   %s\n' "${out//$'\n'/$'\n'   }"
  local want
  for want in $'FixedFileVersion\t2.23.0.0' $'FileVersion\t2.23' $'ProductVersion\t2.23' $'ProductName\tDuskveil' \
    $'OriginalFilename\tDuskveil.exe' $'CompanyName\tThe Duskveil developers'; do
    grep -qxF -- "$want" <<<"$out" || fail "version resource lacks [$want]"
  done
  grep -qE $'^FileDescription\t.+' <<<"$out" || fail "version resource has no description"
  grep -qE $'^LegalCopyright\tCopyright \\(c\\) 20[0-9]{2} The Duskveil developers' <<<"$out" ||
    fail "the copyright carries no year"
}

scenario_app_icon_sizes() {
  step "the application icon has every size Explorer asks for, 100 % to 200 %"
  local sizes
  sizes=$(drv icon-sizes "$EXE" 101) || fail "no icon group 101 in Duskveil.exe"
  printf '   %s\n' "$sizes"
  local size
  for size in 16 20 24 32 40 48 64 256; do
    [[ " $sizes " == *" $size "* ]] || fail "icon 101 lacks $size px"
  done
}

scenario_os_line_windows11_from_registry() {
  step "a Windows 11 build that still calls itself Windows 10 is named Windows 11"
  set_windows_version 22631 'Windows 10 Pro' 23H2
  drv reg-set-dword HKLM "$CURRENT_VERSION_KEY" UBR 3880 || fail "could not set UBR"
  start_reading_os_line
  expect_eq "$OS_LINE" 'OS: Windows 11 23H2 (10.0.22631)' "OS line"
  quit_app 1
}

scenario_os_line_keeps_windows10_below_build_22000() {
  step "build 19045 keeps its product name and edition words"
  set_windows_version 19045 'Windows 10 Pro' 22H2
  start_reading_os_line
  expect_eq "$OS_LINE" 'OS: Windows 10 Pro 22H2 (10.0.19045)' "OS line"
  quit_app 1
}

scenario_os_line_ignores_bad_registry_values() {
  step "a ProductName of another type and a DisplayVersion too long for its buffer count as absent"
  drv reg-set-expand-sz HKLM "$CURRENT_VERSION_KEY" ProductName 'Windows 10 Pro' || fail "could not set ProductName"
  drv reg-set-sz HKLM "$CURRENT_VERSION_KEY" DisplayVersion "$(printf 'V%.0s' {1..300})" ||
    fail "could not set DisplayVersion"
  start_reading_os_line
  [[ $OS_LINE =~ ^OS:\ Windows\ \ \(10\.0\.[0-9]+\)$ ]] || fail "OS line: [$OS_LINE]"
  expect_log_well_formed
  quit_app 1
}
