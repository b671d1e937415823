# Sourced by the test scripts: the locale they read and compare texts in,
# the tools they need, and waits bounded for a loaded machine.
# shellcheck shell=bash

# Window names, the game's texts and the tools' output are compared as
# UTF-8 whatever the caller's locale: C.UTF-8 is on every Debian and Ubuntu.
export LC_ALL=C.UTF-8
unset LANGUAGE

# The status a test exits with when it cannot run here; the tests' CMake
# files give it as SKIP_RETURN_CODE.
readonly test_skipped=77

# require WHAT PACKAGE COMMAND [ARGUMENT...]: go on when COMMAND succeeds
# (it checks that WHAT is here); otherwise skip the test, naming the Debian
# package that brings WHAT. Under the test command (VOKARIN_NO_SKIP=1),
# which installs every such package first, a missing tool fails instead, so
# that nothing is passed over unseen.
require() {
    local what=$1 package=$2
    shift 2
    "$@" >/dev/null 2>&1 && return 0
    if [ -n "${VOKARIN_NO_SKIP:-}" ]; then
        echo "FAILED: $what is missing (apt-get install $package)" >&2
        exit 1
    fi
    echo "SKIPPED: needs $what (apt-get install $package)"
    exit "$test_skipped"
}

# require_tool COMMAND PACKAGE: require, for a command on the PATH.
require_tool() {
    require "$1" "$2" command -v "$1"
}

# The longest a test waits for a window, a server or a program's output.
# An idle machine answers in well under a second; the limit is for one
# loaded many times over (VOKARIN_TEST_WAIT_SECONDS to change it). Exported
# for the programs the scripts start to wait by.
export VOKARIN_TEST_WAIT_SECONDS="${VOKARIN_TEST_WAIT_SECONDS:-60}"
wait_seconds=$VOKARIN_TEST_WAIT_SECONDS

# wait_until COMMAND [ARGUMENT...]: runs COMMAND every tenth of a second
# until it succeeds (status 0) or wait_seconds have passed (status 1).
wait_until() {
    local deadline=$((SECONDS + wait_seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
