#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# signrelease.sh RELEASE INRELEASE RELEASE_GPG: run by reprepro (SignWith in
# apt-repository.sh), signs an apt repository's Release file with the key in
# QINGLUO_OPENPGP_KEY: inline as INRELEASE, detached as RELEASE_GPG. A
# passphrase comes from the file in QINGLUO_SIGNING_PASSPHRASE_FILE, or from
# QINGLUO_SIGNING_PASSPHRASE, through a pipe.
set -euo pipefail
shopt -s inherit_errexit
options=(--batch --yes --local-user "${QINGLUO_OPENPGP_KEY:?}" --digest-algo SHA512)
if [ -n "${QINGLUO_SIGNING_PASSPHRASE_FILE:-}" ]; then
    options+=(--pinentry-mode loopback --passphrase-file "$QINGLUO_SIGNING_PASSPHRASE_FILE")
elif [ -n "${QINGLUO_SIGNING_PASSPHRASE+set}" ]; then
    options+=(--pinentry-mode loopback --passphrase-fd 0)
fi
printf '%s' "${QINGLUO_SIGNING_PASSPHRASE:-}" | gpg "${options[@]}" --clearsign --output "$2" "$1"
printf '%s' "${QINGLUO_SIGNING_PASSPHRASE:-}" | gpg "${options[@]}" --armor --detach-sign \
    --output "$3" "$1"
