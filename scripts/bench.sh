#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them: the spin function, the
# plain loop and the simulator's loop against the floors of only drawing a
# spin's two outputs (from std::mt19937 and from the block generator), the
# simulator on 1, 2, 4, ... threads, and the exact session on one thread and
# on all; then prints every ratio. Then times the whole tool with the exact
# session for 50 and 1000 coins on one thread and on all, several runs each.
#
# Usage: bench.sh [--against COMMIT] [BENCHMARK_ARG ...]
#   --against COMMIT  also build COMMIT (in a temporary git worktree under
#                     build/) and run the same, side by side: each Google
#                     Benchmark run of this tree is followed by the same run
#                     of COMMIT, and the whole-tool runs alternate between the
#                     two, with the ratio of their medians; before those,
#                     the two builds' JSON reports (a session and a seeded
#                     simulation, on one thread and on all) are compared
#                     figure by figure, and a figure that differs fails
#   BENCHMARK_ARG     passed to Google Benchmark, for example
#                     --benchmark_filter=exactSession or
#                     --benchmark_repetitions=5
# VOKARIN_BENCH_ROUNDS: Google Benchmark runs of each build, in turn (default 1).
# VOKARIN_BENCH_RUNS: whole-tool runs of each case (default 5; 0: none).
# VOKARIN_BENCH_JOBS: parallel build jobs (default: VOKARIN_JOBS, else the
#                     number of cores).
# VOKARIN_BENCH_CPUS: run every benchmark and tool pinned to these processors
#                     (a taskset list such as 3-6), both builds alike, so
#                     that a busy machine's other work moves them less.
# VOKARIN_BENCH_TOOL_THREADS: the thread counts of the whole-tool runs
#                     (default: "1 N", N the number of cores).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs="${VOKARIN_BENCH_RUNS:-5}"
rounds="${VOKARIN_BENCH_ROUNDS:-1}"
jobs="${VOKARIN_BENCH_JOBS:-${VOKARIN_JOBS:-$(nproc)}}"
pin=()
if [ -n "${VOKARIN_BENCH_CPUS:-}" ]; then
    pin=(taskset -c "$VOKARIN_BENCH_CPUS")
fi
tool_threads="${VOKARIN_BENCH_TOOL_THREADS:-1 $(nproc)}"

