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
# shellcheck source=scripts/standard-env.sh
source "$root/scripts/standard-env.sh"
cd "$root"
jobs="${VOKARIN_JOBS:-$(nproc)}"
started=$SECONDS

build="$root/build/windows"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# One virtual X server for every wine program of the run: the programs of
# one wine prefix share the display the first of them found. Ended, with the
# prefix's wine server, when the script ends.
# shellcheck source=tests/support/x_session.sh
source "$root/tests/support/x_session.sh"
display_log="$(mktemp -d)"
stop_display() {
    WINEPREFIX="$build/wineprefix" wineserver -k 2>/dev/null || true
    x_session_stop
    rm -rf "$display_log"
}
trap stop_display EXIT
x_session_start "$display_log" 1280x1024x24 || { echo "windows-test: no X server" >&2; exit 1; }

cmake --preset windows
cmake --build --preset windows --parallel "$jobs"
ctest --preset windows --parallel "$jobs"

# The odds tool gives the Linux build's JSON for the same arguments and
# seed (draw checks, first win, long run, an exact and a simulated session,
# a simulation): every count and every number alike, apart from the
# measured run times and the last digits of what the two C libraries'
# mathematical functions compute (critical values, p-values: within one
# part in 10^9).
# Windows ends its lines with CR LF.
linux_odds="$root/build/default/tools/odds/vokarin-odds"
if [ ! -x "$linux_odds" ]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --parallel "$jobs" --target vokarin-odds
fi
odds_arguments=(--checks 20000 --coins 10 --sessions 2000 --simulate 2e6 --seed 7 --threads 2
    --spread 5 --json -)
"$linux_odds" "${odds_arguments[@]}" >"$build/odds-linux.json"
WINEPREFIX="$build/wineprefix" wine "$build/tools/odds/vokarin-odds.exe" "${odds_arguments[@]}" |
    tr -d '\r' >"$build/odds-windows.json"
python3 - "$build/odds-linux.json" "$build/odds-windows.json" <<'COMPARE'
import json, math, sys

def differences(linux, windows, where="report"):
    if isinstance(linux, dict) and isinstance(windows, dict):
        if linux.keys() != windows.keys():
            yield f"{where}: keys {sorted(linux)} against {sorted(windows)}"
            return
        for key in linux:
            if key != "seconds":
                yield from differences(linux[key], windows[key], f"{where}.{key}")
    elif isinstance(linux, list) and isinstance(windows, list):
        if len(linux) != len(windows):
            yield f"{where}: {len(linux)} items against {len(windows)}"
            return
        for index, (a, b) in enumerate(zip(linux, windows)):
            yield from differences(a, b, f"{where}[{index}]")
    elif isinstance(linux, float) and isinstance(windows, float):
        if not math.isclose(linux, windows, rel_tol=1e-9, abs_tol=1e-12):
            yield f"{where}: {linux!r} against {windows!r}"
    elif linux != windows or type(linux) is not type(windows):
        yield f"{where}: {linux!r} against {windows!r}"

with open(sys.argv[1]) as linux, open(sys.argv[2]) as windows:
    found = list(differences(json.load(linux), json.load(windows)))
for line in found:
    print("windows-test: vokarin-odds.exe differs at", line, file=sys.stderr)
sys.exit(1 if found else 0)
COMPARE
echo "vokarin-odds.exe gives the Linux build's JSON"

(cd "$build" && cpack -G NSIS && cpack -G ZIP)
version="$(sed -n 's/^project(vokarin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
installer="$build/vokarin-$version-win64.exe"
zip="$build/vokarin-$version-win64.zip"
unzip -l "$zip" | grep -q ' Vokarin.exe$' || { echo "windows-test: no Vokarin.exe in $zip" >&2; exit 1; }

"$root/scripts/windows-installer-check.sh" "$installer" "$version"

echo "Windows build and tests passed in $((SECONDS - started)) s."
