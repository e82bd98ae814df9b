#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packages the 32-bit Windows program on Debian:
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
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
source "$ROOT/scripts/lib/windows-packages.sh"
source "$ROOT/scripts/windows-qt/qt.sh"
source "$ROOT/scripts/lib/wineprefix.sh"

BUILD_DIR=${BUILD_DIR:-$ROOT/build/windows}
DIST_DIR=$BUILD_DIR/dist
require_debian_12
mkdir -p "$QINGLUO_CACHE"

# What the machine lacks, installed by one run at a time (a second waits):
# apt takes no two at once.
exec {setup_lock}>"$QINGLUO_CACHE/setup.lock"
flock "$setup_lock"
install_windows_build_packages
install_wine
exec {setup_lock}>&-
build_windows_qt

export QT_WIN32_PREFIX
configure_and_build "$BUILD_DIR" windows

export WINEPREFIX=$BUILD_DIR/wine
make_wine_prefix "$WINEPREFIX"
trap 'wineserver --kill 2>/dev/null || true' EXIT

echo "== Running the tests under Wine (windows)"
# One test at a time: the tests of the program read its window back from
# the screen.
QINGLUO_SCREENSHOT=$BUILD_DIR/screenshot-windows.png \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
    ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error

# The downloads: the program, the zip, the installer, the source of the
# same commit and the source of the Qt linked into the program (which the
# LGPL asks to be offered with it), with their checksums.
rm -rf "$DIST_DIR"
mkdir -p "$DIST_DIR"
cp "$BUILD_DIR/app/qingluo.exe" "$BUILD_DIR"/qingluo-*-win32.zip \
    "$BUILD_DIR"/qingluo-*-win32-setup.exe "$QT_WIN32_PREFIX"/qt-source/* "$DIST_DIR/"
make_source_archive "$DIST_DIR"
# The Qt source in the downloads is whole: the .dsc that qt.sh names, and
# every archive that it names, with the digest it gives.
rm -rf "$BUILD_DIR/qt-source-check"
QINGLUO_QTBASE_SOURCE=$DIST_DIR/${QT_SOURCE_PACKAGE}_$QT_SOURCE_VERSION.dsc \
    fetch_qtbase_source "$BUILD_DIR/qt-source-check" >/dev/null
rm -rf "$BUILD_DIR/qt-source-check"
(cd "$DIST_DIR" && sha256sum -- * >SHA256SUMS)
echo "== The Windows downloads are in $DIST_DIR; a screenshot of the program is" \
    "$BUILD_DIR/screenshot-windows.png"
ls -l "$DIST_DIR"
