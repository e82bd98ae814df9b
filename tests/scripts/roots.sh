#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian roots (scripts/lib/root.sh), as root: mmdebstrap that fails
# (the real one, on a mirror that is not there) leaves nothing cached; two
# runs on an empty cache make a root once (mmdebstrap's slow success stood
# in for by a script that writes the tarball it is asked for); a command runs
# in a copy of a small root (a shell and its libraries) with a folder of this
# machine mounted; a run killed in the middle leaves no mount on this machine,
# and the next run removes its copy, even one with a mount left in it,
# without touching what was mounted there.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: the roots are made and entered as root"
    exit 77
fi
work=$(mktemp -d)
cleanup() {
    umount -l "$work/cache/roots/runs/copy.left/mnt" 2>/dev/null || true
    rm -rf --one-file-system "$work"
}
trap cleanup EXIT
export QINGLUO_CACHE=$work/cache
source "$ROOT/tests/support/check.sh"
source "$ROOT/scripts/lib/common.sh"
source "$ROOT/scripts/lib/root.sh"
fails() { ! ( "$@" ) >"$work/log" 2>&1; }
appears() { # appears FILE: waits until FILE exists
    local tries=0
    until [ -e "$1" ] || [ $((tries += 1)) -gt 300 ]; do sleep 0.1; done
    [ -e "$1" ]
}

check "mmdebstrap failing fails the run" \
    fails env MIRROR=file://$work/no-mirror bash -c "source '$ROOT/scripts/lib/common.sh'
        source '$ROOT/scripts/lib/root.sh'; make_root bookworm amd64"
check "and leaves no root in the cache" test ! -e "$ROOTS/bookworm-amd64.tar"

# The small root, and mmdebstrap standing in: it writes its output
# (mmdebstrap OPTION... SUITE TARGET MIRROR...) after a while, and counts.
mkdir -p "$work/small"/{proc,sys,dev,tmp,mnt,etc/apt/apt.conf.d}
for program in /bin/sh /usr/bin/env /bin/sleep /bin/touch /bin/cat; do
    cp --parents -L "$program" "$work/small"
    ldd "$program" | grep -o '/[^ ]*' | xargs -r cp --parents -L -t "$work/small"
done
tar -C "$work/small" -cf "$work/small.tar" .
mkdir "$work/bin"
cat >"$work/bin/mmdebstrap" <<STANDIN
#!/usr/bin/env bash
echo run >>"$work/made"
sleep 2
for argument; do
    [[ \$argument != -* ]] && [ -z "\${suite:-}" ] && suite=\$argument && continue
    [ -n "\${suite:-}" ] && cp "$work/small.tar" "\$argument" && exit 0
done
exit 1
STANDIN
chmod +x "$work/bin/mmdebstrap"
(PATH=$work/bin:$PATH MIRROR=file:///x make_root bookworm amd64 >/dev/null) &
appears "$work/made"
PATH=$work/bin:$PATH MIRROR=file:///x make_root bookworm amd64 >"$work/second.log"
wait
check "two runs on an empty cache make the root once" test "$(grep -c run "$work/made")" = 1
check "the second waits for the first" grep -q "Another run is making" "$work/second.log"

# A command in a copy, with a folder of this machine mounted.
mkdir "$work/host"
echo "kept" >"$work/host/sentinel"
ROOT_BINDS=("$work/host:/mnt")
check "a command runs in the root, with the folder mounted" \
    in_root sh -c 'cat /mnt/sentinel >/dev/null && touch /mnt/ran'
check "and writes there" test -f "$work/host/ran"
check "its copy is gone" test -z "$(ls "$ROOTS/runs")"

# A run killed in the middle, then a copy with a mount left in it.
setsid bash -c "source '$ROOT/scripts/lib/common.sh'; source '$ROOT/scripts/lib/root.sh'
    ROOT_TAR=$ROOT_TAR ROOT_BINDS=('$work/host:/mnt')
    in_root sh -c 'touch /mnt/inside; sleep 100'" &
killed=$!
appears "$work/host/inside"
kill -KILL -- "-$killed"
wait "$killed" || true
sleep 1 # the emptied namespace goes
check "a killed run leaves no mount on this machine" \
    bash -c "! grep -q '$ROOTS/runs' /proc/self/mounts"
check "but its copy" test -n "$(ls -d "$ROOTS"/runs/copy.* 2>/dev/null)"
mkdir -p "$ROOTS/runs/copy.left/mnt"
touch "$ROOTS/runs/copy.left.lock"
mount --bind "$work/host" "$ROOTS/runs/copy.left/mnt"
in_root sh -c :
check "the next run removes the copies of killed runs" test -z "$(ls "$ROOTS/runs")"
check "without touching what was mounted in one" test "$(cat "$work/host/sentinel")" = kept
check_totals
