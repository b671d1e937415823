# shellcheck shell=bash
# Sourced by the scripts a person or CI runs: the same run from any caller's
# environment, an empty one (env -i) included. A standard PATH and HOME
# where the caller gives none, and one locale for every tool and test:
# C.UTF-8, which every Debian and Ubuntu has, so that window names, the
# game's texts and the compilers' messages read alike whatever the caller's
# language.
export PATH="${PATH:-/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin}"
if [ -z "${HOME:-}" ]; then
    HOME="$(getent passwd "$(id -u)" | cut -d: -f6)"
    export HOME
fi
export LC_ALL=C.UTF-8
unset LANGUAGE
