#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the project with its tests and runs the
# test suite through ctest. The groups whose tools are missing are left out,
# and the configuration's summary names them.
#   --all        also install the tools of the checks of the checkout (code
#                style, shell scripts, licence information, the release
#                scripts), and fail where a group would be left out (CI)
#   --sanitize   build with AddressSanitizer and UndefinedBehaviorSanitizer
#   --qt6        build with Qt 6 instead of Qt 5
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

sanitize=OFF
qt_major=5
all=OFF
for argument in "$@"; do
    case $argument in
    --all) all=ON ;;
    --sanitize) sanitize=ON ;;
    --qt6) qt_major=6 ;;
    *)
        echo "usage: $0 [--all] [--sanitize] [--qt6]" >&2
        exit 2
        ;;
    esac
done

packages=("${BUILD_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}"
    "${TEXTS_PACKAGES[@]}")
[ $all = OFF ] || packages+=("${CHECKOUT_PACKAGES[@]}")
# build/release, build/sanitize, build/qt6 or build/sanitize-qt6.
variants=()
if [ $sanitize = ON ]; then
    variants+=(sanitize)
fi
if [ $qt_major = 6 ]; then
    variants+=(qt6)
    packages+=("${QT6_PACKAGES[@]}")
fi
variant=$(IFS=-; echo "${variants[*]:-release}")

install_packages "${packages[@]}"
BUILD_DIR=${BUILD_DIR:-$ROOT/build/$variant}
# The preset of the same name as the variant.
configure_and_build "$BUILD_DIR" "$variant" -DQINGLUO_REQUIRE_ALL_TESTS=$all
echo "== Running the tests ($variant)"
# A build that holds no test fails here instead of passing, and a test that
# hangs fails after ten minutes.
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error --parallel "$(nproc)" \
    --timeout 600
