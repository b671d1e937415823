#!/usr/bin/env bash
# Builds everything and runs every test suite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="$(nproc)"

"$root/scripts/install-deps.sh" test

# Window tests need no display.
export QT_QPA_PLATFORM=offscreen

cmake --preset default
cmake --build --preset default --parallel "$jobs"
ctest --preset default --parallel "$jobs"

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer;
# any report aborts its test.
cmake --preset sanitize
cmake --build --preset sanitize --parallel "$jobs"
ctest --preset sanitize --parallel "$jobs"

# Each fuzz target for a bounded time (VOKARIN_FUZZ_SECONDS, 60 by default).
"$root/scripts/fuzz.sh"

# The Debian package: build, install, play, remove.
"$root/scripts/package-check.sh"
