#!/usr/bin/env bash
# The real game under a real X11 window manager (Openbox) on a private
# 640 x 480 virtual X server, read and played from outside as a player would:
# the stake dialog's frame centred on the screen, the window's frame wholly
# on the screen once the window manager has framed it, neither offering a
# maximise action, the window's icon name, and Enter held down with the
# server's own auto-repeat: it spins the coins away and leaves the window
# open; only a later press leaves, saving. A missing tool skips the test,
# naming its package.
# Usage: desktop_test.sh PROGRAM
set -euo pipefail

program=$(realpath "$1")
# shellcheck source=tests/support/x_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../support/x_session.sh"
require_tool xdotool xdotool
require_tool xwininfo x11-utils
work=$(mktemp -d)
trap 'kill "${game_pid:-}" 2>/dev/null || true; x_session_stop; rm -rf "$work"' EXIT

fail() {
    echo "FAILED: $*" >&2
    [ ! -s "$work/game.log" ] || { echo "the game said:" >&2; cat "$work/game.log" >&2; }
    exit 1
}

x_session_start "$work" 640x480x24 openbox --sm-disable || fail "no X server with openbox"

# The frame of a client window as "x y width height", from where the server
# has the client and the frame extents the window manager reports.
frame_of() {
    local id=$1 x y w h extents l r t b
    x=$(xwininfo -id "$id" | sed -n 's/^ *Absolute upper-left X: *//p')
    y=$(xwininfo -id "$id" | sed -n 's/^ *Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$id" | sed -n 's/^ *Width: *//p')
    h=$(xwininfo -id "$id" | sed -n 's/^ *Height: *//p')
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r l r t b <<<"$extents"
    echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))"
}

offers_no_maximise() {
    if xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE; then
        fail "$2 offers maximise: $(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)"
    fi
}

# Under the sanitizers, leaks are not looked for here: the platform's own
# libraries (libwayland-client, D-Bus) keep allocations to the end, and the
# offscreen runs check the program's own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
mkdir "$work/play"
printf '7\n' >"$work/play/data.dm"
# An odds counter so high that a win, which would pay coins and prolong the
# play, is all but impossible: the three spins lose.
printf '1000000000\n' >"$work/play/via.pb"
(cd "$work/play" && QT_QPA_PLATFORM=xcb exec "$program") >"$work/game.log" 2>&1 &
game_pid=$!

game_alive() {
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window showed"
}
# The first window of the game named $1, once it is mapped.
window_named() {
    game_alive
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$found" ]
}
wait_until window_named 'Добро пожаловать!' || fail "no stake dialog within $wait_seconds s"
dialog=$found
# The frame settles once the window manager has framed the dialog; a busy
# machine may take a while.
dialog_centred() {
    read -r x y w h <<<"$(frame_of "$dialog")"
    dx=$((2 * x + w - 640))
    dy=$((2 * y + h - 480))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}
wait_until dialog_centred || dialog_centred || fail "stake dialog's frame $x,$y ${w}x$h is not centred on 640 x 480"
offers_no_maximise "$dialog" "the stake dialog"

# Three coins.
xdotool windowactivate --sync "$dialog"
xdotool key ctrl+a
xdotool type 15
xdotool key Return

wait_until window_named 'Vokarin v1.1' || fail "no window within $wait_seconds s"
chis=$found
# The designed place, 369, 286, moved only as far as the screen needs.
window_placed() {
    read -r x y w h <<<"$(frame_of "$chis")"
    want_x=$((369 < 640 - w ? 369 : 640 - w))
    want_y=$((286 < 480 - h ? 286 : 480 - h))
    [ "$x" -eq "$want_x" ] && [ "$y" -eq "$want_y" ]
}
wait_until window_placed || window_placed || fail "window's frame $x,$y ${w}x$h, wanted at $want_x,$want_y on 640 x 480"
offers_no_maximise "$chis" "the window"
icon_name=$(xprop -id "$chis" _NET_WM_ICON_NAME | sed -n 's/.* = //p')
[ "$icon_name" = '"Vokarin"' ] || fail "icon name $icon_name"

# Enter held for two and a half seconds, repeated by the server.
xdotool windowactivate --sync "$chis"
xdotool keydown Return
sleep 2.5
xdotool keyup Return
sleep 0.3
kill -0 "$game_pid" 2>/dev/null || fail "a held Enter ended the game"
[ "$(cat "$work/play/data.dm")" = 7 ] || fail "saved while Enter was held"

# A deliberate press, later, leaves and saves the three coins taken.
sleep 0.7
xdotool key Return
game_ended() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_until game_ended || fail "a deliberate Enter did not leave within $wait_seconds s"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the game ended with status $status"
[ "$(cat "$work/play/data.dm")" = 10 ] || fail "takings $(cat "$work/play/data.dm"), wanted 10"
[ "$(cat "$work/play/via.pb")" = 999999997 ] ||
    fail "odds counter $(cat "$work/play/via.pb"), wanted 999999997"
echo "ok"
