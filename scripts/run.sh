#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the program in Release and starts it.
# Without a display it starts the program on a virtual X server instead,
# casts one reading and saves screenshots of the window at 100 % and 150 %
# of the usual display scale.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

display=${DISPLAY:-}${WAYLAND_DISPLAY:-}
if [ -n "$display" ]; then
    install_packages "${BUILD_PACKAGES[@]}" fonts-wqy-microhei
else
    install_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}"
fi
BUILD_DIR=${BUILD_DIR:-$ROOT/build/release}
# The folder that test.sh tests, with the same options: only the program is
# built here, and test.sh builds the rest without building it again.
configure_and_build "$BUILD_DIR" release -- qingluo
PROGRAM=$BUILD_DIR/app/qingluo

if [ -n "$display" ]; then
    echo "== Starting $PROGRAM"
    exec "$PROGRAM"
fi

# One virtual X server per display scale, set up as a desktop at that scale:
# the server's DPI and Xft.dpi. --noreset keeps Xft.dpi once xrdb has left.
screenshots=()
for scale in 100:96 150:144; do
    percent=${scale%:*}
    dpi=${scale#*:}
    screenshot=$BUILD_DIR/screenshot.png
    [ "$percent" = 100 ] || screenshot=$BUILD_DIR/screenshot-$percent.png
    echo "== No display: starting the program on a virtual X server at $percent % ($dpi DPI)"
    bash "$ROOT/scripts/xserver.sh" --dpi "$dpi" --noreset \
        bash "$ROOT/scripts/screenshot.sh" "$PROGRAM" "$screenshot" "$dpi"
    screenshots+=("$screenshot")
done
echo "== Screenshots of the window after one reading, at 100 % and 150 %: ${screenshots[*]}"
