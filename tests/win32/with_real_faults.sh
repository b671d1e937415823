#!/usr/bin/env bash
# Runs one of the Windows save path's fault tests under wine with its fault
# made for real outside wine: a folder that takes no new files (an
# immutable directory, holding data.dm with "12345") and a full disk (a
# small tmpfs holding data.dm with "41" and filled up, mapped as a wine
# drive) and names another user took at the temporary names (a symbolic
# link and a hard link to the player's private file, which must keep its
# bytes, mode and owner). Needs root, as CI runs it, for the mount, the
# attribute and the other user's files.
# Usage: with_real_faults.sh WINEPREFIX TEST_PROGRAM TEST_NAME
set -euo pipefail
prefix="$1" program="$2" name="$3"
[ "$(id -u)" -eq 0 ] || { echo "with_real_faults.sh: needs root (mount, chattr)" >&2; exit 1; }

work="$(mktemp -d "$(dirname "$program")/faults.XXXXXX")"
drive_letter=t
drive_link="$prefix/dosdevices/$drive_letter:"
cleanup() {
    chattr -i "$work/no-new-files" 2>/dev/null || true
    mountpoint -q "$work/full" && umount "$work/full"
    rm -f "$drive_link"
    rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/no-new-files"
printf 12345 >"$work/no-new-files/data.dm"
chattr +i "$work/no-new-files"

mkdir "$work/full"
mount -t tmpfs -o size=256k tmpfs "$work/full"
printf 41 >"$work/full/data.dm"
dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
rm -f "$drive_link"
ln -s "$work/full" "$drive_link"

mkdir "$work/taken"
printf 41 >"$work/taken/data.dm"
printf 17 >"$work/taken/via.pb"
printf 'secret\n' >"$work/taken/private.txt"
chmod 600 "$work/taken/private.txt"
ln -s private.txt "$work/taken/.data.dm.tmp"
ln "$work/taken/private.txt" "$work/taken/.via.pb.tmp"
chown -h 1:1 "$work/taken/.data.dm.tmp"
private_before="$(stat -c '%a %u:%g %h' "$work/taken/private.txt") $(sha256sum <"$work/taken/private.txt")"

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
VOKARIN_NO_NEW_FILES_FOLDER="$(windows_path "$work/no-new-files")" \
    VOKARIN_FULL_DRIVE="${drive_letter^^}:\\" \
    VOKARIN_TAKEN_NAMES_FOLDER="$(windows_path "$work/taken")" \
    wine "$program" --gtest_filter="$name"
private_after="$(stat -c '%a %u:%g %h' "$work/taken/private.txt") $(sha256sum <"$work/taken/private.txt")"
if [ "$private_after" != "$private_before" ] || [ "$(readlink "$work/taken/.data.dm.tmp")" != private.txt ]; then
    echo "with_real_faults.sh: the private file or the link changed: $private_before -> $private_after" >&2
    exit 1
fi
