# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# What a release needs on Debian 12 (its root, or the machine of release.sh
# --here), and the Wine prefix of the Windows tests. Source it after
# common.sh.

# install_release_packages SOURCE yes|no: the build dependencies of the
# package in SOURCE for amd64 and, cross, for arm64; MinGW-w64, NSIS and
# osslsigncode (which attaches signatures); lintian and blhc; and, for the
# tests, Wine on a virtual X server with a Chinese font, with qemu's i386
# user emulator where the kernel runs no 32-bit code (bookworm's qemu 7.2
# cannot run Wine; its backport can).
install_release_packages() {
    add_architecture arm64
    install_packages blhc cmake crossbuild-essential-arm64 devscripts g++-mingw-w64-i686-posix \
        gcc-mingw-w64-i686-posix git lintian mingw-w64-i686-dev nsis osslsigncode python3
    apt_get build-dep -y -q "$1" >/dev/null
    apt_get build-dep -y -q -a arm64 -P cross,nocheck "$1" >/dev/null
    [ "$2" = yes ] || return 0
    add_architecture i386
    if ! runs_i386; then
        [[ $(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null || true) == *bpo* ]] \
            || apt_get install -y -q qemu-user-static/bookworm-backports >/dev/null \
            || fail "this kernel runs no 32-bit code, and Wine needs qemu-user-static from" \
                "bookworm-backports, which apt here does not offer: release.sh without --here" \
                "builds in a root that has it; DEB_BUILD_OPTIONS=nocheck leaves the tests out"
        register_binfmt qemu-i386 "$I386_BINFMT"
        runs_i386 || fail "32-bit programs do not run, even with qemu-i386 registered"
    fi
    install_packages --no-install-recommends wine wine32:i386 xvfb xauth fonts-wqy-microhei
}

I386_BINFMT=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F'

# runs_i386: whether the smallest static 32-bit program runs here (mov eax,
# 1; xor ebx, ebx; int 0x80), by itself or through a registered emulator.
runs_i386() {
    local probe status=0
    probe=$(mktemp)
    printf '%b' '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00' \
        '\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00' \
        '\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00' \
        '\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08' \
        '\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00' \
        '\x00\x10\x00\x00\xb8\x01\x00\x00\x00\x31\xdb\xcd\x80' >"$probe"
    chmod +x "$probe"
    "$probe" 2>/dev/null || status=$?
    rm -f "$probe"
    [ "$status" -eq 0 ]
}

# The fonts Windows programs ask for by name, and those Wine links behind
# its user interface fonts, all become the Chinese font of fonts-wqy-microhei.
CHINESE_FONT="WenQuanYi Micro Hei"
REPLACED_FONTS=("Microsoft YaHei" "Microsoft YaHei UI" "微软雅黑" "SimSun" "NSimSun" "宋体"
    "新宋体" "SimHei" "黑体" "KaiTi" "楷体" "FangSong" "仿宋")
LINKED_FONTS=("Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif")

# make_wine_prefix DIR: a fresh 32-bit Wine prefix with those fonts, and Qt's
# output on standard error (Wine passes no QT_* variable on to Windows
# programs, and Qt sends the output of one without a console to the
# debugger).
make_wine_prefix() {
    local name link
    # A REG_MULTI_SZ value as regedit reads it: hex(7) of its UTF-16LE text.
    link=$(printf 'wqy-microhei.ttc,%s\0\0' "$CHINESE_FONT" | iconv -f UTF-8 -t UTF-16LE \
        | od -An -v -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/ /,/g')
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for name in "${REPLACED_FONTS[@]}"; do
            printf '"%s"="%s"\r\n' "$name" "$CHINESE_FONT"
        done
        printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
        for name in "${LINKED_FONTS[@]}"; do
            printf '"%s"=hex(7):%s\r\n' "$name" "$link"
        done
        printf '\r\n[HKEY_CURRENT_USER\\Environment]\r\n"QT_FORCE_STDERR_LOGGING"="1"\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$1.reg"
    echo "== Preparing a 32-bit Wine prefix in $1"
    WINEPREFIX=$1 WINEARCH=win32 "$ROOT/cmake/wine-run.sh" wineboot --init
    WINEPREFIX=$1 wineserver --wait
    WINEPREFIX=$1 "$ROOT/cmake/wine-run.sh" regedit /S "$1.reg"
    WINEPREFIX=$1 wineserver --wait
}
