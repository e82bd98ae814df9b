#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# xserver.sh [--screen WxHxDEPTH] [--dpi DPI] [--noreset] [--] COMMAND [ARGUMENT...]
# Runs COMMAND on a virtual X server of its own and exits with COMMAND's
# status: the tests that need a display, and the scripts on a machine that
# has none, run their programs there.
#
# The server is Xvfb, with -displayfd: it takes a display that is free when
# it starts listening and reports it, so tests that ctest runs side by side
# never share one (xvfb-run --auto-servernum chooses the number before its
# server starts, and two runs can choose the same). The server is one of
# 96 DPI unless --dpi says otherwise, as desktops have at 100 % (Xvfb's own
# default is 100 DPI, which Qt 5 takes for the display's when no Xft.dpi is
# set, and scales the window by), listening on its local socket only;
# clients need the cookie in XAUTHORITY. Its screen is 1024x768x24 unless
# --screen says otherwise. --noreset keeps the server, and the resources
# xrdb has set, from one client to the next (without it the server resets
# when its last client leaves).
set -euo pipefail
shopt -s inherit_errexit

usage() {
    echo "usage: xserver.sh [--screen WxHxDEPTH] [--dpi DPI] [--noreset] [--] COMMAND [ARGUMENT...]" >&2
    exit 2
}

screen=1024x768x24
dpi=96
options=()
while [ $# -gt 0 ]; do
    case $1 in
    --screen)
        [ $# -ge 2 ] || usage
        screen=$2
        shift 2
        ;;
    --dpi)
        [ $# -ge 2 ] || usage
        dpi=$2
        shift 2
        ;;
    --noreset)
        options+=(-noreset)
        shift
        ;;
    --)
        shift
        break
        ;;
    -*) usage ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || usage

work=$(mktemp -d)
server=
stop_server() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# One cookie, in an entry that names no host and no display (family 0xffff,
# FamilyWild): the server loads every cookie of its file, whatever display
# an entry names, and Xlib takes this one for any display, so the file is
# written before the server has chosen its display. 0012 and 0010 are the
# lengths of the name MIT-MAGIC-COOKIE-1, in hexadecimal, and of the cookie.
export XAUTHORITY=$work/Xauthority
: >"$XAUTHORITY"
cookie=$(mcookie)
printf 'ffff 0000 0000 0012 4d49542d4d414749432d434f4f4b49452d31 0010 %s\n' "$cookie" \
    | xauth -q -f "$XAUTHORITY" nmerge -

# Xvfb writes its display number to the pipe once it accepts clients; if it
# fails before that, it closes the pipe and read sees its end.
mkfifo "$work/display"
Xvfb -displayfd 3 -auth "$XAUTHORITY" -screen 0 "$screen" -dpi "$dpi" -nolisten tcp \
    "${options[@]}" 3>"$work/display" >"$work/server.log" 2>&1 &
server=$!
display=
read -r -t 60 display <"$work/display" || true
if ! [[ $display =~ ^[0-9]+$ ]]; then
    echo "xserver.sh: Xvfb reported no display; its output:" >&2
    cat "$work/server.log" >&2
    exit 1
fi
export DISPLAY=:$display

status=0
"$@" || status=$?
exit "$status"
