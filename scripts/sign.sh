#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# sign.sh [--here] [KEY...] DIST_DIR SIGNATURES_DIR: signs the release that
# release.sh left in DIST_DIR, in place.
#  - With an Authenticode key (--pkcs12 FILE, or --pkcs11-module MODULE
#    --pkcs11-cert CERTIFICATE --key URI for a hardware key; optionally
#    --timestamp URL, an RFC 3161 server): signs qingluo.exe (SHA-256), makes
#    the zip and the installer of the signed program, signs the installer,
#    and writes the detached signatures, qingluo.exe.sig and
#    qingluo-VERSION-win32-setup.exe.sig, into SIGNATURES_DIR (new, or one of
#    signatures), to be published and committed. The signed downloads are
#    then made from the unsigned ones by attaching them, as anyone's
#    release.sh --signatures does on a rebuild, and replace those in DIST_DIR;
#    qingluo-VERSION-win32-unsigned.sha256 keeps the digests of the unsigned
#    ones.
#  - With --openpgp-key KEY (in gpg's keyring, GNUPGHOME): signs SHA256SUMS,
#    as SHA256SUMS.asc.
# A key's passphrase is read from the file named in QINGLUO_SIGNING_PASSPHRASE_FILE,
# or from QINGLUO_SIGNING_PASSPHRASE, never from the command line; nothing of
# a key is written anywhere. The zip and the installer are made as release.sh
# makes them, with Debian 12's NSIS: in a Debian 12 root, or --here on Debian
# 12. QINGLUO_SIGNING_CA names certificates to check the signatures against
# where the machine's do not vouch for them (a test's own).
set -euo pipefail
shopt -s inherit_errexit
# shellcheck source=lib/common.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"

here=no authenticode=() openpgp_key=
while [ $# -gt 2 ]; do
    case $1 in
    --here) here=yes && shift ;;
    --pkcs12) authenticode+=(-pkcs12 "$2") && shift 2 ;;
    --pkcs11-module) authenticode+=(-pkcs11module "$2") && shift 2 ;;
    --pkcs11-cert) authenticode+=(-pkcs11cert "$2") && shift 2 ;;
    --key) authenticode+=(-key "$2") && shift 2 ;;
    --timestamp) timestamp=$2 && shift 2 ;;
    --openpgp-key) openpgp_key=$2 && shift 2 ;;
    *) break ;;
    esac
done
[ $# -eq 2 ] || { echo "usage: $0 [--here] [--pkcs12 FILE | --pkcs11-module MODULE" \
    "--pkcs11-cert CERTIFICATE --key URI] [--timestamp URL] [--openpgp-key KEY]" \
    "DIST_DIR SIGNATURES_DIR" >&2; exit 2; }
