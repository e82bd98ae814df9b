#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# debian-checks.sh [DIST_DIR]: Debian's own tests of the packages that
# release.sh left in DIST_DIR (build/downloads by default), each in a fresh
# root (scripts/lib/root.sh; root rights needed):
#  - autopkgtest (debian/tests) of the amd64 package in Debian 12 and in
#    Debian 13, and of the arm64 package in Debian 12 for arm64, under qemu's
#    user emulator, which a Debian 12 root registers with the kernel;
#  - piuparts in Debian 12: the package installed and purged with nothing
#    left behind, and installed over the previous release's package (made
#    from its commit, PREVIOUS_RELEASE, once, and kept in the cache).
# Their logs are left in build/debian-checks.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/root.sh
source "$ROOT/scripts/lib/root.sh"

# The release before the first one built as a source package: 3.0.0.0.
PREVIOUS_RELEASE=6b7adf7517a993688128392182373ebf5b469bf9
dist=$(realpath "${1:-$ROOT/build/downloads}")
out=$ROOT/build/debian-checks
dsc=$(find "$dist" -maxdepth 1 -name 'qingluo_*.dsc' -print -quit)
[ -n "$dsc" ] || fail "$dist holds no source package: is it a folder of release.sh?"
install_packages arch-test git mmdebstrap
rm -rf "$out"
mkdir -p "$out"
ROOT_ENVIRONMENT=(GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=*)
in_apt() { # in_apt PACKAGE...: the root's apt command that installs them
    echo "$ROOT_APT_GET -q update >/dev/null && $ROOT_APT_GET -q -y \
        --no-install-recommends install $* >/dev/null"
}

# run_autopkgtest SUITE ARCH: the package's tests, installed in that root.
run_autopkgtest() {
    echo "== autopkgtest of the $2 package in Debian $1"
    make_root "$1" "$2"
    ROOT_BINDS=("$dist:/build/dist" "$out:/build/out")
    in_root bash -c "$(in_apt autopkgtest dpkg-dev) && out=/build/out/autopkgtest-$1-$2 \
        && { autopkgtest --output-dir \$out --summary-file \$out.summary \
            /build/dist/qingluo_*_$2.deb /build/dist/${dsc##*/} -- null >\$out.log 2>&1 \
            || { tail -n 40 \$out.log; false; }; } && cat \$out.summary"
}

# qemu's arm64 emulator, registered with the kernel (until it restarts) from
# a root: the kernel keeps the emulator's file open (flag F), for every root.
make_root bookworm amd64
ROOT_BINDS=()
in_root bash -c "$(in_apt qemu-user-static) && binfmt=/proc/sys/fs/binfmt_misc \
    && { [ -e \$binfmt/register ] || mount -t binfmt_misc binfmt_misc \$binfmt; } \
    && { [ -e \$binfmt/qemu-aarch64 ] || cat /usr/lib/binfmt.d/qemu-aarch64.conf >\$binfmt/register; }"
run_autopkgtest bookworm amd64
run_autopkgtest trixie amd64
run_autopkgtest bookworm arm64

echo "== piuparts in Debian 12, with the upgrade from $PREVIOUS_RELEASE's package"
machine_mirror
make_root bookworm amd64
previous=$QINGLUO_CACHE/previous-$PREVIOUS_RELEASE
mkdir -p "$previous"
ROOT_BINDS=("$dist:/build/dist" "$out:/build/out" "$previous:/build/previous"
    "$ROOT:/build/checkout" "$ROOTS:/build/roots")
# shellcheck disable=SC2016 # expanded in the root
in_root bash -c "set -e; $(in_apt piuparts apt-utils git cmake make g++ qtbase5-dev \
    qtbase5-dev-tools dpkg-dev file)
    cd / # piuparts runs no process in its root, nor with its folder there
    if [ ! -f /build/previous/Release ]; then
        git clone -q /build/checkout /tmp/previous && git -C /tmp/previous checkout -q $PREVIOUS_RELEASE
        cmake -S /tmp/previous -B /tmp/build -DBUILD_TESTING=OFF -DQINGLUO_BUILD_BENCH=OFF >/dev/null
        cmake --build /tmp/build -j\$(nproc) >/dev/null && cpack --config /tmp/build/CPackConfig.cmake >/dev/null
        cp /tmp/build/package/*.deb /build/previous/
        (cd /build/previous && apt-ftparchive packages . >Packages \
            && apt-ftparchive release . >../Release && mv ../Release Release)
    fi
    mkdir /srv/base && tar -C /srv/base -xf /build/roots/bookworm-amd64.tar
    piuparts --existing-chroot /srv/base --hard-link -d bookworm -m '$MIRROR' \
        --bindmount /build/previous --extra-repo 'deb [trusted=yes] file:///build/previous ./' \
        -l /build/out/piuparts.log /build/dist/qingluo_*_amd64.deb >/dev/null"
tail -n 3 "$out/piuparts.log"
echo "== Debian's checks of the packages passed; their logs are in $out"
