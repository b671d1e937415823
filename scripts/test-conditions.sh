#!/usr/bin/env bash
# Runs a configured build's tests twice more, under the conditions a user's
# machine or a CI job may bring: from an empty environment (no locale, no
# display, nothing of the caller's but a PATH and HOME), and with every core
# kept busy by as many spinning processes as there are cores, ended when the
# run ends. A test that depends on the caller's locale or on an idle machine
# fails here rather than on a user's machine.
#
# Usage: test-conditions.sh [PRESET]   (default: default)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/standard-env.sh
source "$root/scripts/standard-env.sh"
cd "$root"
preset="${1:-default}"
jobs="$(nproc)"

echo "Tests of the $preset build from an empty environment"
env -i PATH="$PATH" HOME="$HOME" VOKARIN_NO_SKIP=1 \
    ctest --preset "$preset" --parallel "$jobs"

echo "Tests of the $preset build with all $jobs cores busy"
spinners=()
stop_load() {
    [ ${#spinners[@]} -eq 0 ] || kill "${spinners[@]}" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap stop_load EXIT
for _ in $(seq "$jobs"); do
    bash -c 'while :; do :; done' &
    spinners+=($!)
done
VOKARIN_NO_SKIP=1 ctest --preset "$preset" --parallel "$jobs"
stop_load
spinners=()
