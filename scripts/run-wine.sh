#!/usr/bin/env bash
# Starts the freshly built Duskveil.exe under Wine: on $DISPLAY when there is one,
# otherwise on a private virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
exe="$root/build/windows/Duskveil.exe"
[ -f "$exe" ] || { echo "missing $exe: build it with 'make run'" >&2; exit 1; }

export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" >/dev/null 2>&1 || true
}
trap cleanup EXIT INT TERM

if [ -z "${DISPLAY:-}" ]; then
  for n in $(seq 90 160); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { num=$n; break; }
  done
  Xvfb ":$num" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$num" ] && break; sleep 0.1; done
  export DISPLAY=":$num"
  echo "No display found: running on a private virtual screen $DISPLAY (nothing will appear on your screen)."
fi

[ -d "$WINEPREFIX" ] || { echo "Creating the Wine prefix $WINEPREFIX (once)..."; wineboot -i >/dev/null 2>&1; wineserver -w; }

cat <<MSG
Starting Duskveil. It lives in the notification area: under Wine its icon appears in
Wine's system tray (a grey glyph, "Duskveil" as its tooltip); click it for the popup,
right-click it for the menu (Launch at Startup, Legacy Mode, Quit). Wine has no
Magnification API, so Duskveil first shows "Failed to load Magnification.dll" (error
126) in a message box and runs on once it is closed; nothing on a Wine screen is tinted. Settings and events.log are kept in
$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Duskveil2/.
Choose Quit in the tray menu, or press Ctrl+C here, to end it.
MSG
wine "$exe" "$@"
