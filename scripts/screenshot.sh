#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshot.sh PROGRAM PNG [DPI]: on the X server in DISPLAY, sets the
# desktop's display scale as desktops do, through the X resource Xft.dpi (96
# for 100 %, 144 for 150 %; 96 if not given), starts the program, presses
# "显示批语" once and saves a picture of the window as PNG. The server must
# keep its resources between clients (Xvfb -noreset).
set -euo pipefail
program=$1
png=$2
dpi=${3:-96}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
xrdb -query | grep -q "^Xft.dpi:[[:space:]]*$dpi\$" || {
    echo "error: the X server did not keep Xft.dpi" >&2
    exit 1
}

QT_QPA_PLATFORM=xcb "$program" 2>"$log" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)

# The middle of "显示批语", at (71, 102) in the 501 x 281 window at 100 %.
xdotool mousemove --window "$window" $(((71 * dpi + 48) / 96)) $(((102 * dpi + 48) / 96)) click 1
for _ in $(seq 50); do
    grep -q '^"[@*]\{6\}"$' "$log" && break
    sleep 0.1
done
sleep 0.5 # let the reading paint
grep -q '^"[@*]\{6\}"$' "$log" || echo "warning: the button press did not reach the program" >&2

xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$png"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "Cast: $(grep -m 1 '^"' "$log")"
