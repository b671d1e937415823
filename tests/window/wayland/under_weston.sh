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
# shellcheck disable=SC2317 # called through wait_until
ended() { ! kill -0 "$1" 2>/dev/null; }
# Ends a process and waits for it, killing it outright after ten seconds.
# shellcheck disable=SC2317 # called from the EXIT trap
stop() {
    kill "$1" 2>/dev/null || return 0
    wait_seconds=10 wait_until ended "$1" || kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}
trap '[ -z "${client_pid:-}" ] || stop "$client_pid"; [ -z "${weston_pid:-}" ] || stop "$weston_pid"; rm -rf "$runtime"' EXIT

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
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" &
client_pid=$!
# Waited for short of the test's own limit, so that a client that never ends
# (stuck in its toolkit's exit, say) fails with its threads' stacks and the
# compositor's log instead of only a timeout.
if ! wait_seconds=200 wait_until ended "$client_pid"; then
    echo "FAILED: the client did not end within 200 s; its threads:" >&2
    if command -v gdb >/dev/null; then
        gdb -batch -p "$client_pid" -ex "thread apply all bt" 2>&1 | grep -E '^(#|Thread)' >&2 || true
    else
        echo "(no gdb to show them: apt-get install gdb)" >&2
    fi
    echo "weston's log:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi
status=0
wait "$client_pid" || status=$?
client_pid=
exit "$status"
