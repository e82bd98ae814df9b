#!/usr/bin/env bash
# screenshot.sh PROGRAM PNG: on the X server in DISPLAY, starts the program,
# presses "显示批语" once and saves a picture of the window as PNG.
set -euo pipefail
program=$1
png=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

QT_QPA_PLATFORM=xcb "$program" 2>"$log" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)

# The middle of "显示批语" in the 501 x 281 window.
xdotool mousemove --window "$window" 71 102 click 1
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
