#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a build directory of their own
# and runs each for a bounded time; any crash, leak, timeout or sanitizer
# report fails the script.
#
# VOKARIN_FUZZ_SECONDS: run time per target (default 60).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${VOKARIN_FUZZ_SECONDS:-60}"
build="$root/build/fuzz"
targets=(integer_parse counter_file)

cmake -S "$root" -B "$build" \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVOKARIN_BUILD_FUZZERS=ON \
    -DVOKARIN_BUILD_WINDOW=OFF \
    -DVOKARIN_BUILD_TESTS=OFF \
    -DVOKARIN_WERROR=ON
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/%/_fuzzer}"

for target in "${targets[@]}"; do
    # New inputs go to a working corpus in the build directory; the committed
    # seeds are only read.
    corpus="$build/corpus/$target"
    artifacts="$build/artifacts/$target/"
    log="$build/logs/$target.log"
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    echo "Fuzzing $target for $seconds s (log: $log)"
    if ! "$build/fuzz/${target}_fuzzer" \
        -max_total_time="$seconds" \
        -timeout=10 \
        -max_len=4096 \
        -rss_limit_mb=2048 \
        -print_final_stats=1 \
        -artifact_prefix="$artifacts" \
        "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
        tail -n 60 "$log"
        echo "Fuzzing $target failed; the input that did it is in $artifacts" >&2
        exit 1
    fi
    grep -E '^(Done|stat::)' "$log" || true
done
