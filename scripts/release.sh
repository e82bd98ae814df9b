#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# release.sh [--here] [DIST_DIR]: builds every download of the checked-out
# commit, from a clean clone of it: the Debian packages for amd64 and arm64,
# qingluo.exe, its zip and its installer, the source archive, the source of
# the Qt that qingluo.exe links, and their SHA256SUMS, into DIST_DIR
# (build/downloads by default). Changes in the checkout that are not
# committed are not in them.
#
# The downloads are built on Debian 12, with its compilers and libraries.
# By default release.sh builds them in a fresh Debian 12 root made with
# debootstrap from this machine's Debian mirror (once, kept in the cache,
# QINGLUO_CACHE, by default ~/.cache/qingluo), so that any amd64 Linux with
# apt's sources of Debian (Debian 12 or 13, say) gives the same bytes. It
# needs root rights (debootstrap, chroot and mounts), with sudo when you are
# not root. The Windows Qt is taken from the same cache, or built into it
# once, as scripts/windows.sh does (scripts/windows-qt/README.md);
# QINGLUO_QTIMAGEFORMATS_SOURCE and QINGLUO_QTBASE_SOURCE name its sources
# as they do there.
#
# --here builds them on this machine instead, which must be Debian 12; it
# installs what the builds need, as scripts/windows.sh and scripts/arm64.sh
# do. The root runs release.sh --here.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
# shellcheck source=lib/debianroot.sh
source "$ROOT/scripts/lib/debianroot.sh"

here=no
if [ "${1:-}" = --here ]; then
    here=yes
    shift
fi
[ $# -le 1 ] || { echo "usage: $0 [--here] [DIST_DIR]" >&2; exit 2; }
DIST_DIR=$(realpath -m "${1:-$ROOT/build/downloads}")
[ -e "$ROOT/.git" ] || fail "$ROOT is no git checkout: the downloads are built from a commit"
if [ -n "$(git -C "$ROOT" status --porcelain)" ]; then
    echo "== The checkout has uncommitted changes; the downloads are of the commit" \
        "$(git -C "$ROOT" rev-parse --short HEAD), without them"
fi

# build_here: the downloads built on this machine, Debian 12.
build_here() {
    # shellcheck source=lib/windows-packages.sh
    source "$ROOT/scripts/lib/windows-packages.sh"
    # shellcheck source=lib/arm64-packages.sh
    source "$ROOT/scripts/lib/arm64-packages.sh"
    # shellcheck source=windows-qt/qt.sh
    source "$ROOT/scripts/windows-qt/qt.sh"
    # shellcheck source=lib/downloads.sh
    source "$ROOT/scripts/lib/downloads.sh"

    require_debian_12 "release.sh --here"
    mkdir -p "$QINGLUO_CACHE"
    install_release_packages
    build_windows_qt
    work=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-release.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    git clone -q --no-local "$ROOT" "$work/source"
    git -C "$work/source" checkout -q --detach "$(git -C "$ROOT" rev-parse HEAD)"
    build_downloads "$work/source" "$work"
    rm -rf "$DIST_DIR"
    mkdir -p "$(dirname "$DIST_DIR")"
    cp -r "$work/downloads" "$DIST_DIR"
}

# can_be_root: whether this user can run commands as root (chroot, mount).
can_be_root() {
    [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null || sudo -v
}

# build_in_root: the downloads built by release.sh --here in a fresh Debian
# 12 root, from a clone of the commit, with the cache mounted where it is
# here (the Windows Qt's entry holds its own path).
build_in_root() {
    can_be_root || fail "release.sh needs root rights (debootstrap, chroot, mounts):" \
        "run it as root or with sudo. Nothing was changed."
    [ "$(dpkg --print-architecture 2>/dev/null || uname -m)" = amd64 ] \
        || fail "release.sh builds in an amd64 Debian root, and this machine is" \
            "$(uname -m). Nothing was changed."
    command -v apt-get >/dev/null || fail "release.sh makes its Debian root from the Debian" \
        "mirror of this machine's apt, and this machine has no apt. Nothing was changed."
    install_packages debootstrap debian-archive-keyring git
    mkdir -p "$QINGLUO_CACHE"
    make_root bookworm amd64

    work=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-release.XXXXXX")
    folder=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-bookworm.XXXXXX")
    trap 'leave_root "$folder"; remove_unmounted "$work"' EXIT
    git clone -q --no-local "$ROOT" "$work/source"
    git -C "$work/source" checkout -q --detach "$(git -C "$ROOT" rev-parse HEAD)"
    # The sources of the Windows Qt named here, for a build of it in the
    # root: each file's folder, mounted (beside a .dsc lie the archives it
    # names).
    local variable file sources=()
    # The clone belongs to this machine's user, and git in the root, as root,
    # works in it only when told that it is safe.
    ROOT_ENVIRONMENT=("QINGLUO_CACHE=$QINGLUO_CACHE" "TZ=${TZ:-UTC}" GIT_CONFIG_COUNT=1
        GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0=/build/source)
    for variable in QINGLUO_QTIMAGEFORMATS_SOURCE QINGLUO_QTBASE_SOURCE; do
        file=${!variable:-}
        [ -n "$file" ] || continue
        [ -f "$file" ] || fail "$variable names $file, which is no file"
        file=$(realpath "$file")
        sources+=("$(dirname "$file")" "/sources/$variable")
        ROOT_ENVIRONMENT+=("$variable=/sources/$variable/$(basename "$file")")
    done

    enter_root "$ROOT_TAR" "$folder"
    # The builds need no recommended package: the root takes only what they
    # depend on, which is quicker to install.
    echo 'APT::Install-Recommends "false";' >"$work/norecommends"
    as_root cp "$work/norecommends" "$folder/etc/apt/apt.conf.d/10no-recommends"
    mount_in_root "$folder" "$work" /build
    mount_in_root "$folder" "$QINGLUO_CACHE" "$QINGLUO_CACHE"
    set -- "${sources[@]}"
    while [ $# -gt 0 ]; do
        mount_in_root "$folder" "$1" "$2"
        shift 2
    done
    echo "== Building the downloads in a Debian 12 root: $(in_root "$folder" cat /etc/debian_version)"
    in_root "$folder" bash -c "umask $(umask) && cd /build/source \
        && ./scripts/release.sh --here /build/downloads"
    rm -rf "$DIST_DIR"
    mkdir -p "$(dirname "$DIST_DIR")"
    cp -r "$work/downloads" "$DIST_DIR"
}

if [ $here = yes ]; then
    build_here
else
    build_in_root
fi
echo "== The downloads of $(git -C "$ROOT" rev-parse --short HEAD) are in $DIST_DIR:"
cat "$DIST_DIR/SHA256SUMS"
