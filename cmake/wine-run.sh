#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# wine-run.sh PROGRAM.exe [ARGUMENT...]: runs a Windows program under Wine in
# the Wine prefix that release.sh prepared (WINEPREFIX), and exits with its
# exit code. The cross build's ctest runs every test through it, and
# make_wine_prefix (scripts/lib/packages.sh) prepares the prefix through it
# (wine-run.sh wineboot --init).
set -euo pipefail
shopt -s inherit_errexit
if [ -z "${WINEPREFIX:-}" ]; then
    echo "wine-run.sh: WINEPREFIX is not set; scripts/release.sh prepares one" >&2
    exit 2
fi
if [ "$1" != wineboot ] && [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine-run.sh: WINEPREFIX names no prepared Wine prefix; scripts/release.sh prepares one" >&2
    exit 2
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: the programs need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Where qemu runs the 32-bit code: a processor without AVX2, whose
# instructions in Qt's drawing code it does not emulate.
export QEMU_CPU=${QEMU_CPU:-Nehalem}
exec wine "$@"
