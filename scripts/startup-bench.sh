#!/usr/bin/env bash
# Measures the game's start-up: from the start of the process to the moment
# its stake dialog shows, against a bare Qt program that shows a dialog with
# one line edit. Both run on the offscreen platform and are ended by the same
# preloaded library the moment their first dialog shows (a run that meets
# another dialog first, such as an error box, fails). Prints the instructions
# each takes under callgrind, which repeat from run to run, and the median
# wall-clock time of RUNS runs of each, taken in turn (default 11; 0 skips).
# Usage: startup-bench.sh [RUNS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${1:-11}"

"$root/scripts/install-deps.sh" test
build="$root/build/bench"
(cd "$root" && cmake --preset bench && cmake --build --preset startup-bench --parallel "$(nproc)") \
    >/dev/null

game="$build/window/Vokarin"
bare="$build/bench/bare_dialog"
stopper="$build/bench/libquit_at_dialog.so"

# The game opens on counter files of its own, so that the stake dialog is
# the first dialog it shows.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '0' >"$work/data.dm"
printf '20' >"$work/via.pb"

export QT_QPA_PLATFORM=offscreen QUIT_AT_DIALOG_TITLE='Добро пожаловать!'

# Runs "$@" in the work directory up to its first dialog; fails unless that
# dialog is the awaited one.
to_dialog() {
    (cd "$work" && LD_PRELOAD="$stopper" "$@")
}

# Instructions from the start of "$@" to its first dialog.
instructions() {
    local log="$work/callgrind.log"
    if ! to_dialog valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" >"$log" 2>&1; then
        cat "$log" >&2
        echo "$1 did not reach its dialog" >&2
        exit 1
    fi
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$log"
}

game_count="$(instructions "$game")"
bare_count="$(instructions "$bare")"
printf '%-44s %15s\n' "instructions to the dialog (callgrind)" ""
printf '  %-42s %15d\n' "game, to its stake dialog" "$game_count" "bare Qt dialog with a line edit" \
    "$bare_count"
awk -v g="$game_count" -v b="$bare_count" 'BEGIN { printf "  %-42s %15.3f\n", "ratio game / bare", g / b }'

[ "$runs" -gt 0 ] || exit 0
# Wall-clock microseconds of one run of "$@".
microseconds() {
    local start end
    start="$(date +%s%N)"
    to_dialog "$@" >/dev/null 2>&1 || {
        echo "$1 did not reach its dialog" >&2
        exit 1
    }
    end="$(date +%s%N)"
    echo $(((end - start) / 1000))
}
# The median of microsecond counts, one a line, in milliseconds.
median_milliseconds() {
    sort -n | awk '{ v[NR] = $1 } END { printf "%.1f", (v[int((NR + 1) / 2)] + v[int((NR + 2) / 2)]) / 2000 }'
}
to_dialog "$game" >/dev/null 2>&1 # warms the file cache
game_times=()
bare_times=()
for ((i = 0; i < runs; ++i)); do
    game_times+=("$(microseconds "$game")")
    bare_times+=("$(microseconds "$bare")")
done
game_ms="$(printf '%s\n' "${game_times[@]}" | median_milliseconds)"
bare_ms="$(printf '%s\n' "${bare_times[@]}" | median_milliseconds)"
printf '%-44s\n' "wall-clock milliseconds, median of $runs runs"
printf '  %-42s %15s\n' "game, to its stake dialog" "$game_ms" "bare Qt dialog with a line edit" "$bare_ms"
awk -v g="$game_ms" -v b="$bare_ms" 'BEGIN { printf "  %-42s %15.3f\n", "ratio game / bare", g / b }'
