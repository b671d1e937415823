#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build directory of their own
# and runs each on every core, one libFuzzer worker process per core, until
# the target has run its goal of inputs or its time is up, whichever comes
# first; any crash, leak, timeout or sanitizer report fails the script.
# Prints each target's executions, summed over its workers.
#
# VOKARIN_FUZZ_RUNS: inputs per target (default 10^7), shared out among the
#   workers. A target as cheap as the parse reaches it in seconds; a save
#   through the real file functions takes minutes.
# VOKARIN_FUZZ_SECONDS: the most time one target may take (default 600).
# VOKARIN_FUZZ_JOBS: worker processes per target (default: the cores, nproc).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/standard-env.sh
source "$root/scripts/standard-env.sh"
seconds="${VOKARIN_FUZZ_SECONDS:-600}"
jobs="${VOKARIN_FUZZ_JOBS:-$(nproc)}"
build="$root/build/fuzz"
targets=(integer_parse counter_file counter_save)
# What a run should reach per target; a slower machine may run out of time
# first, which is reported but does not fail the run.
goal="${VOKARIN_FUZZ_RUNS:-10000000}"
runs_per_worker=$(((goal + jobs - 1) / jobs))

# The fuzz preset builds with clang++; where only a versioned clang++-N is
# installed, with the newest of them.
# shellcheck source=scripts/find-tool.sh
source "$root/scripts/find-tool.sh"
cd "$root"
compiler="$(find_tool clang++)"
cmake --preset fuzz -DCMAKE_CXX_COMPILER="$compiler"
cmake --build --preset fuzz --parallel "$(nproc)"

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
    echo "Fuzzing $target: $(with_commas "$goal") inputs, at most $seconds s (workers: $jobs, logs: $logs)"
    status=0
    started=$SECONDS
    (cd "$logs" && "$build/fuzz/${target}_fuzzer" \
        -jobs="$jobs" \
        -workers="$jobs" \
        -runs="$runs_per_worker" \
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
    echo "$target: $(with_commas "$executions") executions in $((SECONDS - started)) s (workers: $jobs)"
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
