#!/usr/bin/env bash
# The menu launcher with the real game: a folder it cannot make or enter is
# shown in the game's error box, and an XDG_DATA_HOME it must ignore is
# ignored. The game is played by the test driver library preloaded into it,
# which writes each error box and each step into a transcript (see
# tests/program/driver.cpp); the launcher is the packaged template with the
# game's path filled in.
#
# Usage: launcher_test.sh TEMPLATE GAME DRIVER CATALOGUES CASE
# CATALOGUES is the folder of the launcher's built message catalogues. The
# cases that need another user (nobody) need root, and the Russian case
# gettext; without them they end with status 77, which the test runner
# reports as skipped.
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 TEMPLATE GAME DRIVER CATALOGUES CASE" >&2; exit 2; }
template="$1" game="$2" driver="$3" catalogues="$4" case="$5"

# Short, so that the messages the error box shows stay under its length limit.
tmp="$(mktemp -d /tmp/vl.XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
# Everything here is reachable by nobody.
chmod 0755 "$tmp"
mkdir "$tmp/bin" "$tmp/home" "$tmp/start"
cp "$game" "$tmp/bin/Vokarin"
cp "$driver" "$tmp/bin/driver.so"
launcher="$tmp/bin/vokarin-menu"
sed -e "s|@VOKARIN_GAME_PATH@|$tmp/bin/Vokarin|" -e "s|@VOKARIN_LOCALE_DIR@|$catalogues|" \
    "$template" >"$launcher"
chmod 0755 "$launcher" "$tmp/bin/Vokarin" "$tmp/bin/driver.so"

fail() {
    echo "launcher test $case: $*" >&2
    exit 1
}

# Runs the launcher from $tmp/start with the environment given as
# arguments (env's NAME=VALUE and -u NAME), as the user $as (root unless
# set); sets $status and $transcript.
as=""
run() {
    local user=()
    [ -z "$as" ] || user=(setpriv --reuid="$as" --regid=nogroup --clear-groups --)
    status=0
    # A game that hangs is ended by timeout, which fails the case. Under the
    # sanitizers the driver is preloaded ahead of their runtime, and the
    # toolkit's own allocations that live until exit are not reported.
    (cd "$tmp/start" && exec env -i PATH="$PATH" LC_ALL=C QT_QPA_PLATFORM=offscreen \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        LD_PRELOAD="$tmp/bin/driver.so" VOKARIN_DRIVER_TRANSCRIPT_FD=3 "$@" \
        timeout 60 "${user[@]}" "$launcher" 3>"$tmp/transcript" 2>"$tmp/stderr") || status=$?
    transcript="$(cat "$tmp/transcript")"
}

# The launcher refused with this reason: shown once in the error box, on
# standard error, and the game not played.
expect_refusal() {
    local reason="$1"
    [ "$status" -eq 1 ] || fail "exit status $status, expected 1; standard error: $(cat "$tmp/stderr")"
    [ "$transcript" = "box Vokarin: $reason" ] ||
        fail "the transcript is \"$transcript\", expected the box \"$reason\""
    grep -qxF "vokarin-menu: $reason" "$tmp/stderr" ||
        fail "standard error does not give the reason: $(cat "$tmp/stderr")"
    [ -z "$(ls -A "$tmp/start")" ] || fail "the game wrote into the folder it was started in"
}

# The launcher played a fresh machine in the folder $1: the opening's box
# for the missing files, Exit, and the counters saved there.
expect_played_in() {
    local folder="$1"
    [ "$status" -eq 0 ] || fail "exit status $status; standard error: $(cat "$tmp/stderr")"
    [ "$transcript" = $'box Vokarin: File not found.\nexit' ] ||
        fail "the transcript is \"$transcript\""
    if [ ! -f "$folder/data.dm" ] || [ ! -f "$folder/via.pb" ]; then
        fail "Exit did not save into $folder"
    fi
    [ -z "$(ls -A "$tmp/start")" ] || fail "the game wrote into the folder it was started in"
}

needs_root() {
    [ "$(id -u)" -eq 0 ] || { echo "launcher test $case: needs root to run as nobody" >&2; exit 77; }
}

case "$case" in
unwritable-home)
    # nobody's home is root's and not nobody's to write.
    needs_root
    as=nobody
    run HOME="$tmp/home"
    expect_refusal "Cannot make the folder $tmp/home/.local for the game's folder\
 $tmp/home/.local/share/vokarin: Permission denied."
    ;;
missing-home)
    # Not as root: a launcher that took the root folder for HOME would write
    # into the machine's own root.
    [ "$(id -u)" -ne 0 ] || as=nobody
    run
    expect_refusal "HOME is not set to an absolute path, so the game has no folder for its files."
    ;;
file-in-place-of-folder)
    mkdir -p "$tmp/home/.local/share"
    echo "not a folder" >"$tmp/home/.local/share/vokarin"
    run HOME="$tmp/home"
    expect_refusal "Cannot make the game's folder $tmp/home/.local/share/vokarin: a file is in its place."
    ;;
file-in-place-of-parent)
    echo "not a folder" >"$tmp/home/.local"
    run HOME="$tmp/home"
    expect_refusal "Cannot make the folder $tmp/home/.local/share for the game's folder\
 $tmp/home/.local/share/vokarin: Not a directory."
    ;;
russian)
    command -v gettext >/dev/null ||
        { echo "launcher test $case: needs gettext (Debian package gettext-base)" >&2; exit 77; }
    mkdir -p "$tmp/home/.local/share"
    echo "not a folder" >"$tmp/home/.local/share/vokarin"
    run HOME="$tmp/home" LC_ALL=C.UTF-8 LANGUAGE=ru
    expect_refusal "Не удаётся создать папку игры $tmp/home/.local/share/vokarin: на её месте лежит файл."
    ;;
folder-not-enterable)
    # nobody's own folder, which nobody has taken the right to enter from.
    needs_root
    mkdir -p "$tmp/home/.local/share/vokarin"
    chown -R nobody "$tmp/home"
    chmod 0600 "$tmp/home/.local/share/vokarin"
    as=nobody
    run HOME="$tmp/home"
    expect_refusal "Cannot enter the game's folder $tmp/home/.local/share/vokarin: Permission denied."
    ;;
ignored-data-home)
    # Relative (one that reads as an option among them) and empty: each is
    # ignored for the home folder's default, in a fresh home every time.
    for value in data -v ""; do
        rm -rf "${tmp:?}/home"
        mkdir "$tmp/home"
        run HOME="$tmp/home" XDG_DATA_HOME="$value"
        expect_played_in "$tmp/home/.local/share/vokarin"
    done
    ;;
absolute-data-home)
    run HOME="$tmp/home" XDG_DATA_HOME="$tmp/my data"
    expect_played_in "$tmp/my data/vokarin"
    [ ! -e "$tmp/home/.local" ] || fail "the home folder's default was made too"
    ;;
*)
    echo "launcher test: no case $case" >&2
    exit 2
    ;;
esac
