#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine, checks that the
# installed game starts and plays from its installed path, and removes it
# again without leftovers. Needs root (or sudo) since it really installs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/package"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

fail() {
    echo "package check: $*" >&2
    exit 1
}

if dpkg-query -W -f='${Status}' vokarin 2>/dev/null | grep -q 'install ok installed'; then
    fail "vokarin is already installed on this machine; remove it first"
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVOKARIN_BUILD_TESTS=OFF -DVOKARIN_BUILD_BENCH=OFF
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/vokarin_*.deb
(cd "$build" && cpack -G DEB)
deb="$(ls "$build"/vokarin_*.deb)"

"${sudo[@]}" apt-get install -y -q "$deb"
installed_files="$(mktemp)"
work="$(mktemp -d)"
cleanup() {
    if dpkg-query -W vokarin >/dev/null 2>&1; then
        "${sudo[@]}" apt-get purge -y -q vokarin >/dev/null || true
    fi
    rm -rf "$work" "$installed_files"
}
trap cleanup EXIT
dpkg-query -L vokarin >"$installed_files"

echo "== validating what was installed"
desktop-file-validate /usr/share/applications/org.vokarin.Vokarin.desktop
appstreamcli validate --no-net /usr/share/metainfo/org.vokarin.Vokarin.metainfo.xml
for page in Vokarin vokarin-odds; do
    man -w "$page" >/dev/null || fail "no man page for $page"
done
for size in 16x16 32x32 48x48 256x256 scalable; do
    ls /usr/share/icons/hicolor/$size/apps/vokarin.* >/dev/null || fail "no $size icon"
done
/usr/bin/vokarin-odds --help >/dev/null || fail "the installed vokarin-odds does not run"
# Its Russian catalogue and man page, found where they were installed.
LANGUAGE=ru LANG=C.UTF-8 /usr/bin/vokarin-odds --help | grep -q "Использование" ||
    fail "the installed vokarin-odds does not speak Russian"
[ -f /usr/share/man/ru/man1/vokarin-odds.1.gz ] || fail "no Russian man page for vokarin-odds"

echo "== the installed game starts on the offscreen platform"
# With no counter files it opens on the "File not found." box and waits there:
# still alive after a few seconds means it loaded and opened.
mkdir "$work/offscreen"
(cd "$work/offscreen" && QT_QPA_PLATFORM=offscreen exec /usr/bin/Vokarin) &
game=$!
sleep 3
kill -0 "$game" 2>/dev/null || fail "the installed game exited at once"
kill "$game"
wait "$game" 2>/dev/null || true
[ -z "$(ls -A "$work/offscreen")" ] || fail "the game wrote files without an Exit"

echo "== the menu launcher plays a game in a real X window"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
mkdir -p "$HOME"
# The test run asks for the offscreen platform; this part needs the X server.
QT_QPA_PLATFORM=xcb xvfb-run -a bash -euo pipefail -c '
    step() { echo "-- $*"; }
    launcher=$(sed -n "s/^Exec=//p" /usr/share/applications/org.vokarin.Vokarin.desktop)
    "$launcher" &
    game=$!
    visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
    await() {
        for _ in $(seq 100); do
            found=$(visible "$1")
            [ -n "$found" ] && { echo "$found"; return 0; }
            sleep 0.2
        done
        echo "no window named $1 appeared" >&2
        return 1
    }
    step "the opening reports the missing counter file in a box titled Vokarin"
    box=$(await "^Vokarin\$")
    for _ in $(seq 20); do
        [ -n "$(visible "^Vokarin\$")" ] || break
        xdotool windowfocus "$box" key Return 2>/dev/null || true
        sleep 0.5
    done
    step "the main window opens"
    window=$(await "^Vokarin v1.1\$")
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    step "spin once, then Exit, which saves and ends the game"
    xdotool mousemove --sync $((X + 104)) $((Y + 92)) click 1
    sleep 1
    for _ in 1 2 3; do
        xdotool mousemove --sync $((X + 253)) $((Y + 324)) click 1
        timeout 10 tail --pid="$game" -f /dev/null && break
    done
    kill -0 "$game" 2>/dev/null && { echo "the game did not end on Exit" >&2; exit 1; }
    true
'
data="$XDG_DATA_HOME/vokarin"
[ -f "$data/data.dm" ] && [ -f "$data/via.pb" ] || fail "Exit did not save into $data"
echo "saved: data.dm=$(cat "$data/data.dm") via.pb=$(cat "$data/via.pb")"
[ "$(cat "$data/data.dm")" = 1 ] || fail "one spin should leave takings of 1"

echo "== removing"
"${sudo[@]}" apt-get purge -y -q vokarin
while IFS= read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
        fail "left behind after removal: $path"
    fi
done <"$installed_files"
[ ! -e /usr/libexec/vokarin ] || fail "left behind after removal: /usr/libexec/vokarin"
echo "package check passed"
