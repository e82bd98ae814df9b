# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages of the arm64 cross build: the arm64 architecture in
# dpkg, Debian's cross compilers and Qt 5's arm64 libraries, and qemu's
# aarch64 user emulator for the programs built. Source it after common.sh.

ARM64_PACKAGES=(crossbuild-essential-arm64 qtbase5-dev:arm64 libx11-dev:arm64)

# install_arm64_build_packages: what the cross build needs. dpkg must take
# arm64 packages beside amd64 ones, and a mirror must serve them.
install_arm64_build_packages() {
    [ "$(dpkg --print-architecture)" = amd64 ] \
        || fail "the arm64 build is a cross build on an amd64 machine;" \
            "this one is $(dpkg --print-architecture)"
    add_architecture arm64
    local package updated=no
    for package in "${ARM64_PACKAGES[@]}"; do
        apt-cache show "$package" >/dev/null 2>&1 && continue
        [ $updated = yes ] || apt_get update -q
        updated=yes
        apt-cache show "$package" >/dev/null 2>&1 \
            || fail "apt finds no $package: the arm64 build needs Debian's arm64 packages" \
                "from a mirror that serves arm64 (a source restricted by 'Architectures:'" \
                "to amd64 does not)"
    done
    install_packages "${ARM64_PACKAGES[@]}"
}

# arm64 programs run here through qemu's user emulator, registered with the
# kernel as qemu's package defines it; tests start the program as a child
# process, and the arm64 root runs nothing else.
register_aarch64_emulator() {
    local definition=/usr/lib/binfmt.d/qemu-aarch64.conf
    [ -f "$definition" ] || fail "$definition is missing: qemu-user-static is not installed"
    register_binfmt qemu-aarch64 "$(<"$definition")"
}
