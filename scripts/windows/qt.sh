# Builds Qt for 32-bit Windows (static, MinGW) from Debian's own qtbase source,
# once: the installed prefix is kept in a cache outside the clone, keyed by the
# source version and the configure options. Source it from windows.sh; it sets
# QT_WIN32_PREFIX.

QT_SOURCE_PACKAGE=qtbase-opensource-src
QT_CONFIGURE_OPTIONS=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32-
    -static -release -opensource -confirm-license
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-openssl
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-freetype -qt-harfbuzz
    # Debian's source leaves out the Wintab headers: no tablet events.
    -no-feature-tabletevent
    # What the program does not use.
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
    -no-feature-printer
)

# The version of the source package apt would fetch.
qt_source_version() {
    apt-cache showsrc "$QT_SOURCE_PACKAGE" 2>/dev/null \
        | awk '/^Version:/ { print $2 }' | sort -V | tail -n 1
}

build_windows_qt() {
    local version key work
    version=$(qt_source_version)
    [ -n "$version" ] || { echo "error: no source package $QT_SOURCE_PACKAGE" >&2; return 1; }
    key=$(printf '%s\n' "$version" "${QT_CONFIGURE_OPTIONS[@]}" | sha256sum | cut -c1-12)
    QT_WIN32_PREFIX=$QINGLUO_CACHE/qt-$version-win32-$key
    if [ -f "$QT_WIN32_PREFIX/.complete" ]; then
        echo "== Windows Qt $version from the cache: $QT_WIN32_PREFIX"
        return 0
    fi
    echo "== Building Windows Qt $version (once; about 35 minutes) into $QT_WIN32_PREFIX"
    rm -rf "$QT_WIN32_PREFIX" "$QINGLUO_CACHE"/qt-build.*
    work=$(mktemp -d "$QINGLUO_CACHE/qt-build.XXXXXX")
    (
        set -euo pipefail
        trap 'echo "error: the Windows Qt build failed; its files are in $work" >&2' ERR
        cd "$work"
        apt-get source --download-only -q "$QT_SOURCE_PACKAGE=$version" >/dev/null
        dpkg-source --no-check -x ./*.dsc source >/dev/null
        mkdir build
        cd build
        MAKEFLAGS=-j$(nproc) ../source/configure -prefix "$QT_WIN32_PREFIX" \
            "${QT_CONFIGURE_OPTIONS[@]}" >configure.log 2>&1 \
            || { tail -n 40 configure.log >&2; exit 1; }
        make -j"$(nproc)" >make.log 2>&1 || { tail -n 60 make.log >&2; exit 1; }
        make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
    )
    rm -rf "$work"
    printf '%s\n' "$version" "${QT_CONFIGURE_OPTIONS[@]}" >"$QT_WIN32_PREFIX/.complete"
    # Builds under other keys are stale now.
    find "$QINGLUO_CACHE" -mindepth 1 -maxdepth 1 -name 'qt-*-win32-*' \
        ! -path "$QT_WIN32_PREFIX" -exec rm -rf {} +
}
