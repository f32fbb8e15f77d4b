#!/usr/bin/env bash
# Runs one end-to-end scenario. e2e.sh calls `scenarios.sh <name>` inside a fresh Wine prefix with
# DISPLAY, WINEPREFIX, E2E_RUN (scratch folder) and E2E_APPDATA (the user's roaming folder in the
# prefix, as a Unix path) set, Duskveil.exe installed under Program Files and the driver under
# C:\e2e. The scenarios live in scenarios_<subsystem>.sh, one function scenario_<name> each.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib.sh"
for f in "$HERE"/scenarios_*.sh; do
  source "$f"
done

"${2:-scenario}_$1"
