#!/usr/bin/env bash
# Builds the Debian package and checks it with lintian; then installs it,
# checks that the installed game starts and plays through its menu launcher
# from its installed path, and purges it again without leftovers.
#
# The install happens in a throwaway root: in a private mount namespace, a
# copy-on-write overlay over this machine's root, entered with chroot and
# dropped at the end. The machine's own package set stays as it is, a
# vokarin installed on it included. Needs root (or sudo) for the namespace.
# Where the machine gives no namespace or overlay, the check installs on the
# machine itself, but only if the game is not installed there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/standard-env.sh
source "$root/scripts/standard-env.sh"
build="$root/build/package"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive

fail() {
    echo "package check: $*" >&2
    exit 1
}

installed() {
    dpkg-query -W -f='${Status}' vokarin 2>/dev/null | grep -q 'install ok installed'
}

# Installs the package file $1 on the root this runs in, plays and purges it.
install_play_purge() {
    local deb="$1"
    # A throwaway copy of a machine with the game installed starts without it.
    if installed; then
        echo "== removing the vokarin installed here first"
        apt-get purge -y -q vokarin >/dev/null
    fi
    # What it recommends is checked in the package itself, not fetched here.
    apt-get install -y -q --no-install-recommends "$deb"
    installed_files="$(mktemp)"
    work="$(mktemp -d)"
    # shellcheck disable=SC2317 # run by the EXIT trap
    cleanup() {
        if dpkg-query -W vokarin >/dev/null 2>&1; then
            apt-get purge -y -q vokarin >/dev/null || true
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
    /usr/games/vokarin-odds --help >/dev/null || fail "the installed vokarin-odds does not run"
    # The game's command line needs no display, under either name.
    [ "$(/usr/games/vokarin --version)" = "Vokarin 1.1.0" ] ||
        fail "the command vokarin does not run the game"
    man -w vokarin >/dev/null || fail "no man page for vokarin"
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/games/Vokarin --help >"$work/usage" ||
        fail "Vokarin --help failed without a display"
    grep -q "^Usage: Vokarin" "$work/usage" || fail "Vokarin --help prints no usage"
    status=0
    /usr/games/Vokarin --no-such-option 2>"$work/refusal" || status=$?
    if [ "$status" -ne 2 ] || ! grep -qF -- '"--no-such-option"' "$work/refusal"; then
        fail "an unknown option gives status $status and \"$(cat "$work/refusal")\""
    fi
    # Its Russian catalogue and man page, found where they were installed.
    LANGUAGE=ru LANG=C.UTF-8 /usr/games/vokarin-odds --help | grep -q "Использование" ||
        fail "the installed vokarin-odds does not speak Russian"
    for page in man6/vokarin-odds.6 man6/Vokarin.6; do
        [ -f "/usr/share/man/ru/$page.gz" ] || fail "no Russian man page $page"
    done
    # Every installed page formats without a warning from man or groff.
    while IFS= read -r page; do
        warnings="$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
        [ -z "$warnings" ] || fail "the man page $page gives warnings: $warnings"
    done < <(grep '^/usr/share/man/.*\.gz$' "$installed_files")

    echo "== the installed game starts on the offscreen platform"
    # With no counter files it opens on the "File not found." box and waits there:
    # still alive after a few seconds means it loaded and opened.
    mkdir "$work/offscreen"
    (cd "$work/offscreen" && QT_QPA_PLATFORM=offscreen exec /usr/games/Vokarin) &
    game=$!
    sleep 3
    kill -0 "$game" 2>/dev/null || fail "the installed game exited at once"
    kill "$game"
    wait "$game" 2>/dev/null || true
    [ -z "$(ls -A "$work/offscreen")" ] || fail "the game wrote files without an Exit"

    echo "== the menu launcher plays a game in a real X window"
    export HOME="$work/home" XDG_DATA_HOME="$work/home/data"
    mkdir -p "$HOME"
    # The window class docks match the running game to its menu entry by.
    VOKARIN_WM_CLASS="$(sed -n 's/^StartupWMClass=//p' \
        /usr/share/applications/org.vokarin.Vokarin.desktop)"
    [ -n "$VOKARIN_WM_CLASS" ] || fail "the desktop entry names no window class"
    export VOKARIN_WM_CLASS
    # The test run asks for the offscreen platform; this part needs the X server.
    # shellcheck disable=SC2016 # the script expands its own variables
    QT_QPA_PLATFORM=xcb xvfb-run -a bash -euo pipefail -c '
        step() { echo "-- $*"; }
        launcher=$(sed -n "s/^Exec=//p" /usr/share/applications/org.vokarin.Vokarin.desktop)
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
        dismiss_box() {
            local box
            box=$(await "^Vokarin\$")
            for _ in $(seq 20); do
                [ -n "$(visible "^Vokarin\$")" ] || return 0
                xdotool windowfocus "$box" key Return 2>/dev/null || true
                sleep 0.5
            done
            echo "the box titled Vokarin stays open" >&2
            return 1
        }
        step "a file in place of the game folder: the launcher shows why in a box titled Vokarin, in Russian"
        mkdir -p "$XDG_DATA_HOME"
        echo "not a folder" >"$XDG_DATA_HOME/vokarin"
        LC_ALL=C.UTF-8 LANGUAGE=ru "$launcher" 2>"$HOME/launcher-errors" &
        refused=$!
        dismiss_box
        grep -qxF "vokarin-menu: Не удаётся создать папку игры $XDG_DATA_HOME/vokarin: на её месте лежит файл." \
            "$HOME/launcher-errors" ||
            { echo "the launcher said: $(cat "$HOME/launcher-errors")" >&2; exit 1; }
        timeout 10 tail --pid="$refused" -f /dev/null || { echo "the game went on" >&2; exit 1; }
        status=0
        wait "$refused" || status=$?
        [ "$status" -eq 1 ] || { echo "the refused start ended with $status" >&2; exit 1; }
        [ -z "$(visible "^Vokarin v1.1\$")" ] || { echo "the game opened anyway" >&2; exit 1; }
        rm "$XDG_DATA_HOME/vokarin"

        step "the lower-case command starts the game, whose box keeps the title Vokarin"
        mkdir "$HOME/typed"
        (cd "$HOME/typed" && exec /usr/games/vokarin) &
        typed=$!
        dismiss_box
        await "^Vokarin v1.1\$" >/dev/null
        kill "$typed"
        wait "$typed" 2>/dev/null || true

        "$launcher" &
        game=$!
        step "the opening reports the missing counter file in a box titled Vokarin"
        dismiss_box
        step "the main window opens, of the class its desktop entry names"
        window=$(await "^Vokarin v1.1\$")
        xdotool search --onlyvisible --class "^$VOKARIN_WM_CLASS\$" | grep -qx "$window" ||
            { echo "the window is not of the class $VOKARIN_WM_CLASS" >&2; exit 1; }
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
    if [ ! -f "$data/data.dm" ] || [ ! -f "$data/via.pb" ]; then
        fail "Exit did not save into $data"
    fi
    echo "saved: data.dm=$(cat "$data/data.dm") via.pb=$(cat "$data/via.pb")"
    # A new machine starts its odds counter at 20, and via.pb holds the
    # counter as the one spin left it: a loss takes the coin (takings 1) and
    # lowers the counter to 19; a win pays its prize out of the takings
    # (0 or less) and leaves a counter of 1 or more.
    takings="$(cat "$data/data.dm")"
    counter="$(cat "$data/via.pb")"
    [[ "$takings" =~ ^-?[0-9]+$ && "$counter" =~ ^[0-9]+$ ]] || fail "the saved counters are not integers"
    if [ "$takings" -eq 1 ]; then
        [ "$counter" -eq 19 ] || fail "a lost spin from a fresh machine should leave the counter at 19"
    else
        if [ "$takings" -gt 0 ] || [ "$counter" -lt 1 ]; then
            fail "one spin cannot leave these counters"
        fi
    fi

    echo "== removing"
    apt-get purge -y -q vokarin
    while IFS= read -r path; do
        if [ -f "$path" ] || [ -L "$path" ]; then
            fail "left behind after removal: $path"
        fi
    done <"$installed_files"
    [ ! -e /usr/libexec/vokarin ] || fail "left behind after removal: /usr/libexec/vokarin"
}

# Inside the private mount namespace: builds the overlay root in the empty
# directory $1 and runs the check for the package file $2 in it.
enter_throwaway_root() {
    local dir="$1" deb="$2"
    mount -t tmpfs -o mode=0755 vokarin-check "$dir"
    mkdir "$dir/upper" "$dir/work" "$dir/root"
    mount -t overlay vokarin-check -o "lowerdir=/,upperdir=$dir/upper,workdir=$dir/work" \
        "$dir/root"
    local new="$dir/root"
    for fs in proc sys dev; do
        mount --rbind "/$fs" "$new/$fs"
    done
    mount -t tmpfs -o mode=1777 vokarin-check-tmp "$new/tmp"
    cp "$deb" "$new/tmp/vokarin.deb"
    # This script and the environment it sources, as scripts/ of a root
    # at /tmp.
    mkdir "$new/tmp/scripts"
    cp "${BASH_SOURCE[0]}" "$root/scripts/standard-env.sh" "$new/tmp/scripts/"
    exec chroot "$new" /bin/bash "/tmp/scripts/$(basename "${BASH_SOURCE[0]}")" \
        --install-play-purge /tmp/vokarin.deb
}

case "${1:-}" in
--install-play-purge)
    install_play_purge "$2"
    exit 0
    ;;
