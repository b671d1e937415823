#!/usr/bin/env bash
# Builds the benchmarks optimised and runs them: the spin function, the
# plain loop and the simulator's loop against the floors of only drawing a
# spin's two outputs (from std::mt19937 and from the block generator), the
# simulator on 1, 2, 4, ... threads, and the exact session on one thread and
# on all; then prints every ratio. Extra arguments go to Google Benchmark
# (for example --benchmark_repetitions=5).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh" test
cd "$root"
cmake --preset bench
cmake --build --preset bench --parallel "$(nproc)"
exec "$root/build/bench/bench/odds_bench" "$@"
