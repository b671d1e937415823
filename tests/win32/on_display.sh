#!/usr/bin/env bash
# Runs a command that opens windows, on the X display the test command
# started (scripts/windows-test.sh); without one it fails at once instead of
# waiting for windows that cannot appear.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
    echo "on_display.sh: no X display (DISPLAY='${DISPLAY:-}'): run scripts/windows-test.sh" >&2
    exit 1
fi
exec "$@"
