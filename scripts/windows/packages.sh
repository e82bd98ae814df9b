# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages of the Windows path: the MinGW cross compilers, Wine
# with qemu's i386 user emulator under it, NSIS and the tools of the tests.
# Source it from windows.sh.

WINDOWS_SOURCES=/etc/apt/sources.list.d/qingluo-windows.sources

# The published downloads are built with Debian 12's MinGW-w64, NSIS and
# Wine and from Debian 12's qtbase source; their bytes depend on them.
require_debian_12() {
    local id codename name
    id=$(. /etc/os-release && echo "${ID:-}")
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    name=$(. /etc/os-release && echo "${PRETTY_NAME:-unknown}")
    if [ "$id" != debian ] || [ "$codename" != bookworm ]; then
        echo "error: the Windows build needs Debian 12 (bookworm), and this is $name:" \
            "the downloads are built with Debian 12's compilers, NSIS and Wine and from its" \
            "qtbase source. Nothing was changed." >&2
        exit 1
    fi
}

# apt_has_suite TYPE SUITE: whether apt's sources already hold that suite,
# as deb or deb-src, wherever and however it is configured.
apt_has_suite() {
    apt-get indextargets --format '$(TARGET_OF) $(RELEASE)' 2>/dev/null | grep -qx "$1 $2"
}

# What the Windows path needs beside the machine's own sources: Debian's
# qtbase source (deb-src) and, where the kernel runs no 32-bit code,
# bookworm-backports (for qemu 10, which runs Wine where bookworm's qemu 7.2
# does not). Only what is missing is added, from the mirror that the
# machine's own sources name.
add_windows_sources() {
    require_debian_12
    [ -f "$WINDOWS_SOURCES" ] && return 0
    local mirror suites=()
    apt_has_suite deb-src bookworm || suites+=("deb-src bookworm")
    runs_i386_natively || apt_has_suite deb bookworm-backports || suites+=("deb bookworm-backports")
    [ ${#suites[@]} -eq 0 ] && return 0
    mirror=$(machine_mirror)
    echo "== Adding ${suites[*]} from $mirror in $WINDOWS_SOURCES"
    local suite
    for suite in "${suites[@]}"; do
        printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: main\n' \
            "${suite% *}" "$mirror" "${suite#* }"
        printf 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n'
    done | as_root tee "$WINDOWS_SOURCES" >/dev/null
    as_root apt-get update -q
}

# The posix-threads variants of the MinGW compilers: Qt needs std::thread.
select_posix_mingw() {
    local tool
    for tool in gcc g++; do
        as_root update-alternatives --set "i686-w64-mingw32-$tool" \
            "/usr/bin/i686-w64-mingw32-$tool-posix" >/dev/null
    done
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
    if [[ $(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null) != *bpo* ]]; then
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
            --target-release=bookworm-backports qemu-user-static
    fi
    register_binfmt qemu-i386 "$I386_BINFMT"
    runs_i386_natively || {
        echo "error: 32-bit programs do not run, even with qemu-i386 registered" >&2
        return 1
    }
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
    select_posix_mingw
}

# Wine for 32-bit Windows programs, on a virtual X server, with a Chinese font.
install_wine() {
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
        as_root apt-get update -q
    fi
    register_i386_emulator
    install_packages --no-install-recommends wine wine32:i386 xvfb xauth fonts-wqy-microhei
}
