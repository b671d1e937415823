#!/usr/bin/env bash
# Checks the Windows installer in a fresh wine prefix: a silent install
# (/S) for the player alone, the Start-menu shortcut's target and working
# folder, the Add/Remove Programs entry with the version, and a silent
# uninstall that removes everything but the counter files.
# Usage: windows-installer-check.sh INSTALLER VERSION
set -euo pipefail
installer="$1" version="$2"
fail() { echo "installer check: $*" >&2; exit 1; }

export WINEPREFIX
WINEPREFIX="$(mktemp -d "${TMPDIR:-/tmp}/vokarin-installer.XXXXXX")"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
wineboot --init >/dev/null 2>&1
wineserver -w

wine "$installer" /S
wineserver -w
user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
program_dir="$user_dir/AppData/Local/Programs/Vokarin"
play_dir="$user_dir/AppData/Local/Vokarin"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vokarin/Vokarin.lnk"
for file in Vokarin.exe vokarin-odds.exe Uninstall.exe; do
    [ -f "$program_dir/$file" ] || fail "no $file in $program_dir"
done
[ -d "$play_dir" ] || fail "the installer made no $play_dir"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# The shortcut names its target and its working folder in UTF-16.
shortcut_strings="$(strings -e l "$shortcut")"
grep -qiF 'AppData\Local\Programs\Vokarin\Vokarin.exe' <<<"$shortcut_strings" ||
    fail "the shortcut does not start Vokarin.exe: $shortcut_strings"
# (each after the character that holds its length).
grep -qiE '^.?C:\\users\\[^\\]+\\AppData\\Local\\Vokarin$' <<<"$shortcut_strings" ||
    fail "the shortcut's working folder is not %LOCALAPPDATA%\\Vokarin: $shortcut_strings"
grep -qxF -- '--local-app-data' <<<"$shortcut_strings" ||
    fail "the shortcut does not have the game make and enter that folder: $shortcut_strings"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vokarin'
wine reg query "$key" /v DisplayVersion | tr -d '\r' | grep -q "REG_SZ *$version\$" ||
    fail "no Add/Remove Programs entry with version $version"

# A played game's counter files, which the uninstaller leaves.
printf 42 >"$play_dir/data.dm"
printf 20 >"$play_dir/via.pb"
wine "$program_dir/Uninstall.exe" /S
wineserver -w
[ ! -e "$program_dir" ] || fail "the uninstaller left $(ls "$program_dir")"
[ ! -e "$shortcut" ] || fail "the uninstaller left the shortcut"
if wine reg query "$key" >/dev/null 2>&1; then
    fail "the uninstaller left the Add/Remove Programs entry"
fi
if [ "$(cat "$play_dir/data.dm")" != 42 ] || [ "$(cat "$play_dir/via.pb")" != 20 ]; then
    fail "the uninstaller did not leave the counter files"
fi
echo "installer check passed"
