#!/usr/bin/env bash
# Runs one of the Windows save path's fault tests under wine with its fault
# made for real outside wine: a folder that takes no new files (an
# immutable directory, holding data.dm with "12345") and a full disk (a
# small tmpfs holding data.dm with "41" and filled up, mapped as a wine
# drive). Needs root, as CI runs it, for the mount and the attribute.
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

windows_path() { printf 'Z:%s' "${1//\//\\}"; }
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
VOKARIN_NO_NEW_FILES_FOLDER="$(windows_path "$work/no-new-files")" \
    VOKARIN_FULL_DRIVE="${drive_letter^^}:\\" \
    wine "$program" --gtest_filter="$name"
