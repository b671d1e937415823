#!/usr/bin/env bash
# Checks the Russian catalogues against their sources: every text marked for
# translation there has a translation in the catalogue that is not fuzzy,
# and the catalogue holds no text that the sources no longer have. The odds
# tool's texts are marked by tr, trLater, trn and counted
# (tools/odds/po/ru.po); the menu launcher's by refuse
# (packaging/po/ru.po).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# shellcheck source=scripts/tree-files.sh
source "$root/scripts/tree-files.sh"

status=0
# check PO POT WHAT: the catalogue PO against the texts POT of WHAT.
check() {
    local po="$1" pot="$2" what="$3" stale
    # Each text of the sources, translated.
    msgcmp "$po" "$pot" || {
        echo "catalogue: $po lacks the translations above" >&2
        status=1
        return
    }
    # A text of the catalogue that no source has left becomes obsolete (#~)
    # when merged with the sources' texts.
    stale="$(msgmerge --quiet --no-fuzzy-matching --no-wrap --output-file=- "$po" "$pot" |
        grep -E '^#~ msgid ' || true)"
    if [ -n "$stale" ]; then
        echo "$stale" >&2
        echo "catalogue: $po holds the texts above, which no source has" >&2
        status=1
        return
    fi
    echo "catalogue: $po covers the texts of $what"
}

listed="$(tree_files 'tools/odds/*.cpp' 'tools/odds/*.h')"
mapfile -t sources <<<"$listed"
require_files "sources of the odds tool" "${#sources[@]}"
xgettext --from-code=UTF-8 --language=C++ \
    --keyword=tr --keyword=trLater --keyword=trn:1,2 --keyword=counted:1,2 \
    --output="$work/vokarin-odds.pot" "${sources[@]}"
check tools/odds/po/ru.po "$work/vokarin-odds.pot" "its ${#sources[@]} sources"

xgettext --from-code=UTF-8 --language=Shell --keyword=refuse \
    --output="$work/vokarin-menu.pot" packaging/vokarin-menu.in
check packaging/po/ru.po "$work/vokarin-menu.pot" packaging/vokarin-menu.in

exit "$status"
