# Sourced by the tests that need an X display of their own: a private
# virtual X server and, where asked, a window manager on it, both answering
# before the test goes on.
# shellcheck shell=bash
# shellcheck source=tests/support/test_env.sh
source "$(dirname "${BASH_SOURCE[0]}")/test_env.sh"

x_session_dir=""
x_server_pid=""
x_manager_pid=""
x_manager=()

# x_session_start LOG_DIR GEOMETRY [WINDOW_MANAGER [ARGUMENT...]]
# Starts Xvfb with a GEOMETRY screen (WxHxDEPTH) on a display it picks
# itself (so two tests never race for a number), waits until the server
# answers and, given a WINDOW_MANAGER (openbox, the Debian package of the
# same name), starts it and waits until it manages the screen and has
# published its work area. A server or manager that dies on the way is started
# once more. Exports DISPLAY; logs go to LOG_DIR. Returns 1, having printed
# the logs, when it cannot; a missing tool skips the test (require_tool).
# Call x_session_stop when done (from an EXIT trap).
x_session_start() {
    x_session_dir=$1
    local geometry=$2
    shift 2
    x_manager=("$@")
    require_tool Xvfb xvfb
    require_tool xdpyinfo x11-utils
    if [ $# -gt 0 ]; then
        require_tool "$1" "$1"
        require_tool xprop x11-utils
    fi
    local attempt
    for attempt in 1 2; do
        if x_session_try "$geometry"; then
            return 0
        fi
        echo "x_session: attempt $attempt failed:" >&2
        cat "$x_session_dir/xvfb.log" "$x_session_dir/manager.log" 2>/dev/null >&2 || true
        x_session_stop
    done
    return 1
}

x_server_answers() { xdpyinfo >/dev/null 2>&1; }
x_server_settled() { x_server_answers || ! kill -0 "$x_server_pid" 2>/dev/null; }
# A manager answers once it has said so (_NET_SUPPORTING_WM_CHECK) and has
# published the work area: it says so first, and a window placed in between
# reads no work area, or an empty one.
x_manager_answers() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root _NET_WORKAREA 2>/dev/null | grep -qE '= [0-9]+, [0-9]+, [1-9][0-9]*, [1-9]'
}
x_manager_settled() { x_manager_answers || ! kill -0 "$x_manager_pid" 2>/dev/null; }
x_display_known() {
    [ -s "$x_session_dir/display" ] || ! kill -0 "$x_server_pid" 2>/dev/null
}

# x_session_failed WHAT PID: says that WHAT failed, and whether the process
# PID still runs or how it ended.
x_session_failed() {
    local state="still runs" status=0
    if ! kill -0 "$2" 2>/dev/null; then
        wait "$2" 2>/dev/null || status=$?
        state="ended with status $status"
    fi
    echo "x_session: $1; it $state" >&2
}

# One try; on failure says which step failed and how its process stands.
x_session_try() {
    local geometry=$1
    : >"$x_session_dir/display"
    : >"$x_session_dir/manager.log"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$geometry" 3>"$x_session_dir/display" \
        >"$x_session_dir/xvfb.log" 2>&1 &
    x_server_pid=$!
    if ! wait_until x_display_known || [ ! -s "$x_session_dir/display" ]; then
        x_session_failed "Xvfb gave no display" "$x_server_pid"
        return 1
    fi
    DISPLAY=":$(head -n1 "$x_session_dir/display")"
    export DISPLAY
    if ! { wait_until x_server_settled && x_server_answers; }; then
        x_session_failed "Xvfb on $DISPLAY does not answer" "$x_server_pid"
        return 1
    fi
    [ ${#x_manager[@]} -gt 0 ] || return 0
    "${x_manager[@]}" >"$x_session_dir/manager.log" 2>&1 &
    x_manager_pid=$!
    if ! { wait_until x_manager_settled && x_manager_answers; }; then
        x_session_failed "${x_manager[0]} on $DISPLAY did not manage the screen with a work area" \
            "$x_manager_pid"
        xprop -root _NET_SUPPORTING_WM_CHECK _NET_WORKAREA >&2 || true
        return 1
    fi
}

x_session_stop() {
    local pid
    for pid in "$x_manager_pid" "$x_server_pid"; do
        [ -n "$pid" ] || continue
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    x_manager_pid=""
    x_server_pid=""
}
