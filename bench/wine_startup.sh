#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
#
# wine_startup.sh BEFORE.exe AFTER.exe [RUNS]
#
# Start-up of two Windows builds of the program under Wine, measured the
# same way in one run: each is bench_startup_program.exe (the program's own
# main, quitting as soon as its window is shown), built against a different
# Qt. They are started in alternation, RUNS times each (default 20) after
# two warm-up runs, in the Wine prefix WINEPREFIX with a running wineserver,
# on the X server in DISPLAY. Prints the median wall time from start to exit
# of both, and their ratio.
set -euo pipefail
before=$1
after=$2
runs=${3:-20}
wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")/../cmake" && pwd)/wine-run.sh

run_once() { # prints the milliseconds from start to exit
    local start end
    start=$(date +%s%N)
    "$wine_run" "$1" >/dev/null 2>&1 || { echo "wine_startup.sh: $1 failed" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

wineserver --persistent=60 2>/dev/null || true
for _ in 1 2; do
    run_once "$before" >/dev/null
    run_once "$after" >/dev/null
done
times_before=()
times_after=()
for _ in $(seq "$runs"); do
    times_before+=("$(run_once "$before")")
    times_after+=("$(run_once "$after")")
done
median_before=$(printf '%s\n' "${times_before[@]}" | median)
median_after=$(printf '%s\n' "${times_after[@]}" | median)
printf 'start to window shown and event loop quit under Wine, %d runs each:\n' "$runs"
printf '  before  median %6s ms  (%s)\n' "$median_before" "$before"
printf '  after   median %6s ms  (%s)\n' "$median_after" "$after"
awk -v a="$median_after" -v b="$median_before" 'BEGIN { printf "  ratio after/before %.3f\n", a / b }'
