#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# apt-repository.sh --openpgp-key KEY REPOSITORY DIST_DIR: publishes the
# Debian packages of the release in DIST_DIR (those its .changes name: the
# source package and the amd64 and arm64 packages) into the apt repository
# REPOSITORY, a folder to put on any web server as it is: dists/ and pool/,
# with InRelease and Release.gpg signed with the release's OpenPGP key (KEY,
# in gpg's keyring, GNUPGHOME; a passphrase as for sign.sh), and that key,
# qingluo-archive-keyring.pgp, for the Signed-By of a user's sources. The
# suite is stable, the component main. A later release published into the
# same repository replaces the earlier one there.
#
# It is made by reprepro, whose settings and database are kept beside it, in
# REPOSITORY.reprepro; a REPOSITORY (or REPOSITORY.reprepro) that holds
# files these scripts did not write is refused.
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

[ "${1:-}" = --openpgp-key ] && [ $# -eq 4 ] \
    || { echo "usage: $0 --openpgp-key KEY REPOSITORY DIST_DIR" >&2; exit 2; }
key=$2 repository=$(realpath -m "$3") dist=$(realpath "$4")
state=$repository.reprepro
# only_holds FOLDER NAME...: FOLDER is new, or holds nothing but the NAMEs.
only_holds() {
    local folder=$1 entry
    shift
    [ -e "$folder" ] || return 0
    for entry in "$folder"/* "$folder"/.[!.]*; do
        [ -e "$entry" ] || continue
        [[ " $* " == *" ${entry##*/} "* ]] || fail "$folder holds ${entry##*/}, which these" \
            "scripts did not write: give a new folder, or a repository of theirs. Nothing was changed."
    done
}
only_holds "$repository" dists pool qingluo-archive-keyring.pgp
only_holds "$state" conf db
mapfile -t changes < <(find "$dist" -maxdepth 1 -name 'qingluo_*.changes' | sort)
[ ${#changes[@]} -gt 0 ] || fail "$dist holds no .changes of a package build"
gpg --batch --list-secret-keys "$key" >/dev/null 2>&1 || fail "gpg has no secret key $key"
install_packages reprepro

mkdir -p "$state/conf" "$repository"
cat >"$state/conf/distributions" <<EOF
Origin: qingluo
Label: qingluo
Codename: stable
Architectures: amd64 arm64 source
Components: main
AlsoAcceptFor: bookworm
Description: 青萝卦师 (qingluo): I Ching divination by the coin method
SignWith: ! $ROOT/scripts/lib/signrelease.sh
EOF
printf 'outdir %s\n' "$repository" >"$state/conf/options"
for file in "${changes[@]}"; do
    QINGLUO_OPENPGP_KEY=$key reprepro --basedir "$state" \
        include stable "$file"
done
gpg --batch --export "$key" >"$repository/qingluo-archive-keyring.pgp"
echo "== The apt repository in $repository holds:"
reprepro --basedir "$state" list stable
