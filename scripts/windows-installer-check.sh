#!/usr/bin/env bash
# Checks the Windows installer in a fresh wine prefix: a silent install
# (/S) for the player alone, the Start-menu shortcut's target and working
# folder, the Add/Remove Programs entry (version, install location, size,
# no Modify or Repair), the version blocks of the programs, and a silent
# uninstall that leaves the counter files and nothing else: the prefix's
# drive holds what it held before, apart from those files. Then the same
# for a game never played, which leaves nothing at all. Last, on the X
# display the caller gives (DISPLAY), the pages in the system's language:
# in Russian, the licence accepted, the finish page's "Run Vokarin", which
# starts the game, and the uninstaller's pages; in English, the first page.
# Usage: windows-installer-check.sh INSTALLER VERSION
set -euo pipefail
installer="$1" version="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
fail() { echo "installer check: $*" >&2; exit 1; }

export WINEPREFIX
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/vokarin-installer.XXXXXX")"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot --init >/dev/null 2>&1
wineserver -w

user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
program_dir="$user_dir/AppData/Local/Programs/Vokarin"
play_dir="$user_dir/AppData/Local/Vokarin"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vokarin.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vokarin'

# Every path on the prefix's drive but the temporary folders, where the
# uninstaller runs a copy of itself.
drive_listing() {
    (cd "$WINEPREFIX/drive_c" && find . -path './users/*/Temp' -prune -o -print | sort)
}
# The value of the entry's NAME as "TYPE VALUE".
entry() {
    wine reg query "$key" /v "$1" | tr -d '\r' | sed -n "s/^ *$1 *\(REG_[A-Z]*\) *\(.*\)$/\1 \2/p"
}
install_silently() {
    wine "$installer" /S
    wineserver -w
}
uninstall_silently() {
    wine "$program_dir/Uninstall.exe" /S
    wineserver -w
    # The uninstaller's copy of itself has to have finished too.
    for _ in $(seq 60); do
        [ ! -e "$program_dir" ] && break
        sleep 0.5
    done
}

before="$(drive_listing)"
install_silently
for file in Vokarin.exe vokarin-odds.exe Uninstall.exe; do
    [ -f "$program_dir/$file" ] || fail "no $file in $program_dir"
done
[ -d "$play_dir" ] || fail "the installer made no $play_dir"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# Nothing outside the player's own folders (a silent install of CPack's own
# installer made C:\ProgramData\Programs\Vokarin).
added="$(comm -13 <(echo "$before") <(drive_listing))"
unexpected="$(grep -vE '^\./users/[^/]+/AppData/(Local/Programs(/Vokarin(/.*)?)?|Local/Vokarin|Roaming/Microsoft/Windows/Start Menu/Programs/Vokarin\.lnk)$' <<<"$added" || true)"
[ -z "$unexpected" ] || fail "the installer wrote outside the player's folders: $unexpected"

# The shortcut names its target and its working folder in UTF-16.
shortcut_strings="$(strings -e l "$shortcut")"
grep -qiF 'AppData\Local\Programs\Vokarin\Vokarin.exe' <<<"$shortcut_strings" ||
    fail "the shortcut does not start Vokarin.exe: $shortcut_strings"
# (each after the character that holds its length).
grep -qiE '^.?C:\\users\\[^\\]+\\AppData\\Local\\Vokarin$' <<<"$shortcut_strings" ||
    fail "the shortcut's working folder is not %LOCALAPPDATA%\\Vokarin: $shortcut_strings"
grep -qxF -- '--local-app-data' <<<"$shortcut_strings" ||
    fail "the shortcut does not have the game make and enter that folder: $shortcut_strings"

[ "$(entry DisplayVersion)" = "REG_SZ $version" ] ||
    fail "no Add/Remove Programs entry with version $version: $(entry DisplayVersion)"
[[ "$(entry InstallLocation)" =~ ^REG_SZ\ C:\\users\\[^\\]+\\AppData\\Local\\Programs\\Vokarin$ ]] ||
    fail "the entry's install location is $(entry InstallLocation)"
for flag in NoModify NoRepair; do
    [ "$(entry $flag)" = "REG_DWORD 0x1" ] || fail "the entry's $flag is $(entry $flag), not the number 1"
