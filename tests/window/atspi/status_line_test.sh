#!/usr/bin/env bash
# The status line as a screen reader hears it: the probe window runs on the
# xcb platform in a private Xvfb with its own D-Bus session bus and AT-SPI
# accessibility bus, and the client reads it through AT-SPI. Anything missing
# (X server, buses, Python bindings) fails the test.
# Usage: status_line_test.sh PROBE CLIENT
set -euo pipefail

probe=$1
client=$2

if [ -z "${VOKARIN_ATSPI_INSIDE:-}" ]; then
    work=$(mktemp -d)
    trap 'kill "${xvfb_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

    # Xvfb picks a free display and writes its number.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" \
        >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$work/display" ]; then
        echo "Xvfb did not start:" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    DISPLAY=":$(head -n1 "$work/display")"
    export DISPLAY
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
