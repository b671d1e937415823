#!/usr/bin/env bash
# Runs a command as a client of a private, headless Weston compositor (its
# own runtime directory and socket), on Qt's Wayland platform, where the
# toolkit draws the windows' title bars itself. A missing tool (Weston, the
# platform plugin) skips the test, naming its package.
# Usage: under_weston.sh COMMAND [ARGUMENT...]
set -euo pipefail
# shellcheck source=tests/support/test_env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/test_env.sh"
require_tool weston weston
require "Qt's Wayland platform" qt6-wayland \
    sh -c 'ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so'

runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'kill "${weston_pid:-}" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$runtime"' EXIT

socket=vokarin-test
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --socket="$socket" \
    --width=1024 --height=600 --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
# shellcheck disable=SC2317 # called through wait_until
weston_answers() { [ -S "$runtime/$socket" ] || ! kill -0 "$weston_pid" 2>/dev/null; }
wait_until weston_answers || true
if [ ! -S "$runtime/$socket" ]; then
    echo "weston did not start:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

# Under the sanitizers, leaks are not looked for here: the platform's own
# libraries (libwayland-client, D-Bus) keep allocations to the end, and the
# offscreen runs check the program's own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" || status=$?
exit "$status"
