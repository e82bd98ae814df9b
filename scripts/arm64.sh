#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packages the program for 64-bit ARM (Debian's arm64:
# Raspberry Pi 4 and 5, ARM laptops and desktops) on an amd64 Debian 12
# machine, from a checkout with nothing uncommitted (the source archive
# among the downloads is the commit's):
#  - installs what is missing: the arm64 architecture in dpkg (multiarch),
#    Debian's cross compilers, Qt 5's arm64 libraries, qemu's user emulators
#    and debootstrap, and registers qemu-aarch64 for arm64 programs
#    (binfmt_misc, until the machine restarts);
#  - cross-builds the program and its tests with the arm64 preset
#    (cmake/aarch64-linux-gnu.cmake and the options of the release build);
#  - runs the tests under qemu's aarch64 user emulator, the Debian package's
#    (lintian, hardening) among them;
#  - installs the package in a fresh Debian 12 arm64 root (made once with
#    debootstrap from this machine's Debian mirror and kept in the cache,
#    QINGLUO_CACHE, by default ~/.cache/qingluo), starts the program there
#    on a virtual X server, presses 显示批语 and saves a picture of the window;
#  - leaves the package, the source archive and their SHA256SUMS in
#    build/arm64/dist and the picture in build/arm64/screenshot-arm64.png.
# Nothing of it touches the amd64 build in build/release. On another Linux,
# scripts/release.sh builds the same package in a Debian 12 root.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/debianroot.sh
source "$ROOT/scripts/lib/debianroot.sh"
# shellcheck source=lib/arm64-packages.sh
source "$ROOT/scripts/lib/arm64-packages.sh"

BUILD_DIR=${BUILD_DIR:-$ROOT/build/arm64}
DIST_DIR=$BUILD_DIR/dist
require_debian_12 "arm64.sh"
require_committed_tree
mkdir -p "$QINGLUO_CACHE"

# screenshot_in_root FOLDER DEB: installs the package in the root with what
# the picture needs, starts the program, presses 显示批语 and saves the window.
screenshot_in_root() {
    local folder=$1 deb=$2
    cp "$deb" "$ROOT/scripts/screenshot.sh" "$ROOT/scripts/xserver.sh" "$folder/tmp/"
    echo "== Installing $(basename "$deb") in a Debian 12 arm64 root (under emulation)"
    in_root "$folder" bash -c "flock $APT_LOCK apt-get update -q >/dev/null \
        && DEBIAN_FRONTEND=noninteractive flock $APT_LOCK apt-get install -y -q \
            --no-install-recommends /tmp/$(basename "$deb") xvfb xauth xdotool x11-apps \
            x11-xserver-utils netpbm >/tmp/apt.log || { tail -n 30 /tmp/apt.log; exit 1; }"
    echo "== Starting /usr/bin/qingluo in the arm64 root"
    in_root "$folder" bash -c "echo \"architecture: \$(dpkg --print-architecture)\"; \
        bash /tmp/xserver.sh --noreset bash /tmp/screenshot.sh /usr/bin/qingluo \
            /tmp/screenshot-arm64.png 96"
    cp "$folder/tmp/screenshot-arm64.png" "$BUILD_DIR/screenshot-arm64.png"
}

install_arm64_build_packages
install_packages qemu-user-static debootstrap debian-archive-keyring \
    "${DISPLAY_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${STYLE_PACKAGES[@]}"
register_aarch64_emulator

configure_and_build "$BUILD_DIR" arm64
echo "== Running the tests under qemu-aarch64 (arm64)"
ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error --parallel "$(nproc)" \
    --timeout 600

make_packages "$BUILD_DIR"
publish_downloads "$DIST_DIR" "$BUILD_DIR"
write_checksums "$DIST_DIR"

make_root bookworm arm64
folder=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-arm64.XXXXXX")
trap 'leave_root "$folder"' EXIT
enter_root "$ROOT_TAR" "$folder"
deb=$(grep '\.deb$' "$BUILD_DIR/downloads.txt")
screenshot_in_root "$folder" "$DIST_DIR/$(basename "$deb")"

echo "== The arm64 package is in $DIST_DIR; a screenshot of the program on arm64 is" \
    "$BUILD_DIR/screenshot-arm64.png"
ls -l "$DIST_DIR"
