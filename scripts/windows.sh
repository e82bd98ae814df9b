#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packages the 32-bit Windows program on Debian 12, from
# a checkout with nothing uncommitted (the source archive among the
# downloads is the commit's):
#  - installs what is missing (MinGW-w64, NSIS, Wine, Xvfb, a Chinese font);
#  - builds a static Qt for Windows from Debian 12's qtbase source and the
#    qtimageformats module of the same release (the archive named in
#    QINGLUO_QTIMAGEFORMATS_SOURCE, else Debian's source package), once, and
#    keeps it in a cache outside the clone (QINGLUO_CACHE, by default
#    ~/.cache/qingluo): scripts/windows-qt/README.md says how;
#  - cross-builds the program and its tests with cmake/mingw-w64-i686.cmake;
#  - runs the tests under Wine on a virtual X server, the installer's among them;
#  - leaves qingluo.exe, the portable zip, the installer, the source archive
#    of the commit, the source of the Qt that qingluo.exe holds and their
#    SHA256SUMS in build/windows/dist, and a screenshot of the window after a
#    reading in build/windows.
# On another Linux, scripts/release.sh builds the same downloads in a
# Debian 12 root.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/windows-packages.sh
source "$ROOT/scripts/lib/windows-packages.sh"
# shellcheck source=windows-qt/qt.sh
source "$ROOT/scripts/windows-qt/qt.sh"
# shellcheck source=lib/wineprefix.sh
source "$ROOT/scripts/lib/wineprefix.sh"
# shellcheck source=lib/downloads.sh
source "$ROOT/scripts/lib/downloads.sh"

BUILD_DIR=${BUILD_DIR:-$ROOT/build/windows}
DIST_DIR=$BUILD_DIR/dist
require_debian_12 "windows.sh"
require_committed_tree
mkdir -p "$QINGLUO_CACHE"

install_windows_build_packages
install_wine
build_windows_qt

export QT_WIN32_PREFIX
configure_and_build "$BUILD_DIR" windows

export WINEPREFIX=$BUILD_DIR/wine
make_wine_prefix "$WINEPREFIX"
trap 'wineserver --kill 2>/dev/null || true' EXIT

echo "== Running the tests under Wine (windows)"
# On a virtual X server, one Wine server for all the tests, with its session
# (services.exe and the rest) started first: the first Wine program of a
# server starts that session in processes that outlive it and hold its
# output open, and ctest would wait for them, endlessly where one hangs. One
# test at a time: the tests of the program read its window back from the
# screen. A test that hangs fails after ten minutes.
QINGLUO_SCREENSHOT=$BUILD_DIR/screenshot-windows.png bash "$ROOT/scripts/xserver.sh" bash -c '
    set -euo pipefail
    wineserver --persistent
    "$0/cmake/wine-run.sh" cmd /c exit >/dev/null 2>&1
    ctest --test-dir "$1" --output-on-failure --no-tests=error --timeout 600' "$ROOT" "$BUILD_DIR"

# The downloads: the program, the zip, the installer, the source of the
# same commit and the source of the Qt linked into the program (which the
# LGPL asks to be offered with it), with their checksums.
publish_downloads "$DIST_DIR" "$BUILD_DIR"
publish_qt_source "$DIST_DIR"
write_checksums "$DIST_DIR"
echo "== The Windows downloads are in $DIST_DIR; a screenshot of the program is" \
    "$BUILD_DIR/screenshot-windows.png"
ls -l "$DIST_DIR"