against=""
if [ "${1:-}" = "--against" ]; then
    [ $# -ge 2 ] || { echo "bench.sh: --against needs a commit" >&2; exit 2; }
    against="$(git -C "$root" rev-parse --verify --quiet "$2^{commit}")" ||
        { echo "bench.sh: no such commit: $2" >&2; exit 2; }
    shift 2
    command -v jq >/dev/null ||
        { echo "bench.sh: --against compares the JSON reports with jq: apt-get install jq" >&2; exit 2; }
fi

# This tree's benchmark and tool, optimised, through the bench preset.
build_here() {
    (cd "$root" && cmake --preset bench >/dev/null &&
        cmake --build --preset bench --parallel "$jobs" --target odds_bench vokarin-odds >/dev/null)
}

# build SOURCE_DIR BUILD_DIR: the same for another commit, which may have no
# such preset.
build() {
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release \
        -DVOKARIN_BUILD_WINDOW=OFF -DVOKARIN_BUILD_TESTS=OFF -DVOKARIN_BUILD_BENCH=ON >/dev/null
    cmake --build "$2" --parallel "$jobs" --target odds_bench vokarin-odds >/dev/null
}

"$root/scripts/install-deps.sh" test
echo "bench: building this tree in build/bench"
build_here
here="$root/build/bench"

there=""
if [ -n "$against" ]; then
    short="${against:0:7}"
    work="$root/build/bench-against/$short"
    # A run that was cut short may have left its checkout registered:
    # --force takes the registered but missing folder again.
    rm -rf "$work"
    mkdir -p "$work"
    git -C "$root" worktree add --force --detach --quiet "$work/src" "$against"
    trap 'git -C "$root" worktree remove --force "$work/src" || true' EXIT
    echo "bench: building $short in ${work#"$root"/}"
    build "$work/src" "$work/build"
    there="$work/build"
fi

for ((round = 1; round <= rounds; ++round)); do
    echo
    echo "== Google Benchmark: this tree (round $round of $rounds)"
    "${pin[@]}" "$here/bench/odds_bench" "$@"
    if [ -n "$there" ]; then
        echo
        echo "== Google Benchmark: $short (round $round of $rounds)"
        "${pin[@]}" "$there/bench/odds_bench" "$@"
    fi
done

# The same report from both builds, figure by figure: the exact session
# for 1000 coins and a seeded simulation with sessions, on one thread and on
# all. Timings ("seconds") are left out, and a figure that only one build
# reports is listed, not compared.
compare_reports() {
    local report=(--coins 1000 --simulate 2e9 --sessions 10000 --seed 7 --checks 1e5 --no-progress)
    local flat="$work/figures" threads build paired differing only
    mkdir -p "$flat"
    for threads in 1 "$(nproc)"; do
        for build in here there; do
            "${pin[@]}" "${!build}/tools/odds/vokarin-odds" "${report[@]}" --threads "$threads" \
                --json "$flat/$build.json" >/dev/null
            jq -r 'del(.. | .seconds?) | paths(scalars) as $p
                | "\($p | tojson)\t\(getpath($p) | tojson)"' "$flat/$build.json" |
                LC_ALL=C sort >"$flat/$build"
        done
        # path, this build's value, the other's: one line for each figure both report
        paired="$(LC_ALL=C join -t $'\t' "$flat/here" "$flat/there")"
        differing="$(awk -F'\t' '$2 != $3' <<<"$paired" | cut -f1)"
        only="$(LC_ALL=C join -t $'\t' -v1 -v2 "$flat/here" "$flat/there" | cut -f1 | tr '\n' ' ')"
        echo "$threads thread(s): $(grep -c . <<<"$differing") of $(grep -c . <<<"$paired") figures differ from $short's"
        [ -z "$only" ] || echo "  reported by one build only: $only"
        [ -z "$differing" ] || { echo "  differing: $differing"; return 1; }
    done
}

if [ -n "$there" ]; then
    echo
    echo "== The JSON report of both builds, timings aside"
    compare_reports
fi

[ "$runs" -gt 0 ] || exit 0

# Wall-clock and CPU seconds of one run of the tool, as "wall cpu".
time_tool() {
    local TIMEFORMAT='%R %U %S' line
    line="$({ time "${pin[@]}" "$@" >/dev/null 2>&1; } 2>&1)"
    awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$line"
}

# The median of the numbers on standard input.
median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
echo "== The whole tool with the exact session, $runs runs each (medians, seconds)"
if [ -n "$there" ]; then
    printf '%-22s %10s %10s %10s %10s %8s\n' case "wall" "cpu" "wall $short" "cpu $short" "wall/$short"
else
    printf '%-22s %10s %10s\n' case wall cpu
fi
[ ${#pin[@]} -eq 0 ] || echo "(pinned to processors $VOKARIN_BENCH_CPUS)"
for coins in 50 1000; do
    for threads in $tool_threads; do
        args=(--coins "$coins" --threads "$threads" --checks 0 --no-progress)
        mine="$(mktemp)"
        theirs="$(mktemp)"
        # One warm-up of each, then the two in turn, so that a drift of the
        # machine's speed touches both alike.
        time_tool "$here/tools/odds/vokarin-odds" "${args[@]}" >/dev/null
        [ -z "$there" ] || time_tool "$there/tools/odds/vokarin-odds" "${args[@]}" >/dev/null
        for ((i = 0; i < runs; ++i)); do
            time_tool "$here/tools/odds/vokarin-odds" "${args[@]}" >>"$mine"
            [ -z "$there" ] || time_tool "$there/tools/odds/vokarin-odds" "${args[@]}" >>"$theirs"
        done
        wall="$(cut -d' ' -f1 "$mine" | median)"
        cpu="$(cut -d' ' -f2 "$mine" | median)"
        name="$coins coins, $threads thr"
        if [ -n "$there" ]; then
            wall_there="$(cut -d' ' -f1 "$theirs" | median)"
            cpu_there="$(cut -d' ' -f2 "$theirs" | median)"
            ratio="$(awk -v a="$wall" -v b="$wall_there" 'BEGIN { printf "%.3f", a / b }')"
            printf '%-22s %10s %10s %10s %10s %8s\n' "$name" "$wall" "$cpu" "$wall_there" "$cpu_there" "$ratio"
        else
            printf '%-22s %10s %10s\n' "$name" "$wall" "$cpu"
        fi
        rm -f "$mine" "$theirs"
    done
done