--enter-throwaway-root)
    enter_throwaway_root "$2" "$3"
    ;;
esac

"$root/scripts/install-deps.sh" package

# Debian's standard build flags with all its hardening: fortified C library
# calls, stack protection, relocations read-only and bound at start-up, and
# position-independent executables (the compiler's default). Asked from the
# source folder, whose path they map out of the debugging information.
# The package preset reads them from CPPFLAGS, CXXFLAGS and LDFLAGS.
cd "$root"
buildflags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
CPPFLAGS="$(buildflags CPPFLAGS)"
CXXFLAGS="$(buildflags CXXFLAGS)"
LDFLAGS="$(buildflags LDFLAGS)"
export CPPFLAGS CXXFLAGS LDFLAGS
cmake --preset package
cmake --build --preset package --parallel "$(nproc)"
rm -f "$build"/vokarin_*.deb
(cd "$build" && cpack -G DEB)
deb="$(ls "$build"/vokarin_*.deb)"

[[ "$(dpkg-deb --field "$deb" Recommends)" == *qt6-wayland* ]] ||
    fail "the package does not recommend the toolkit's Wayland platform"

echo "== what the package holds"
contents="$(mktemp -d)"
trap 'rm -rf "$contents"' EXIT
dpkg-deb -x "$deb" "$contents"
zcat "$contents/usr/share/doc/vokarin/changelog.gz" | cmp -s - CHANGELOG.md ||
    fail "the upstream change log in the package is not CHANGELOG.md"
