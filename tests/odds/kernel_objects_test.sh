#!/usr/bin/env bash
# The odds tool's kernel files are each compiled for their own instruction
# set. A function that two of them (or one of them and a file built for the
# baseline) both emit out of line is merged by the linker into one copy, and
# a processor without that copy's instructions then runs it wherever it is
# called. So no function may be defined, weak, in a kernel file and in any
# other object of the library: what the kernels share has internal linkage.
# Unoptimised, every inline function the kernels call is emitted out of
# line in each file, so the check holds only for an optimised build (see
# tests/odds/CMakeLists.txt).
#
# Usage: kernel_objects_test.sh optimised|unoptimised OBJECT...
set -euo pipefail
# shellcheck source=tests/support/test_env.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/test_env.sh"
require nm binutils nm --version
build=$1
shift
if [ "$build" != optimised ]; then
    echo "SKIPPED: an unoptimised build emits the inline functions the kernels call in every file"
    exit "$test_skipped"
fi

listing="$(mktemp)"
trap 'rm -f "$listing"' EXIT
for object in "$@"; do
    nm --defined-only "$object" | awk -v file="$(basename "$object")" '$2 == "W" { print $3 "\t" file }'
done | LC_ALL=C sort >"$listing"

shared="$(awk -F'\t' '
    { files[$1] = files[$1] " " $2; count[$1]++ }
    $2 ~ /_(sse2|avx2|avx512)\.cpp/ { kernel[$1] = 1 }
    END { for (s in count) if (count[s] > 1 && kernel[s]) print s ":" files[s] }' "$listing")"
if [ -n "$shared" ]; then
    echo "FAILED: functions emitted by a kernel file and another object:" >&2
    c++filt <<<"$shared" >&2
    exit 1
fi
echo "no kernel file shares a function with another object ($# objects)"
