#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# screenshot.sh PROGRAM PNG [DPI]: on the X server in DISPLAY, sets the
# desktop's display scale as desktops do, through the X resource Xft.dpi (96
# for 100 %, 144 for 150 %; 96 if not given), starts the program, presses
# "显示批语" once and saves a picture of the window as PNG. Fails, and saves
# nothing, if no window appears (within QINGLUO_WINDOW_SECONDS, 20 by
# default) or the press casts no reading. The server must keep its resources
# between clients (Xvfb -noreset). The program runs with none of Qt's own
# scaling variables, whatever the caller has set: the scale is the DPI's.
set -euo pipefail
shopt -s inherit_errexit
program=$1
png=$2
dpi=${3:-96}
log=$(mktemp)
pid=
cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -f "$log"
}
trap cleanup EXIT
fail() {
    echo "error: $*" >&2
    exit 1
}

echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
xrdb -query | grep -q "^Xft.dpi:[[:space:]]*$dpi\$" || fail "the X server did not keep Xft.dpi"

# The key of a reading comes as a debug message, which a user's qtlogging.ini
# may have turned off.
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_ENABLE_HIGHDPI_SCALING \
    -u QT_AUTO_SCREEN_SCALE_FACTOR -u QT_FONT_DPI -u QT_STYLE_OVERRIDE \
    -u QT_QPA_PLATFORMTHEME QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="${QT_LOGGING_RULES:-default.debug=true}" \
    "$program" 2>"$log" &
pid=$!

# The program's window, once it is shown; the program's end or the time
# limit ends the wait.
window=
for _ in $(seq $((${QINGLUO_WINDOW_SECONDS:-20} * 10))); do
    kill -0 "$pid" 2>/dev/null || { cat "$log" >&2; fail "$program ended before it showed a window"; }
    window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -z "$window" ] || break
    sleep 0.1
done
[ -n "$window" ] || fail "no window of $program appeared"

# The middle of "显示批语", at (71, 102) of the 501 x 281 window at 100 %,
# scaled as the window is.
read -r width height < <(xdotool getwindowgeometry --shell "$window" \
    | awk -F= '$1 == "WIDTH" { w = $2 } $1 == "HEIGHT" { h = $2 } END { print w, h }')
[ "${width:-0}" -gt 0 ] || fail "the window's size could not be read"
xdotool mousemove --window "$window" $(((71 * width + 250) / 501)) \
    $(((102 * height + 140) / 281)) click 1
for _ in $(seq 50); do
    grep -q '^"[@*]\{6\}"$' "$log" && break
    sleep 0.1
done
grep -q '^"[@*]\{6\}"$' "$log" || fail "the press of 显示批语 cast no reading (no key in the program's output)"
sleep 0.5 # let the reading paint

xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$png.part"
mv "$png.part" "$png"
echo "Cast: $(grep -m 1 '^"' "$log")"
