#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# signing.sh DIST_DIR OUT: signs a copy of the release in DIST_DIR with keys
# made here for the test (scripts/sign.sh, on Debian 12), into OUT/signed,
# with the detached signatures in OUT/signatures and the test's certificates
# and keys in OUT/keys (OUT/keys/ca.crt vouches for the signatures; a
# rebuild with release.sh --signatures attaches them, given it in
# QINGLUO_SIGNING_CA). Then checks what a user checks: the program and the
# installer verify against the test CA, the zip and the installer hold the
# signed program, SHA256SUMS.asc verifies with the OpenPGP key; and that the
# faults are caught: a changed byte in the signed program, a signature
# attached to another build, a certificate without the code-signing
# purpose, a changed line of SHA256SUMS, a folder of signatures holding a
# file of a user's.
set -euo pipefail
shopt -s inherit_errexit
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$ROOT/tests/support/check.sh"
dist=$(realpath "$1")
out=$(realpath -m "$2")
rm -rf "$out"
mkdir -p "$out/keys" "$out/work"
keys=$out/keys work=$out/work
export GNUPGHOME=$keys/gnupg
mkdir -m 700 "$GNUPGHOME"

# A test CA; a code-signing certificate of it in a PKCS#12 file with a
# passphrase; one for e-mail only; an OpenPGP key with a passphrase.
export QINGLUO_SIGNING_PASSPHRASE="test passphrase"
certificate() { # certificate NAME PURPOSE
    openssl req -newkey rsa:3072 -nodes -keyout "$keys/$1.key" -out "$keys/$1.csr" \
        -subj "/CN=Qingluo $1 (test)" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' \
        "$2" >"$keys/$1.ext"
    openssl x509 -req -in "$keys/$1.csr" -CA "$keys/ca.crt" -CAkey "$keys/ca.key" \
        -CAcreateserial -days 30 -extfile "$keys/$1.ext" -out "$keys/$1.crt" 2>/dev/null
    openssl pkcs12 -export -inkey "$keys/$1.key" -in "$keys/$1.crt" -certfile "$keys/ca.crt" \
        -passout env:QINGLUO_SIGNING_PASSPHRASE -out "$keys/$1.p12"
}
openssl req -x509 -newkey rsa:3072 -nodes -keyout "$keys/ca.key" -out "$keys/ca.crt" -days 30 \
    -subj "/CN=Qingluo test CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign" 2>/dev/null
certificate signer codeSigning
certificate mailer emailProtection
gpg --batch --quiet --passphrase "$QINGLUO_SIGNING_PASSPHRASE" \
    --quick-gen-key "Qingluo release (test) <release@qingluo.invalid>" ed25519 sign never
openpgp=$(gpg --batch --list-secret-keys --with-colons | awk -F: '/^fpr/ { print $10; exit }')
export QINGLUO_SIGNING_CA=$keys/ca.crt

echo "== Signing a copy of $dist"
cp -r "$dist" "$out/signed"
bash "$ROOT/scripts/sign.sh" --here --pkcs12 "$keys/signer.p12" --openpgp-key "$openpgp" \
    "$out/signed" "$out/signatures"
version=$(cd "$out/signed" && ls qingluo-*-win32.zip)
version=${version#qingluo-} version=${version%-win32.zip}
setup=qingluo-$version-win32-setup.exe

verifies() { osslsigncode verify -CAfile "$keys/ca.crt" -in "$1" >"$work/verify.log" 2>&1; }
fails() { ! "$@" >"$work/log" 2>&1; }
# CMake wraps and indents its messages where the paths are long: the words
# are looked for with every run of white space made one space.
said() { tr -s '[:space:]' ' ' <"$work/log" | grep -F -- "$1" >/dev/null; }
check "the signed program verifies against the test CA" verifies "$out/signed/qingluo.exe"
check "so does the signed installer" verifies "$out/signed/$setup"
python3 -m zipfile -e "$out/signed/qingluo-$version-win32.zip" "$work/zip"
check "the zip holds the signed program" \
    cmp -s "$work/zip/qingluo-$version-win32/qingluo.exe" "$out/signed/qingluo.exe"
7z x -y -bd -o"$work/setup" "$out/signed/$setup" >/dev/null
check "the installer holds the signed program" \
    cmp -s "$work/setup/qingluo.exe" "$out/signed/qingluo.exe"
check "one signature a signed download" \
    test "$(cd "$out/signatures" && LC_ALL=C ls)" = "qingluo-$version-win32-setup.exe.sig"$'\n'"qingluo.exe.sig"
check "the digests of the unsigned downloads are those of the release signed" bash -c \
    "cd '$dist' && sha256sum --strict --quiet -c '$out/signed/qingluo-$version-win32-unsigned.sha256'"
check "SHA256SUMS lists every file of the signed release" \
    bash -c "cd '$out/signed' && sha256sum --strict --quiet -c SHA256SUMS"
check "SHA256SUMS.asc verifies with the release's OpenPGP key" \
    gpg --batch --verify "$out/signed/SHA256SUMS.asc" "$out/signed/SHA256SUMS"

echo "== The faults"
cp "$out/signed/qingluo.exe" "$work/changed.exe"
printf 'X' | dd of="$work/changed.exe" bs=1 seek=4096 conv=notrunc status=none
check "a changed byte in the signed program fails verification" fails verifies "$work/changed.exe"
check "and says so" grep -q "MISMATCH" "$work/verify.log"
cp "$dist/qingluo.exe" "$work/other.exe"
printf 'X' | dd of="$work/other.exe" bs=1 seek=4096 conv=notrunc status=none
mkdir "$work/docs"
cp "$work/zip/qingluo-$version-win32"/*.txt "$work/docs/"
check "the signatures attached to another build fail" fails cmake -DEXE="$work/other.exe" \
    -DDOCS="$work/docs" -DVERSION="$version" -DEPOCH=0 -DOUTPUT="$work/other" \
    -DSIGNATURES="$out/signatures" -DCAFILE="$keys/ca.crt" \
    -P "$ROOT/resources/windows/packages.cmake"
check "and say so" said "is no valid signature"
cp -r "$dist" "$work/mailed"
check "a certificate without the code-signing purpose fails" fails bash "$ROOT/scripts/sign.sh" \
    --here --pkcs12 "$keys/mailer.p12" "$work/mailed" "$work/mailed-signatures"
check "and says so" said "does not verify (a certificate of another purpose"
sed '1s/^./0/' "$out/signed/SHA256SUMS" >"$work/SHA256SUMS"
check "a changed line of SHA256SUMS fails its signature" \
    fails gpg --batch --verify "$out/signed/SHA256SUMS.asc" "$work/SHA256SUMS"
mkdir "$work/mine"
echo "a note" >"$work/mine/note.txt"
cp -r "$dist" "$work/again"
check "a folder of signatures holding a user's file is refused" fails bash "$ROOT/scripts/sign.sh" \
    --here --pkcs12 "$keys/signer.p12" "$work/again" "$work/mine"
check "and kept" grep -q "a note" "$work/mine/note.txt"
check "the release is left unsigned" test ! -e "$work/again/qingluo-$version-win32-unsigned.sha256"

rm -rf "$work"
check_totals
