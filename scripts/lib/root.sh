# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Fresh Debian roots: made once by mmdebstrap from the mirror this machine's
# apt uses and kept packed in the cache ($QINGLUO_CACHE/roots); each use
# unpacks a copy that is gone afterwards. Source it after common.sh.
#
# A root is made by one run at a time (a lock beside it; a second run waits,
# then uses it) and cached only once mmdebstrap has made it whole. Commands
# run in a copy inside a mount namespace of their own, so that what is
# mounted there (/proc, /dev, the folders given) is never seen by this
# machine and goes with the last process, even one that is killed; the copy
# is removed without crossing into another file system.

ROOTS=$QINGLUO_CACHE/roots
ROOT_BINDS=()       # FOLDER:PATH pairs that in_root mounts into the copy
ROOT_ENVIRONMENT=() # NAME=VALUE settings of the commands that in_root runs
# apt-get for the commands of in_root: under APT_LOCK, as the copies of a
# root share its archive folder, and without questions.
# shellcheck disable=SC2034 # used by the scripts that source this file
ROOT_APT_GET="flock $APT_LOCK env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600"

# make_root SUITE ARCH: ROOT_TAR, that Debian release for that architecture,
# made if it is not in the cache. Its apt reads the release, its updates,
# security updates and backports (used only when asked for) from this
# machine's mirrors.
make_root() {
    local suite=$1 arch=$2 lock
    ROOT_TAR=$ROOTS/$suite-$arch.tar
    mkdir -p "$ROOTS/runs"
    exec {lock}>"$ROOT_TAR.lock"
    flock -n "$lock" || { echo "== Another run is making the Debian $suite root; waiting for it"
        flock "$lock"; }
    if [ ! -f "$ROOT_TAR" ]; then
        if [ -z "${MIRROR:-}" ]; then # the machine's, unless the caller names one
            machine_mirror
            machine_security_mirror
        fi
        echo "== Making a Debian $suite root for $arch from $MIRROR (once; kept in $ROOT_TAR)"
        as_root mmdebstrap --variant=minbase --format=tar --architectures="$arch" --include=ca-certificates \
            "$suite" "$ROOT_TAR.part" "deb $MIRROR $suite main" "deb $MIRROR $suite-updates main" \
            "deb $MIRROR $suite-backports main" \
            ${SECURITY_MIRROR:+"deb $SECURITY_MIRROR $suite-security main"} \
            >"$ROOT_TAR.log" 2>&1 || { tail -n 20 "$ROOT_TAR.log" >&2; fail "mmdebstrap failed"; }
        mv "$ROOT_TAR.part" "$ROOT_TAR"
    fi
    exec {lock}>&-
}

# remove_folder FOLDER: removes a folder these scripts made, never through a
# mount into it: what is mounted in it (as in the copies that older versions
# of these scripts left) is unmounted first, and rm stays on its file system.
remove_folder() {
    local folder mount
    folder=$(realpath -m "$1")
    while read -r mount; do
        as_root umount -l "$mount" || { echo "warning: $folder is kept: $mount" \
            "is mounted in it" >&2; return 0; }
    done < <(awk -v f="$folder/" 'index($2 "/", f) == 1 { print $2 }' /proc/self/mounts | sort -r)
    as_root rm -rf --one-file-system "$folder"
}

# in_root COMMAND...: runs the command as root in a fresh copy of ROOT_TAR,
# with ROOT_BINDS mounted, the apt archive of that root kept in the cache,
# a login's PATH and HOME, C.UTF-8, CI as it is here and ROOT_ENVIRONMENT.
# The copies of killed runs (their lock free) are removed first.
in_root() {
    local copy stale lock status=0
    for stale in "$ROOTS"/runs/*.lock; do
        [ -e "$stale" ] || continue
        (flock -n 9 && remove_folder "${stale%.lock}" && rm -f "$stale") 9<"$stale" || true
    done
    copy=$(mktemp -d "$ROOTS/runs/copy.XXXXXX")
    exec {lock}>"$copy.lock"
    flock "$lock"
    as_root tar -C "$copy" -xf "$ROOT_TAR"
    mkdir -p "${ROOT_TAR%.tar}.apt"
    as_root unshare --mount --propagation private --pid --fork --kill-child \
        "$ROOT/scripts/lib/enterroot.sh" "$copy" "${ROOT_TAR%.tar}.apt:/var/cache/apt/archives" \
        "${ROOT_BINDS[@]}" -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        TERM=dumb ${CI:+CI=$CI} "${ROOT_ENVIRONMENT[@]}" "$@" || status=$?
    remove_folder "$copy"
    rm -f "$copy.lock"
    exec {lock}>&-
    return "$status"
}
