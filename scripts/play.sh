#!/usr/bin/env bash
# Builds the game and starts it in the directory it was called from, where it
# keeps its counter files.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/install-deps.sh" play
cmake -S "$root" -B "$root/build/play" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOKARIN_BUILD_TESTS=OFF
cmake --build "$root/build/play" --parallel "$(nproc)"
game="$root/build/play/window/Vokarin"
if [ ! -x "$game" ]; then
    echo "The game window is not built yet; the game core builds and its tests run with scripts/test.sh."
    exit 0
fi
exec "$game"
