#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build directory of their own
# and runs each for a bounded time on every core, one libFuzzer worker process
# per core; any crash, leak, timeout or sanitizer report fails the script.
# Prints each target's executions, summed over its workers.
#
# VOKARIN_FUZZ_SECONDS: run time per target (default 60).
# VOKARIN_FUZZ_JOBS: worker processes per target (default: the cores, nproc).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${VOKARIN_FUZZ_SECONDS:-60}"
jobs="${VOKARIN_FUZZ_JOBS:-$(nproc)}"
build="$root/build/fuzz"
targets=(integer_parse counter_file counter_save)
# What a run should reach per target; a slower machine may fall short, which
# is reported but does not fail the run.
goal=10000000

cmake -S "$root" -B "$build" \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVOKARIN_BUILD_FUZZERS=ON \
    -DVOKARIN_BUILD_WINDOW=OFF \
    -DVOKARIN_BUILD_TESTS=OFF \
    -DVOKARIN_WERROR=ON
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/%/_fuzzer}"

# The file targets' work folders go to a memory filesystem where there is
# one; a worker that crashes cannot remove its own, so the whole is removed
# here.
shm=/dev/shm
[[ -d "$shm" && -w "$shm" ]] || shm="${TMPDIR:-/tmp}"
export TMPDIR
TMPDIR="$(mktemp -d "$shm/vokarin-fuzz.XXXXXX")"
trap 'rm -rf "$TMPDIR"' EXIT

with_commas() { sed -e ':a' -e 's/\B[0-9]\{3\}\>/,&/' -e 'ta' <<<"$1"; }

for target in "${targets[@]}"; do
    # New inputs go to a working corpus in the build directory that all
    # workers share; the committed seeds are only read.
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    # libFuzzer writes worker n's progress to fuzz-<n>.log in the current
    # directory.
    logs="$build/logs/$target"
    rm -rf "$logs"
    mkdir -p "$corpus" "$artifacts" "$logs"
    echo "Fuzzing $target for $seconds s (workers: $jobs, logs: $logs)"
    status=0
    (cd "$logs" && "$build/fuzz/${target}_fuzzer" \
        -jobs="$jobs" \
        -workers="$jobs" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -max_len=4096 \
        -rss_limit_mb=2048 \
        -print_final_stats=1 \
        -artifact_prefix="$artifacts" \
        "$corpus" "$root/fuzz/corpus/$target" >"$logs/all.log" 2>&1) || status=$?

    # The main log holds each worker's log once that worker has ended.
    executions=$(awk '/^stat::number_of_executed_units:/ { sum += $2 } END { print sum + 0 }' \
        "$logs/all.log")
    echo "$target: $(with_commas "$executions") executions in $seconds s (workers: $jobs)"
    if ((status != 0)); then
        # The main log names each worker that did not end well; the first
        # one's report is shown.
        failed=$(sed -n 's/^=* Job \([0-9]*\) exited with exit code [^0].*/\1/p' "$logs/all.log")
        if [[ -n "$failed" ]]; then
            echo "Workers that failed: $(tr '\n' ' ' <<<"$failed")"
            tail -n 60 "$logs/fuzz-$(head -n 1 <<<"$failed").log"
        else
            tail -n 60 "$logs/all.log"
        fi
        echo "Fuzzing $target failed; the input that did it is in $artifacts" >&2
        exit 1
    fi
    if ((executions < goal)); then
        echo "$target: below the goal of $(with_commas "$goal") executions on this machine"
    fi
done
