#!/usr/bin/env bash
# The status line as a screen reader hears it: the probe window runs on the
# xcb platform in a private Xvfb with its own D-Bus session bus and AT-SPI
# accessibility bus, and the client reads it through AT-SPI. A missing tool
# (X server, buses, Python bindings) skips the test, naming its package.
# Usage: status_line_test.sh PROBE CLIENT
set -euo pipefail

probe=$1
client=$2

# shellcheck source=tests/support/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x_session.sh"

if [ -z "${VOKARIN_ATSPI_INSIDE:-}" ]; then
    require_tool dbus-run-session dbus-daemon
    require_tool dbus-send dbus-bin
    # The client runs on the system's Python (its first line), which the
    # bindings are installed for.
    require "AT-SPI for Python" "python3-gi gir1.2-atspi-2.0" \
        /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")'
    require "the accessibility bus" at-spi2-core test -x /usr/libexec/at-spi-bus-launcher
    work=$(mktemp -d)
    trap 'x_session_stop; rm -rf "$work"' EXIT
    x_session_start "$work" 1280x1024x24 || exit 1
    export VOKARIN_ATSPI_INSIDE=$work
    # A session bus of the test's own; the accessibility bus is started from it.
    dbus-run-session -- "$0" "$probe" "$client"
    exit $?
fi

work=$VOKARIN_ATSPI_INSIDE
unset AT_SPI_BUS_ADDRESS
# The accessibility bus launcher answers on the session bus; without it there
# is nothing to test.
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >"$work/a11y-bus" 2>&1; then
    echo "no accessibility bus:" >&2
    cat "$work/a11y-bus" >&2
    exit 1
fi

mkdir "$work/play"
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$probe" "$work/play" &
probe_pid=$!
status=0
"$client" "$(basename "$probe")" || status=$?
if [ $status -ne 0 ]; then
    kill "$probe_pid" 2>/dev/null || true
fi
probe_status=0
wait "$probe_pid" || probe_status=$?
if [ $status -eq 0 ] && [ $probe_status -ne 0 ]; then
    echo "the probe window exited with $probe_status" >&2
    status=1
fi
# Exit pressed through AT-SPI saved the counters: 3 coins in, 1 paid out, and
# the odds counter reset by the win and lowered by two losses.
if [ $status -eq 0 ] && [ "$(cat "$work/play/data.dm")/$(cat "$work/play/via.pb")" != "2/18" ]; then
    echo "Exit saved $(cat "$work/play/data.dm") and $(cat "$work/play/via.pb"), expected 2 and 18" >&2
    status=1
fi
exit $status
