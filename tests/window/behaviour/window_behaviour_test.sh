#!/usr/bin/env bash
# The game window's behaviours, one table of cases (window_behaviour_test.py)
# played with real X input against either window, each group of cases on a
# private virtual X server of its size with its window manager (openbox, and
# icewm or none at all for the frame's place). A missing tool skips the test,
# naming its package.
# Usage: window_behaviour_test.sh --qt PROGRAM
#        window_behaviour_test.sh --wine PROGRAM.exe --prefix WINEPREFIX --redraw REDRAW.exe
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/x_session.sh
source "$here/../../support/x_session.sh"
require_tool python3 python3
require_tool xdotool xdotool
require_tool xwininfo x11-utils
require_tool xwd x11-apps
if [ "${1:-}" = --wine ]; then
    require_tool wine wine
else
    require_tool icewm icewm
fi
work=$(mktemp -d)
trap 'x_session_stop; rm -rf "$work"' EXIT

status=0
desktops=(640x480:openbox 800x360:openbox)
# icewm and a bare X server place the Qt window's frame only (see the table).
[ "${1:-}" = --qt ] && desktops+=(640x480:icewm 800x360:icewm 800x360:none)
for desktop in "${desktops[@]}"; do
    geometry=${desktop%%:*}
    case ${desktop#*:} in
    openbox) manager=(openbox --sm-disable) ;;
    icewm) manager=(icewm) ;;
    none) manager=() ;;
    esac
    x_session_start "$work" "${geometry}x24" "${manager[@]}" ||
        { echo "FAILED: no X server for $desktop" >&2; exit 1; }
    python3 "$here/window_behaviour_test.py" --desktop "$desktop" "$@" || status=1
    x_session_stop
done
exit "$status"
