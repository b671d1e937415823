#!/usr/bin/env bash
# The Windows build and its checks, all on this Linux machine: cross-builds
# the windows preset with MinGW-w64, runs its suites through wine (the window
# tests each under a virtual X server of their own), compares the odds
# tool's JSON with the Linux build's, and builds the installer and the
# portable zip and checks the installer: a silent install into a fresh wine
# prefix, the Start-menu shortcut, the Add/Remove Programs entry, and an
# uninstall that leaves the counter files. Everything it writes stays in
# build/ (and the system's temporary folder).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
jobs="${VOKARIN_JOBS:-$(nproc)}"
started=$SECONDS

cmake --preset windows
cmake --build --preset windows --parallel "$jobs"
ctest --preset windows --parallel "$jobs"

build="$root/build/windows"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The odds tool gives the Linux build's JSON for the same arguments and
# seed; only the measured run times differ. Windows ends its lines with
# CR LF.
linux_odds="$root/build/default/tools/odds/vokarin-odds"
if [ ! -x "$linux_odds" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --parallel "$jobs" --target vokarin-odds
fi
without_times() {
    python3 -c '
import json, sys
def drop(value):
    if isinstance(value, dict):
        return {k: drop(v) for k, v in value.items() if k != "seconds"}
    if isinstance(value, list):
        return [drop(v) for v in value]
    return value
print(json.dumps(drop(json.load(sys.stdin)), sort_keys=True, indent=1))'
}
odds_arguments=(--checks 2 --no-session --simulate 2e6 --seed 7 --threads 2 --spread 5 --json -)
"$linux_odds" "${odds_arguments[@]}" | without_times >"$build/odds-linux.json"
WINEPREFIX="$build/wineprefix" wine "$build/tools/odds/vokarin-odds.exe" "${odds_arguments[@]}" |
    tr -d '\r' | without_times >"$build/odds-windows.json"
if ! diff -u "$build/odds-linux.json" "$build/odds-windows.json"; then
    echo "windows-test: vokarin-odds.exe and the Linux tool disagree (above)" >&2
    exit 1
fi
echo "vokarin-odds.exe gives the Linux build's JSON"

(cd "$build" && cpack -G NSIS && cpack -G ZIP)
version="$(sed -n 's/^project(vokarin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
installer="$build/vokarin-$version-win64.exe"
zip="$build/vokarin-$version-win64.zip"
unzip -l "$zip" | grep -q ' Vokarin.exe$' || { echo "windows-test: no Vokarin.exe in $zip" >&2; exit 1; }

"$root/scripts/windows-installer-check.sh" "$installer" "$version"

echo "Windows build and tests passed in $((SECONDS - started)) s."
