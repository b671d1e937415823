#!/usr/bin/env bash
# Checks the odds tool's Russian catalogue against its sources: every text
# marked for translation there (tr, trLater, trn, counted) has a translation
# in tools/odds/po/ru.po that is not fuzzy, and the catalogue holds no text
# that the sources no longer have.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
po=tools/odds/po/ru.po
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck source=scripts/tree-files.sh
source "$root/scripts/tree-files.sh"
listed="$(tree_files 'tools/odds/*.cpp' 'tools/odds/*.h')"
mapfile -t sources <<<"$listed"
require_files "sources of the odds tool" "${#sources[@]}"
xgettext --from-code=UTF-8 --language=C++ \
    --keyword=tr --keyword=trLater --keyword=trn:1,2 --keyword=counted:1,2 \
    --output="$work/vokarin-odds.pot" "${sources[@]}"

status=0
# Each text of the sources, translated.
msgcmp "$po" "$work/vokarin-odds.pot" || {
    echo "catalogue: $po lacks the translations above" >&2
    status=1
}
# A text of the catalogue that no source has left becomes obsolete (#~) when
# merged with the sources' texts.
stale="$(msgmerge --quiet --no-fuzzy-matching --no-wrap --output-file=- "$po" \
    "$work/vokarin-odds.pot" | grep -E '^#~ msgid ' || true)"
if [ -n "$stale" ]; then
    echo "$stale" >&2
    echo "catalogue: $po holds the texts above, which no source has" >&2
    status=1
fi
[ "$status" -eq 0 ] && echo "catalogue: $po covers the ${#sources[@]} sources' texts"
exit "$status"
