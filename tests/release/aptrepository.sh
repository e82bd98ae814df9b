#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# aptrepository.sh DIST_DIR OUT: the apt repository of the release in
# DIST_DIR (scripts/apt-repository.sh), with OpenPGP keys made here for the
# test, used as a user uses it, in a fresh Debian 12 root and a fresh Debian
# 13 root (scripts/lib/root.sh; as root): with its key in Signed-By, apt
# installs qingluo from it and the program starts; a later version (a version
# bump in a scratch clone, its package built) published into the same
# repository is what apt upgrades to; the repository signed with another key,
# or with a changed Packages file, is refused. apt's output is kept in OUT.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/tests/support/check.sh"
source "$ROOT/scripts/lib/common.sh"
source "$ROOT/scripts/lib/root.sh"
dist=$(realpath "$1")
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/gnupg" "$out/later"
chmod 700 "$out/gnupg"
export GNUPGHOME=$out/gnupg
fails() { ! "$@" >"$out/log" 2>&1; }

# The release's key, and another.
for name in release other; do
    gpg --batch --quiet --passphrase '' --quick-gen-key "Qingluo $name (test)" ed25519 sign never
done
mapfile -t keys < <(gpg --batch --list-secret-keys --with-colons | awk -F: '/^fpr/ { print $10 }')
publish() { # publish KEY REPOSITORY DIST_DIR
    bash "$ROOT/scripts/apt-repository.sh" --openpgp-key "$1" "$2" "$3" >"$out/publish.log" 2>&1 \
        || { cat "$out/publish.log" >&2; return 1; }
}
publish "${keys[0]}" "$out/repository" "$dist"
cp -r "$out/repository" "$out/first"
mkdir "$out/mine"
echo "a note" >"$out/mine/note.txt"
check "a folder holding a user's file is refused as a repository" \
    fails publish "${keys[0]}" "$out/mine" "$dist"
check "and kept" grep -q "a note" "$out/mine/note.txt"
publish "${keys[1]}" "$out/other-key" "$dist"
cp -r "$out/repository" "$out/changed"
packages=$out/changed/dists/stable/main/binary-amd64/Packages
sed -i 's/^Version: .*/Version: 9.9.9.9-1/' "$packages"
gzip -9 -n -c "$packages" >"$packages.gz"

# A later version, from a scratch clone: the version bumped and committed,
# its package built as release.sh builds it.
git clone -q --no-local "$ROOT" "$out/later/source"
version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -SVersion)
upstream=${version%-*}
later=${upstream%.*}.$((${upstream##*.} + 1))
(
    cd "$out/later/source"
    sed -i "s/^    VERSION $upstream\$/    VERSION $later/" CMakeLists.txt
    DEBFULLNAME=松石客 DEBEMAIL=qingluo@qingluo.invalid dch -v "$later-1" -D bookworm \
        "The release after $upstream."
    git -c user.name=test -c user.email=test@invalid commit -q -am "Version $later"
    git archive --prefix="qingluo-$later/" HEAD | gzip -9 -n >"../qingluo_$later.orig.tar.gz"
    mkdir "../build"
    tar -C ../build -xzf "../qingluo_$later.orig.tar.gz"
    cp -r debian "../build/qingluo-$later/"
    cp "../qingluo_$later.orig.tar.gz" ../build/
    cd "../build/qingluo-$later"
    DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -sa -Pnocheck >"$out/later/build.log" 2>&1
)
grep -q "^    VERSION $later\$" "$out/later/source/CMakeLists.txt" || { echo "no version to bump" >&2; exit 1; }
publish "${keys[0]}" "$out/repository" "$out/later/build"

# In each root: the first repository, then the same one after the later
# release; the other key's, and the changed one.
script='set -u
sources() { printf "Types: deb\nURIs: file:%s\nSuites: stable\nComponents: main\nSigned-By: /repositories/first/qingluo-archive-keyring.pgp\n" "$1" >/etc/apt/sources.list.d/qingluo.sources; }
apt_get() { flock '"$APT_LOCK"' env DEBIAN_FRONTEND=noninteractive apt-get -q "$@" </dev/null; }
apt_get update >/dev/null && apt_get -y install ca-certificates >/dev/null
echo "== apt-get install qingluo, from the repository"
sources /repositories/first && apt_get update && apt_get -y install qingluo 2>&1 | grep -E "qingluo|^Get|^Setting up qingluo" | head -n 12
dpkg-query -W -f="installed: \${Version}\n" qingluo
QT_QPA_PLATFORM=offscreen /usr/bin/qingluo & program=$!
sleep 3
kill -0 $program && echo "the program runs" && kill $program
echo "== apt-get upgrade, after the later release"
sources /repositories/repository && apt_get update && apt_get -y upgrade 2>&1 | grep -E "qingluo|upgraded" | head -n 8
dpkg-query -W -f="installed: \${Version}\n" qingluo
for refused in other-key changed; do
    echo "== apt-get update, from the repository $refused"
    sources /repositories/$refused
    apt_get update 2>&1 | grep -E "^(E|W):|NO_PUBKEY|Missing key|Hash Sum|unexpected size|not signed" | head -n 6
    echo "status: ${PIPESTATUS[0]}"
done'
for suite in bookworm trixie; do
    echo "== Debian $suite"
    make_root "$suite" amd64
    ROOT_BINDS=("$out:/repositories")
    in_root bash -c "$script" >"$out/apt-$suite.log" 2>&1 || true
    cat "$out/apt-$suite.log"
    said() { grep -q -- "$1" "$out/apt-$suite.log"; }
    check "Debian $suite: apt installs qingluo $version from the repository" said "installed: $version"
    check "Debian $suite: the program runs" said "the program runs"
    check "Debian $suite: apt upgrades to the later release" said "installed: $later-1"
    check "Debian $suite: the repository signed with another key is refused" \
        bash -c "sed -n '/repository other-key/,/^status/p' '$out/apt-$suite.log' \
            | grep -qE 'NO_PUBKEY|Missing key' && sed -n '/repository other-key/,/^status/p' \
            '$out/apt-$suite.log' | grep -q '^status: 100'"
    check "Debian $suite: a changed Packages file is refused" \
        bash -c "sed -n '/repository changed/,/^status/p' '$out/apt-$suite.log' \
            | grep -qi 'hash sum mismatch\|unexpected size' && sed -n '/repository changed/,/^status/p' \
            '$out/apt-$suite.log' | grep -q '^status: 100'"
done
check_totals
