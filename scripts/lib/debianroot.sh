# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Fresh Debian roots made with debootstrap, from the Debian mirror that this
# machine's apt already uses, and commands run in them. Source it after
# common.sh, which sets QINGLUO_CACHE.
#
# Each root is made once and kept, packed, in the cache
# ($QINGLUO_CACHE/roots/SUITE-ARCH.tar, beside it a .done mark written last,
# so that a root whose making was cut short is made again); every use
# unpacks a fresh copy, so that nothing one run installs in it is there for
# the next. One run at a time makes a root (SUITE-ARCH.lock); another that
# needs it waits, then uses it. The packages a run downloads are kept in
# $QINGLUO_CACHE/roots/SUITE-ARCH.apt, which is mounted as the root's apt
# archive folder, so that a later run need not download them again; apt in
# the copies takes turns through common.sh's APT_LOCK, which lies there.

# make_root SUITE ARCH [deb-src]: ROOT_TAR, the packed root of that Debian
# release and architecture in the cache, made if it is not there (or not
# complete); with deb-src, its apt also reads the release's source packages.
# A foreign architecture needs its qemu user emulator registered.
make_root() {
    local suite=$1 arch=$2 roots=$QINGLUO_CACHE/roots name=$1-$2${3:+-$3}
    ROOT_TAR=$roots/$name.tar
    mkdir -p "$roots"
    exec {ROOT_LOCK}>"$roots/$name.lock"
    if ! flock -n "$ROOT_LOCK"; then
        echo "== Another run is making the Debian $suite root for $arch; waiting for it"
        flock "$ROOT_LOCK"
    fi
    if [ -f "$ROOT_TAR.done" ] && [ -f "$ROOT_TAR" ]; then
        exec {ROOT_LOCK}>&-
        return 0
    fi
    [ ! -e "$ROOT_TAR" ] || echo "== $ROOT_TAR has no completion mark: making it again"
    rm -f "$ROOT_TAR" "$ROOT_TAR.done" "$ROOT_TAR.part"
    as_root rm -rf "$roots/.making-$name"
    machine_mirror
    machine_security_mirror
    local build=$roots/.making-$name
    mkdir "$build"
    echo "== Making a Debian $suite root for $arch from $MIRROR (once; kept in $ROOT_TAR)"
    local options=(--variant=minbase "--arch=$arch" "--include=ca-certificates,git")
    [ "$arch" = "$(dpkg --print-architecture)" ] || options+=(--foreign)
    as_root debootstrap "${options[@]}" "$suite" "$build/root" "$MIRROR" >"$build/log" 2>&1 \
        || { tail -n 20 "$build/log" >&2; fail "debootstrap of $suite for $arch failed"; }
    if [ -e "$build/root/debootstrap/debootstrap" ]; then
        as_root chroot "$build/root" /debootstrap/debootstrap --second-stage \
            >>"$build/log" 2>&1 \
            || { tail -n 20 "$build/log" >&2; fail "debootstrap's second stage failed"; }
    fi
    # The root's apt reads the same mirrors, for its own release.
    local types=deb
    [ "${3:-}" != deb-src ] || types="deb deb-src"
    {
        printf 'Types: %s\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' \
            "$types" "$MIRROR" "$suite" "$suite"
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        if [ -n "$SECURITY_MIRROR" ]; then
            printf '\nTypes: %s\nURIs: %s\nSuites: %s-security\nComponents: main\n' \
                "$types" "$SECURITY_MIRROR" "$suite"
            printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        fi
    } >"$build/sources"
    as_root cp "$build/sources" "$build/root/etc/apt/sources.list.d/debian.sources"
    as_root rm -f "$build/root/etc/apt/sources.list"
    as_root tar -C "$build/root" -cf "$ROOT_TAR.part" .
    as_root rm -rf "$build"
    mv "$ROOT_TAR.part" "$ROOT_TAR"
    touch "$ROOT_TAR.done"
    exec {ROOT_LOCK}>&-
}

# ROOT_MOUNTS holds what enter_root mounted, for leave_root.
ROOT_MOUNTS=()

# mount_in_root FOLDER SOURCE TARGET [MOUNT-OPTION...]: mounts SOURCE (a
# folder of the machine, or tmpfs) at TARGET inside the root in FOLDER.
mount_in_root() {
    local folder=$1 source=$2 target=$1$3
    shift 3
    as_root mkdir -p "$target"
    if [ "$source" = tmpfs ]; then
        as_root mount -t tmpfs tmpfs "$target"
    else
        as_root mount --bind "$@" "$source" "$target"
    fi
    ROOT_MOUNTS=("$target" "${ROOT_MOUNTS[@]}")
}

# enter_root PACKED FOLDER: unpacks a fresh copy of the root into FOLDER and
# mounts what programs in it need (/proc, /sys, /dev and the apt archive of
# that root in the cache).
enter_root() {
    local packed=$1 folder=$2 apt_cache=${1%.tar}.apt mount
    mkdir -p "$folder" "$apt_cache"
    as_root tar -C "$folder" -xf "$packed"
    for mount in /proc /sys /dev /dev/pts; do
        mount_in_root "$folder" "$mount" "$mount"
    done
    mount_in_root "$folder" tmpfs /dev/shm
    mount_in_root "$folder" "$apt_cache" /var/cache/apt/archives
    # Keep the downloaded packages for the next run.
    echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$folder.keep"
    as_root cp "$folder.keep" "$folder/etc/apt/apt.conf.d/10keep-downloads"
    rm -f "$folder.keep"
    if [ -f /etc/resolv.conf ]; then
        as_root cp -L /etc/resolv.conf "$folder/etc/resolv.conf"
    fi
}

# leave_root FOLDER: unmounts what enter_root and mount_in_root mounted and
# removes the copy. For an EXIT trap: it never stops halfway.
leave_root() {
    local mount
    for mount in "${ROOT_MOUNTS[@]}"; do
        as_root umount -l "$mount" 2>/dev/null || true
    done
    ROOT_MOUNTS=()
    remove_unmounted "$1"
}

# remove_unmounted FOLDER: removes FOLDER, unless something is still mounted
# in it (a folder of the machine, which must not be removed with it).
remove_unmounted() {
    local folder
    folder=$(realpath -m "$1")
    if grep -q " $folder/" /proc/mounts; then
        echo "warning: $folder is kept: something is still mounted in it" >&2
        return 0
    fi
    as_root rm -rf "$folder"
}

# in_root FOLDER COMMAND...: runs the command in the root as root, with a
# plain environment (a login's PATH, HOME=/root, no display), CI as it is
# here, and the NAME=VALUE settings in ROOT_ENVIRONMENT.
ROOT_ENVIRONMENT=()
in_root() {
    local folder=$1
    shift
    as_root chroot "$folder" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 TERM=dumb ${CI:+CI=$CI} "${ROOT_ENVIRONMENT[@]}" "$@"
}
