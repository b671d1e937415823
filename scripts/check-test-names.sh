#!/usr/bin/env bash
# Checks the CTest names of one or more configured builds: no name may carry
# a printed parameter ("N-byte object <...>", a hex dump, "GetParam() ="),
# since such a name changes from build to build and cannot be run again by
# what a log shows; with two builds or more, their lists must be the same.
# Every test carries a tier's label (unit, system or layering), so that no
# test drops out of the tier it belongs to.
#
# Usage: check-test-names.sh BUILD_DIR [BUILD_DIR...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2; exit 2; }
lists="$(mktemp -d)"
trap 'rm -rf "$lists"' EXIT

status=0
index=0
for build in "$@"; do
    index=$((index + 1))
    list="$lists/$index"
    ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sort >"$list"
    [ -s "$list" ] || { echo "check-test-names: no tests in $build" >&2; exit 1; }
    if grep -nE 'byte object|GetParam\(\)|<[0-9A-F]{2}-[0-9A-F]{2}|0x[0-9a-fA-F]{6,}' "$list" >&2; then
        echo "check-test-names: the names above in $build carry a printed parameter;" \
            "give the INSTANTIATE_TEST_SUITE_P a name generator" >&2
        status=1
    fi
    if ctest --test-dir "$build" -N -LE '^(unit|system|layering)$' |
        sed -n 's/^ *Test *#[0-9]*: //p' | grep . >&2; then
        echo "check-test-names: the tests above in $build carry no tier's label" >&2
        status=1
    fi
    if [ "$index" -gt 1 ] && ! diff -u "$lists/1" "$list" >&2; then
        echo "check-test-names: $1 and $build list different tests" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "test names: $(wc -l <"$lists/1") stable and readable"
exit "$status"
