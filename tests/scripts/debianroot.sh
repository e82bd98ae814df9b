#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The cache of Debian roots (scripts/lib/debianroot.sh, make_root), with
# debootstrap and chroot replaced by fakes, the first recording its runs: a step
# that fails after debootstrap leaves no root marked complete, a root whose
# making was cut short is made again, and two runs on an empty cache make
# the root once.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$ROOT/tests/support/check.sh"

# debootstrap makes a root with an apt folder and logs its run (waiting
# DEBOOTSTRAP_SECONDS first); tar fails to pack when FAIL_TAR is set, as on
# a full disk.
mkdir "$work/bin"
cat >"$work/bin/debootstrap" <<EOF
#!/usr/bin/env bash
set -euo pipefail
echo run >>"$work/debootstraps"
sleep "\${DEBOOTSTRAP_SECONDS:-0}"
target=\${*: -2:1} # debootstrap OPTION... SUITE TARGET MIRROR
mkdir -p "\$target/etc/apt/sources.list.d"
EOF
cat >"$work/bin/tar" <<'EOF'
#!/usr/bin/env bash
if [ -n "${FAIL_TAR:-}" ] && [[ " $* " == *" -cf "* ]]; then
    echo "tar: write error: No space left on device" >&2
    exit 2
fi
exec /usr/bin/tar "$@"
EOF
# debootstrap's second stage, for a foreign architecture, has nothing to do.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/chroot"
chmod +x "$work/bin/debootstrap" "$work/bin/tar" "$work/bin/chroot"

# make DIR [VARIABLE=VALUE...]: make_root bookworm arm64 with the cache in
# DIR, in a script of its own, as the scripts run it, on a machine whose apt
# reads the mirror $mirror (a folder of this test's).
mirror=file://$work/mirror
make() {
    local dir=$1
    shift
    env "$@" PATH="$work/bin:$PATH" QINGLUO_CACHE="$dir" ROOT="$ROOT" MACHINE_MIRROR="$mirror" bash -c '
        set -euo pipefail
        shopt -s inherit_errexit
        source "$ROOT/scripts/lib/common.sh"
        source "$ROOT/scripts/lib/debianroot.sh"
        as_root() { "$@"; }
        machine_mirror() { MIRROR=$MACHINE_MIRROR; }
        machine_security_mirror() { SECURITY_MIRROR=; }
        make_root bookworm arm64
        echo "root: $ROOT_TAR"' >>"$dir.log" 2>&1
}
made() { [ "$(grep -c . "$work/debootstraps" 2>/dev/null || true)" -eq "$1" ]; }
fails() { ! "$@"; }
roots=$work/cache/roots

check "a failing step after debootstrap fails the run" fails make "$work/cache" FAIL_TAR=1
check "and says why" grep -q "No space left on device" "$work/cache.log"
check "and leaves no root marked complete" test ! -e "$roots/bookworm-arm64.tar.done"
check "nor a root" test ! -e "$roots/bookworm-arm64.tar"
check "the next run makes the root" make "$work/cache"
check "whole, and marked complete" \
    bash -c "[ -f '$roots/bookworm-arm64.tar.done' ] && tar -tf '$roots/bookworm-arm64.tar' \
        | grep -q 'etc/apt/sources.list.d/debian.sources'"
check "its apt reads this machine's mirror" \
    bash -c "tar -xOf '$roots/bookworm-arm64.tar' ./etc/apt/sources.list.d/debian.sources \
        | grep -qx 'URIs: $mirror'"
check "a later run uses it" make "$work/cache"
check "without making it again" made 2
rm "$roots/bookworm-arm64.tar.done"
check "a root without its completion mark is made again" make "$work/cache"
check "by a run of its own" made 3

# Two runs on an empty cache: one makes the root, the other waits for it.
rm "$work/debootstraps"
make "$work/pair" DEBOOTSTRAP_SECONDS=2 &
first=$!
until [ -e "$work/debootstraps" ]; do sleep 0.1; done
check "a second run beside the first succeeds" make "$work/pair"
check "the first run succeeds" wait "$first"
check "the two make the root once" made 1
check "the second waited for the first" grep -q "waiting for it" "$work/pair.log"

check_totals
