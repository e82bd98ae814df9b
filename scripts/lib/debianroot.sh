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
# the next. The packages a run downloads are kept in
# $QINGLUO_CACHE/roots/SUITE-ARCH.apt, which is mounted as the root's apt
# cache, so that a later run need not download them again.

# make_root SUITE ARCH: the packed root of that Debian release and
# architecture in the cache, made if it is not there (or not complete).
# Prints the path of the packed root. A foreign architecture needs its qemu
# user emulator registered (register_emulator).
make_root() {
    local suite=$1 arch=$2 roots=$QINGLUO_CACHE/roots
    local packed=$roots/$suite-$arch.tar
    if [ -f "$packed.done" ] && [ -f "$packed" ]; then
        echo "$packed"
        return 0
    fi
    [ -e "$packed" ] && echo "== $packed has no completion mark: making it again" >&2
    rm -f "$packed" "$packed.done"
    mkdir -p "$roots"
    local mirror security build
    mirror=$(machine_mirror)
    security=$(machine_security_mirror)
    build=$(mktemp -d "$roots/.making-$suite-$arch.XXXXXX")
    echo "== Making a Debian $suite root for $arch from $mirror (once; kept in $packed)" >&2
    local options=(--variant=minbase --arch="$arch" --include=ca-certificates,git)
    if [ "$arch" = "$(dpkg --print-architecture)" ]; then
        as_root debootstrap "${options[@]}" "$suite" "$build/root" "$mirror" >"$build/log" 2>&1 \
            || { tail -n 20 "$build/log" >&2; rm -rf "$build"; return 1; }
    else
        as_root debootstrap "${options[@]}" --foreign "$suite" "$build/root" "$mirror" \
            >"$build/log" 2>&1 \
            && as_root chroot "$build/root" /debootstrap/debootstrap --second-stage \
                >>"$build/log" 2>&1 \
            || { tail -n 20 "$build/log" >&2; rm -rf "$build"; return 1; }
    fi
    # The root's apt reads the same mirrors, for its own release.
    {
        printf 'Types: deb\nURIs: %s\nSuites: %s %s-updates\nComponents: main\n' \
            "$mirror" "$suite" "$suite"
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        if [ -n "$security" ]; then
            printf '\nTypes: deb\nURIs: %s\nSuites: %s-security\nComponents: main\n' \
                "$security" "$suite"
            printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n'
        fi
    } | as_root tee "$build/root/etc/apt/sources.list.d/debian.sources" >/dev/null
    as_root rm -f "$build/root/etc/apt/sources.list"
    as_root tar -C "$build/root" -cf "$packed.part" .
    as_root rm -rf "$build"
    mv "$packed.part" "$packed"
    touch "$packed.done"
    echo "$packed"
}

# ROOT_MOUNTS holds what enter_root mounted, for leave_root.
ROOT_MOUNTS=()

# enter_root PACKED FOLDER: unpacks a fresh copy of the root into FOLDER and
# mounts what programs in it need (/proc, /sys, /dev and the apt cache of
# that root in the cache).
enter_root() {
    local packed=$1 folder=$2 apt_cache=${1%.tar}.apt
    mkdir -p "$folder" "$apt_cache"
    as_root tar -C "$folder" -xf "$packed"
    local mount
    for mount in proc sys dev dev/pts; do
        as_root mount --bind "/$mount" "$folder/$mount"
        ROOT_MOUNTS=("$folder/$mount" "${ROOT_MOUNTS[@]}")
    done
    as_root mount -t tmpfs tmpfs "$folder/dev/shm"
    ROOT_MOUNTS=("$folder/dev/shm" "${ROOT_MOUNTS[@]}")
    as_root mount --bind "$apt_cache" "$folder/var/cache/apt/archives"
    ROOT_MOUNTS=("$folder/var/cache/apt/archives" "${ROOT_MOUNTS[@]}")
    # Keep the downloaded packages for the next run.
    echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' \
        | as_root tee "$folder/etc/apt/apt.conf.d/10keep-downloads" >/dev/null
    as_root cp /etc/resolv.conf "$folder/etc/resolv.conf" 2>/dev/null || true
}

# leave_root FOLDER: unmounts what enter_root mounted and removes the copy.
leave_root() {
    local mount
    for mount in "${ROOT_MOUNTS[@]}"; do
        as_root umount -l "$mount" 2>/dev/null || true
    done
    ROOT_MOUNTS=()
    # Only remove the copy once nothing of the machine is mounted in it.
    if ! grep -q " $(realpath "$1")/" /proc/mounts; then
        as_root rm -rf "$1"
    fi
}

# in_root FOLDER COMMAND...: runs the command in the root as root, with a
# plain environment (a login's PATH, HOME=/root, no display), and CI as it
# is here.
in_root() {
    local folder=$1
    shift
    as_root chroot "$folder" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        LANG=C.UTF-8 TERM=dumb ${CI:+CI=$CI} "$@"
}
