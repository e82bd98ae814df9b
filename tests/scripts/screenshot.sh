#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Run as: bash screenshot.sh PROGRAM, on an X server that keeps its
# resources (Xvfb -noreset). scripts/screenshot.sh with the program and with
# stand-ins for it that go wrong: the program at twice the size (pressed
# where its button is), a program whose press casts no reading that it
# reports, one that never shows a window and one that ends at once. Each
# that goes wrong fails the script, leaves no picture and no program
# running.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"

# stand_in NAME COMMAND...: a program that records its process ID and then
# runs COMMAND (in which PROGRAM is the program).
stand_in() {
    local name=$1
    shift
    printf '#!/usr/bin/env bash\necho $$ >%q\nexec %s\n' "$work/$name.pid" "$*" \
        | sed "s|PROGRAM|$(printf '%q' "$program")|" >"$work/$name"
    chmod +x "$work/$name"
}
stand_in twice env QT_SCALE_FACTOR=2 PROGRAM
stand_in silent env QT_LOGGING_RULES=default.debug=false PROGRAM
stand_in windowless sleep 600
stand_in quitter false

shoot() { # shoot PROGRAM NAME: a screenshot into $work/NAME.png, the output in $work/NAME.log
    QINGLUO_WINDOW_SECONDS=${WINDOW_SECONDS:-20} \
        bash "$ROOT/scripts/screenshot.sh" "$1" "$work/$2.png" 96 >"$work/$2.log" 2>&1
}
size() { # size NAME WxH: the PNG is that large
    [ "$(od -A n -t u1 -j 16 -N 8 "$work/$1.png" \
        | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')" = "$2" ]
}
ended() { ! kill -0 "$(cat "$work/$1.pid")" 2>/dev/null; } # ended NAME: its process is gone
said() { grep -q -- "$2" "$work/$1.log"; }
fails() { ! "$@"; }

check "the window after a press is saved" shoot "$program" window
check "as a picture of the whole window" size window 501x281
check "the cast is reported" said window '^Cast: "[@*]\{6\}"$'
check "a window at twice the size is pressed where its button is" shoot "$work/twice" twice
check "and casts a reading" said twice '^Cast: "[@*]\{6\}"$'
check "and saved whole" size twice 1002x562
check "and the program stopped" ended twice

check "a press that casts no reading fails" fails shoot "$work/silent" silent
check "and says so" said silent "cast no reading"
check "and saves no picture" test ! -e "$work/silent.png"
check "and stops the program" ended silent

check "a program that shows no window fails" \
    fails env WINDOW_SECONDS=2 bash -c "$(declare -f shoot); work=$work ROOT=$ROOT shoot $work/windowless windowless"
check "and says so" said windowless "no window of .* appeared"
check "and stops the program" ended windowless
check "a program that ends before its window fails" fails shoot "$work/quitter" quitter
check "and says so" said quitter "ended before it showed a window"

check_totals
