# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The checks of the shell tests, reported as Qt Test reports its own:
#   check DESCRIPTION COMMAND...   runs COMMAND, PASS or FAIL! by its status
#   check_totals                   prints the totals; fails if a check failed
# Source it.

passes=0
failures=0

check() {
    local description=$1
    shift
    if "$@"; then
        echo "PASS   : $description"
        passes=$((passes + 1))
    else
        echo "FAIL!  : $description"
        failures=$((failures + 1))
    fi
}

check_totals() {
    echo "Totals: $passes passed, $failures failed"
    [ "$failures" -eq 0 ]
}