[ "$(readlink "$contents/usr/games/vokarin")" = Vokarin ] ||
    fail "the lower-case command vokarin is not a link to Vokarin"
# Stripped as Debian strips: no symbols, and none of the compiler's notes.
while IFS= read -r program; do
    if readelf -S --wide "$program" | grep -qE ' \.(comment|note) '; then
        fail "$program keeps the compiler's .comment or .note section"
    fi
done < <(find "$contents" -type f -exec sh -c 'head -c 4 "$1" | grep -q ELF' sh {} \; -print)
grep -q "<developer_name>" "$contents/usr/share/metainfo/org.vokarin.Vokarin.metainfo.xml" ||
    fail "the AppStream file names no developer"

echo "== lintian"
# With its informational tags, which are where it says a binary lacks one of
# the build flags' hardening features.
# Its pedantic tags are shown too; of them, a binary's unneeded section fails.
report="$(lintian --display-info --pedantic --fail-on error,warning "$deb")" ||
    { echo "$report"; fail "lintian failed"; }
echo "$report"
! grep -E '^P: vokarin: binary-has-unneeded-section' <<<"$report" ||
    fail "a binary keeps a section it does not need"
hardening="$(grep -E '^I: vokarin: hardening-' <<<"$report" || true)"
# Every source is compiled fortified, as the build's own commands show
# (lintian sees only the checked calls a binary makes).
if grep '"command"' "$build/compile_commands.json" | grep -qv -- '-D_FORTIFY_SOURCE='; then
    fail "sources of the package were compiled without _FORTIFY_SOURCE"
fi
[ -z "$hardening" ] || fail "the package lacks hardening: $hardening"

# Can this machine give a throwaway root? A mount namespace with an overlay.
probe="$(mktemp -d)"
# shellcheck disable=SC2016 # the probe's shell expands its own argument
if "${sudo[@]}" unshare --mount --propagation private sh -c '
    mount -t tmpfs probe "$1" && mkdir "$1/u" "$1/w" "$1/m" &&
    mount -t overlay probe -o "lowerdir=/,upperdir=$1/u,workdir=$1/w" "$1/m"' sh "$probe" \
    2>/dev/null; then
    echo "== installing, playing and purging in a throwaway root"
    "${sudo[@]}" unshare --mount --propagation private \
        bash "$root/scripts/package-check.sh" --enter-throwaway-root "$probe" "$deb"
    rmdir "$probe"
else
    rmdir "$probe"
    installed && fail "this machine gives no throwaway root (a mount namespace with an" \
        "overlay) and vokarin is installed on it; the check would replace it"
    echo "== no throwaway root here: installing, playing and purging on this machine"
    "${sudo[@]}" bash "$root/scripts/package-check.sh" --install-play-purge "$deb"
fi
echo "package check passed"
