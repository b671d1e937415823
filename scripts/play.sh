#!/usr/bin/env bash
# Builds the game and the odds tool in build/play and starts the game in the
# directory it was called from, where it keeps its counter files. Prints one
# line a stage; what the tools say goes to build/play.log, whose end is shown
# when a stage fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/play"
log="$root/build/play.log"
mkdir -p "$root/build"
: >"$log"

# Runs "$@" in the source folder, where the presets are.
in_root() { (cd "$root" && "$@"); }

quietly() {
    if ! "$@" >>"$log" 2>&1; then
        echo "Failed. The whole log is $log; its end:" >&2
        tail -n 25 "$log" >&2
        exit 1
    fi
}

echo "Installing…"
quietly "$root/scripts/install-deps.sh" play
echo "Configuring…"
quietly in_root cmake --preset play
echo "Building…"
# Only what a player runs: the game and the odds tool.
quietly in_root cmake --build --preset play --parallel "$(nproc)"
echo "Starting…"
exec "$build/window/Vokarin"
