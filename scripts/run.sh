#!/usr/bin/env bash
# Installs what is missing, builds the program in Release and starts it.
# Without a display it starts the program on a virtual X server instead,
# casts one reading and saves a screenshot of the window.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_packages "${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}"
BUILD_DIR=${BUILD_DIR:-$ROOT/build/release}
configure_and_build "$BUILD_DIR" -DQINGLUO_BUILD_TESTS=OFF -DQINGLUO_BUILD_BENCH=OFF
PROGRAM=$BUILD_DIR/app/qingluo

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "== Starting $PROGRAM"
    exec "$PROGRAM"
fi

SCREENSHOT=$BUILD_DIR/screenshot.png
echo "== No display: starting the program on a virtual X server"
xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    bash "$ROOT/scripts/screenshot.sh" "$PROGRAM" "$SCREENSHOT"
echo "== Screenshot of the window after one reading: $SCREENSHOT"
