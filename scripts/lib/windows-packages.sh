# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages of the Windows path: the MinGW cross compilers, Wine
# with qemu's i386 user emulator under it, NSIS and the tools of the tests.
# Source it after common.sh. The MinGW compilers are named in full where
# they are used (i686-w64-mingw32-g++-posix: Qt needs std::thread), so the
# machine's choice between the win32 and posix variants stays as it is.

WINDOWS_SOURCES=/etc/apt/sources.list.d/qingluo-windows.sources

# apt_has_suite TYPE SUITE: whether the machine's own apt sources hold that
# suite, as deb or deb-src, wherever and however they are written. The file
# this script writes does not count.
apt_has_suite() {
    apt-get indextargets --format '$(TARGET_OF) $(RELEASE) $(SOURCESENTRY)' 2>/dev/null \
        | awk -v type="$1" -v suite="$2" -v own="$WINDOWS_SOURCES:" \
            '$1 == type && $2 == suite && index($3, own) != 1 { found = 1 }
             END { exit !found }'
}

# What the Windows path needs beside the machine's own sources: Debian's
# qtbase source (deb-src) and, where the kernel runs no 32-bit code,
# bookworm-backports (for qemu 10, which runs Wine where bookworm's qemu 7.2
# does not). Only what the machine's own sources lack goes into
# $WINDOWS_SOURCES, from the mirror that they name. The file is written
# again when that changes and removed when they lack nothing, so that no
# suite is ever configured twice.
add_windows_sources() {
    require_debian_12 "The Windows build"
    local suite suites=() wanted=
    apt_has_suite deb-src bookworm || suites+=("deb-src bookworm")
    runs_i386_natively || apt_has_suite deb bookworm-backports || suites+=("deb bookworm-backports")
    if [ ${#suites[@]} -gt 0 ]; then
        machine_mirror
        wanted=$(for suite in "${suites[@]}"; do
            printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: main\n' \
                "${suite% *}" "$MIRROR" "${suite#* }"
            printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
        done)
    fi
    if [ -z "$wanted" ]; then
        [ -e "$WINDOWS_SOURCES" ] || return 0
        echo "== The machine's own sources have what the Windows path needs: removing" \
            "$WINDOWS_SOURCES"
        as_root rm -f "$WINDOWS_SOURCES"
    else
        [ "$(cat "$WINDOWS_SOURCES" 2>/dev/null)" != "$wanted" ] || return 0
        echo "== Adding ${suites[*]} from $MIRROR in $WINDOWS_SOURCES"
        printf '%s\n' "$wanted" | as_root tee "$WINDOWS_SOURCES" >/dev/null
    fi
    apt_get update -q
}

# 32-bit x86 code runs natively on most kernels; where it does not, qemu's
# i386 user emulator (bookworm's 7.2 cannot run Wine, the backport can) is
# registered for it through binfmt_misc, before the i386 packages whose
# scripts run 32-bit programs are installed.
I386_BINFMT=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F'

register_i386_emulator() {
    if runs_i386_natively; then
        return 0
    fi
    echo "== This kernel runs no 32-bit x86 code: registering qemu-i386"
    # The backport, even where bookworm's own qemu is installed already.
    local version
    version=$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null || true)
    if [[ $version != *bpo* ]]; then
        apt_get install -y -q --target-release=bookworm-backports qemu-user-static
    fi
    register_binfmt qemu-i386 "$I386_BINFMT"
    runs_i386_natively || fail "32-bit programs do not run, even with qemu-i386 registered"
}

# Whether a static 32-bit program (the smallest possible ELF) runs here, by
# itself or through a registered emulator.
runs_i386_natively() {
    local probe
    probe=$(mktemp)
    # A 32-bit ELF whose code is: mov eax, 1; xor ebx, ebx; int 0x80 (exit 0).
    printf '%b' \
        '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
        '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' \
        '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' \
        '\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00' \
        '\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
    chmod +x "$probe"
    local status=0
    "$probe" 2>/dev/null || status=$?
    rm -f "$probe"
    [ "$status" -eq 0 ]
}

# The compilers and tools that build Qt and the program for Windows.
install_windows_build_packages() {
    add_windows_sources
    install_packages dpkg-dev g++-mingw-w64-i686-posix binutils-mingw-w64-i686 \
        mingw-w64-i686-dev cmake make perl python3 git nsis
}

# Wine for 32-bit Windows programs, on a virtual X server, with a Chinese font.
install_wine() {
    add_architecture i386
    register_i386_emulator
    install_packages --no-install-recommends wine wine32:i386 xvfb xauth fonts-wqy-microhei
}