dist=$(realpath "$1") signatures=$(realpath -m "$2")
[ ${#authenticode[@]} -gt 0 ] || [ -n "$openpgp_key" ] || fail "no key given: nothing to sign"
(cd "$dist" && sha256sum --strict --quiet -c SHA256SUMS) \
    || fail "$dist is no folder of downloads whose files match its SHA256SUMS"
check_folder "$dist"
work=$(mktemp -d "${TMPDIR:-/tmp}/qingluo-sign.XXXXXX")
trap 'rm -rf "$work"' EXIT
passphrase=()
if [ -n "${QINGLUO_SIGNING_PASSPHRASE_FILE:-}" ]; then
    passphrase=("$QINGLUO_SIGNING_PASSPHRASE_FILE")
elif [ -n "${QINGLUO_SIGNING_PASSPHRASE+set}" ]; then
    passphrase=(/dev/stdin)
fi
# with_passphrase COMMAND... (the passphrase's file in {}): the command, the
# passphrase reaching it through a pipe.
with_passphrase() {
    local argument arguments=()
    for argument; do
        [ "$argument" != "{}" ] || argument=${passphrase[0]}
        arguments+=("$argument")
    done
    printf '%s' "${QINGLUO_SIGNING_PASSPHRASE:-}" | "${arguments[@]}"
}

# authenticode FILE: FILE signed, its detached signature into SIGNATURES_DIR.
authenticode() {
    local options=("${authenticode[@]}" -h sha256 -n "青萝卦师" -i https://qingluo.invalid/)
    [ -z "${timestamp:-}" ] || options+=(-ts "$timestamp")
    [ ${#passphrase[@]} -eq 0 ] || options+=(-readpass "{}")
    rm -f "$work/signed"
    with_passphrase osslsigncode sign "${options[@]}" -in "$1" -out "$work/signed" >"$work/log" 2>&1 \
        || { cat "$work/log" >&2; fail "osslsigncode could not sign ${1##*/}"; }
    osslsigncode verify ${QINGLUO_SIGNING_CA:+-CAfile "$QINGLUO_SIGNING_CA"} -in "$work/signed" \
        >"$work/log" 2>&1 || { grep -i 'error\|purpose\|fail' "$work/log" >&2
        fail "the signature of ${1##*/} does not verify (a certificate of another purpose than" \
            "code signing, or one that the certificates here do not vouch for?)"; }
    osslsigncode extract-signature -pem -in "$work/signed" -out "$signatures/${1##*/}.sig" \
        >"$work/log" 2>&1 || { cat "$work/log" >&2; fail "no signature in the signed ${1##*/}"; }
}

# windows_downloads: the zip and the installer made of the program as
# packages.cmake makes them, with the signatures in SIGNATURES_DIR, into
# $work/out, on Debian 12 (here, or in a root).
windows_downloads() {
    local command=(cmake "-DEXE=$work/unsigned/qingluo.exe" "-DDOCS=$work/docs" "-DVERSION=$version"
        "-DEPOCH=$epoch" "-DOUTPUT=$work/out" "-DSIGNATURES=$signatures"
        "-DCAFILE=${QINGLUO_SIGNING_CA:-}" -P "$ROOT/resources/windows/packages.cmake")
    rm -rf "$work/out"
    if [ $here = yes ]; then
        require_debian_12 "sign.sh --here"
        install_packages cmake nsis osslsigncode python3
        "${command[@]}"
    else
        # shellcheck source=lib/root.sh
        source "$ROOT/scripts/lib/root.sh"
        install_packages mmdebstrap
        make_root bookworm amd64
        ROOT_BINDS=("$ROOT:$ROOT" "$work:$work" "$signatures:$signatures")
        [ -z "${QINGLUO_SIGNING_CA:-}" ] || ROOT_BINDS+=("$(dirname "$(realpath "$QINGLUO_SIGNING_CA")"):$(dirname "$(realpath "$QINGLUO_SIGNING_CA")")")
        in_root bash -c "$ROOT_APT_GET -q update >/dev/null && $ROOT_APT_GET -q -y install cmake nsis \
            osslsigncode python3 >/dev/null && $(printf '%q ' "${command[@]}")"
    fi
}

if [ ${#authenticode[@]} -gt 0 ]; then
    setup=$(cd "$dist" && ls qingluo-*-win32-setup.exe)
    version=${setup#qingluo-} version=${version%-win32-setup.exe}
    epoch=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -STimestamp)
    [ -f "$dist/qingluo-$version-win32.zip" ] && [ -f "$dist/qingluo.exe" ] \
        || fail "$dist holds no Windows downloads of $version"
    unsigned=qingluo-$version-win32-unsigned.sha256
    [ ! -f "$dist/$unsigned" ] || fail "$dist is signed already"
    if [ -e "$signatures" ]; then
        for file in "$signatures"/* "$signatures"/.[!.]*; do
            [[ ! -e $file || $file == *.sig ]] \
                || fail "$signatures holds ${file##*/}, which is no signature. Nothing was changed."
        done
    fi
    mkdir -p "$signatures" "$work/unsigned" "$work/docs"
    cp "$dist/qingluo.exe" "$dist/qingluo-$version-win32.zip" "$dist/$setup" "$work/unsigned/"
    python3 -m zipfile -e "$dist/qingluo-$version-win32.zip" "$work/zip"
    cp "$work/zip/qingluo-$version-win32"/*.txt "$work/docs/"
    rm -f "$signatures/qingluo.exe.sig" "$signatures/$setup.sig"
    echo "== Signing qingluo.exe"
    authenticode "$work/unsigned/qingluo.exe"
    windows_downloads
    echo "== Signing $setup, which holds the signed program"
    authenticode "$work/out/$setup"
    windows_downloads
    (cd "$work/unsigned" && sha256sum qingluo.exe "qingluo-$version-win32.zip" "$setup") \
        >"$work/$unsigned"
    mkdir "$work/release"
    find "$dist" -maxdepth 1 -type f ! -name 'SHA256SUMS*' -exec cp -t "$work/release" {} +
    cp "$work/out"/* "$work/$unsigned" "$signatures"/*.sig "$work/release/"
    publish_folder "$work/release" "$dist"
fi
if [ -n "$openpgp_key" ]; then
    echo "== Signing SHA256SUMS with the OpenPGP key $openpgp_key"
    options=(--batch --yes --local-user "$openpgp_key" --armor --detach-sign)
    [ ${#passphrase[@]} -eq 0 ] || options+=(--pinentry-mode loopback --passphrase-file "{}")
    with_passphrase gpg "${options[@]}" --output "$dist/SHA256SUMS.asc" "$dist/SHA256SUMS"
fi
echo "== $dist is signed; the detached signatures are in $signatures"
