# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# The 32-bit Wine prefix the Windows tests run in, with Chinese fonts.
# Source it from windows.sh.

# The fonts Windows programs ask for by name, and the fonts Wine links
# behind the user interface fonts for the characters they lack: all become
# the Chinese font of the Debian package fonts-wqy-microhei.
CHINESE_FONT="WenQuanYi Micro Hei"
CHINESE_FONT_FILE=wqy-microhei.ttc
REPLACED_FONTS=("Microsoft YaHei" "Microsoft YaHei UI" "微软雅黑" "SimSun" "NSimSun" "宋体"
    "新宋体" "SimHei" "黑体" "KaiTi" "楷体" "FangSong" "仿宋")
LINKED_FONTS=("Tahoma" "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif")

# A REG_MULTI_SZ value as a .reg file writes it: hex(7) of its UTF-16LE text.
multi_string_hex() {
    printf '%s\0\0' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -v -tx1 \
        | tr -s ' \n' ' ' | sed 's/^ //; s/ $//; s/ /,/g'
}

# The registry file, as Windows' regedit reads it: UTF-16LE with a BOM.
write_font_registry() {
    local file=$1 name
    {
        printf 'Windows Registry Editor Version 5.00\r\n\r\n'
        printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for name in "${REPLACED_FONTS[@]}"; do
            printf '"%s"="%s"\r\n' "$name" "$CHINESE_FONT"
        done
        printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]\r\n'
        local link
        link=$(multi_string_hex "$CHINESE_FONT_FILE,$CHINESE_FONT")
        for name in "${LINKED_FONTS[@]}"; do
            printf '"%s"=hex(7):%s\r\n' "$name" "$link"
        done
        # Wine passes no QT_* variable of its own environment on to Windows
        # programs. Without this one, Qt sends a program's debug output and
        # a test's results, where no console window is, to the debugger.
        printf '\r\n[HKEY_CURRENT_USER\\Environment]\r\n"QT_FORCE_STDERR_LOGGING"="1"\r\n'
    } | iconv -f UTF-8 -t UTF-16LE | { printf '\xff\xfe'; cat; } >"$file"
}

# make_wine_prefix DIR: a fresh 32-bit prefix in DIR, unless DIR holds one
# made with the same registry settings (their digest is in .qingluo-prefix).
make_wine_prefix() {
    local prefix=$1 registry digest
    registry=$(mktemp --suffix=.reg)
    write_font_registry "$registry"
    digest=$(sha256sum <"$registry")
    if [ "$(cat "$prefix/.qingluo-prefix" 2>/dev/null)" = "$digest" ]; then
        rm -f "$registry"
        return 0
    fi
    echo "== Preparing a 32-bit Wine prefix in $prefix"
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    (
        trap 'rm -f "$registry"' EXIT
        export WINEPREFIX=$prefix WINEARCH=win32
        "$ROOT/cmake/wine-run.sh" wineboot --init
        wineserver --wait
        "$ROOT/cmake/wine-run.sh" regedit /S "$registry"
        wineserver --wait
    )
    echo "$digest" >"$prefix/.qingluo-prefix"
}
