#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the project with its tests and runs the
# whole test suite through ctest.
#   --sanitize   build with AddressSanitizer and UndefinedBehaviorSanitizer
#   --qt6        build with Qt 6 instead of Qt 5
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

variant=release
cmake_arguments=(-DQINGLUO_WERROR=ON)
packages=("${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
    "${STYLE_PACKAGES[@]}")
for argument in "$@"; do
    case $argument in
    --sanitize)
        variant=sanitize
        cmake_arguments+=(-DQINGLUO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
        ;;
    --qt6)
        variant=qt6
        cmake_arguments+=(-DQINGLUO_QT_MAJOR=6)
        packages+=("${QT6_PACKAGES[@]}")
        ;;
    *)
        echo "usage: $0 [--sanitize] [--qt6]" >&2
        exit 2
        ;;
    esac
done

install_packages "${packages[@]}"
BUILD_DIR=${BUILD_DIR:-$ROOT/build/$variant}
configure_and_build "$BUILD_DIR" "${cmake_arguments[@]}"
echo "== Running the tests ($variant)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