done
# Its size in KiB, as the files are.
size="$(entry EstimatedSize)"
[[ "$size" =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] || fail "the entry's size is $size"
files_kib=$(($(du -sk --apparent-size "$program_dir" | cut -f1)))
entry_kib=$((${size#REG_DWORD }))
((entry_kib > 0 && entry_kib >= files_kib - 8 && entry_kib <= files_kib + 8)) ||
    fail "the entry's size is $entry_kib KiB, the files' $files_kib KiB"

# Both programs say who made them, as Windows shows in their properties.
for program in Vokarin.exe vokarin-odds.exe; do
    version_strings="$(strings -e l "$program_dir/$program")"
    for field in CompanyName LegalCopyright; do
        value="$(grep -A1 -xF "$field" <<<"$version_strings" | tail -n 1)"
        if [ -z "$value" ] || [ "$value" = "$field" ]; then
            fail "$program has no $field"
        fi
    done
    grep -qxF "$(grep -m 1 '^Copyright ' "$root/LICENSE")" <<<"$version_strings" ||
        fail "$program's copyright is not the licence's"
done

# A played game's counter files, which the uninstaller leaves.
printf 42 >"$play_dir/data.dm"
printf 20 >"$play_dir/via.pb"
uninstall_silently
[ ! -e "$program_dir" ] || fail "the uninstaller left $(ls "$program_dir")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller left the Add/Remove Programs entry"
fi
if [ "$(cat "$play_dir/data.dm")" != 42 ] || [ "$(cat "$play_dir/via.pb")" != 20 ]; then
    fail "the uninstaller did not leave the counter files"
fi
left="$(comm -13 <(echo "$before") <(drive_listing))"
[ "$left" = "$(printf '%s\n' "./users/$(id -un)/AppData/Local/Vokarin" \
    "./users/$(id -un)/AppData/Local/Vokarin/data.dm" "./users/$(id -un)/AppData/Local/Vokarin/via.pb")" ] ||
    fail "the uninstaller left more than the counter files: $left"

# Never played: installed and removed, nothing is left.
rm -r "$play_dir"
install_silently
uninstall_silently
left="$(comm -13 <(echo "$before") <(drive_listing))"
[ -z "$left" ] || fail "an install and uninstall of a game never played left $left"
# The pages, driven by the keyboard: the wine windows named Vokarin, by
# their names (xdotool finds no Cyrillic by pattern).
[ -n "${DISPLAY:-}" ] || fail "the installer's pages need an X display (DISPLAY)"
command -v xdotool >/dev/null || fail "the installer's pages need xdotool (Debian package xdotool)"
window_named() {
    local window
    for _ in $(seq 120); do
        for window in $(xdotool search --name Vokarin 2>/dev/null); do
            if [ "$(xdotool getwindowname "$window" 2>/dev/null | sed 's/ *$//')" = "$1" ]; then
                echo "$window"
                return 0
            fi
        done
        sleep 0.5
    done
    fail "no window named \"$1\"; there are: $(xdotool search --name . getwindowname %@ 2>/dev/null | tr '\n' ' ')"
}
press_enter_in() {
    xdotool windowfocus --sync "$(window_named "$1")" key Return
}
awaited() {
    for _ in $(seq 120); do
        [ -e "$1" ] && return 0
        sleep 0.5
    done
    fail "$2"
}

# Russian: the licence's page, then the files, then the finish page, whose
# "Run Vokarin" is ticked: Enter starts the game, which opens on its
# "File not found." box, titled Vokarin.
LC_ALL=ru_RU.UTF-8 wine "$installer" &
press_enter_in "Установка Vokarin"
awaited "$program_dir/Uninstall.exe" "the Russian pages installed nothing"
sleep 1
press_enter_in "Установка Vokarin"
window_named "Vokarin" >/dev/null
wineserver -k 2>/dev/null || true
wineserver -w
LC_ALL=ru_RU.UTF-8 wine "$program_dir/Uninstall.exe" &
press_enter_in "Удаление Vokarin"
for _ in $(seq 120); do
    [ ! -e "$program_dir" ] && break
    sleep 0.5
done
[ ! -e "$program_dir" ] || fail "the Russian uninstaller left $program_dir"
wineserver -k 2>/dev/null || true
wineserver -w
# English where the system's language is neither.
LC_ALL=C.UTF-8 wine "$installer" &
window_named "Vokarin Setup" >/dev/null
wineserver -k 2>/dev/null || true
wineserver -w
left="$(comm -13 <(echo "$before") <(drive_listing))"
[ -z "$left" ] || fail "the pages' install and uninstall left $left"
echo "installer check passed"
