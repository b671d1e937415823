#!/usr/bin/env bash
# Builds everything and runs every test suite: the default build's tests
# (once more from an empty environment and once with every core busy), the
# test-name and lint checks, the tests again under the sanitizers, and each
# fuzz target for a bounded number of inputs and time. Beyond installing missing build
# dependencies it changes nothing on the system: everything it builds and
# writes stays in build/ (and the system's temporary folder). The Debian
# package check, which installs the game, runs apart: scripts/package-check.sh.
#
# Usage: test.sh [--quick]   (--quick: only the quick tier, scripts/quick-test.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/standard-env.sh
source "$root/scripts/standard-env.sh"
[ "${1:-}" = --quick ] && exec "$root/scripts/quick-test.sh"
cd "$root"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" test

# Window tests need no display.
export QT_QPA_PLATFORM=offscreen
# Every tool a test needs is installed above: a test that finds one missing
# fails instead of skipping.
export VOKARIN_NO_SKIP=1

cmake --preset default
cmake --build --preset default --parallel "$jobs"
ctest --preset default --parallel "$jobs"
# The same tests from an empty environment and on a machine with every core
# busy.
"$root/scripts/test-conditions.sh" default

# clang-format and clang-tidy over the tree, with the default build's
# compile commands.
"$root/scripts/lint.sh" build/default

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report aborts its test.
cmake --preset sanitize
cmake --build --preset sanitize --parallel "$jobs"
ctest --preset sanitize --parallel "$jobs"

# Every test is listed by a readable name that both builds give alike.
"$root/scripts/check-test-names.sh" build/default build/sanitize

# Each fuzz target for its goal of inputs (VOKARIN_FUZZ_RUNS, 10^7 by
# default), within a time limit (VOKARIN_FUZZ_SECONDS, 600 by default).
"$root/scripts/fuzz.sh"

# The Windows build: cross-built, its suites and window test run through
# wine, the odds tool's JSON against the Linux one, the installer checked.
"$root/scripts/windows-test.sh"

echo "All tests passed."
