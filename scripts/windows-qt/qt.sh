# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Qt that qingluo.exe links (Qt 5 for 32-bit Windows, static, with
# Debian 12's MinGW-w64) from Debian 12's qtbase source and Qt's own
# qtimageformats archive, once, into a cache entry, with the notices of what
# it holds (THIRD-PARTY-NOTICES.txt) and the exact sources (qt-source/).
# Source it after common.sh; build_windows_qt sets QT_WIN32_PREFIX. README.md
# beside it says what it builds and how the cache works.

# The sources, fixed here and nowhere else. qtbase: Debian's source package,
# from the pool of the machine's Debian mirror, or the .dsc named in
# QINGLUO_QTBASE_SOURCE with its archives beside it. qtimageformats: the tree
# of the tag v5.15.8-lts-lgpl of Qt's repository packed by git archive, named
# in QINGLUO_QTIMAGEFORMATS_SOURCE (it is published beside the downloads).
QT_SOURCE_PACKAGE=qtbase-opensource-src
QT_SOURCE_VERSION=5.15.8+dfsg-11+deb12u3
QT_SOURCE_DSC_SHA256=f442936526e336a033acb1021bfed0d59b42ee520483a015cf245478c75b3b7f
QT_UPSTREAM_VERSION=5.15.8
QT_IMAGEFORMATS_ARCHIVE=qtimageformats-$QT_UPSTREAM_VERSION.tar.xz
QT_IMAGEFORMATS_ARCHIVE_SHA256=4567bc094f9e41f715a0abb3e0bc4b0f0b21affa1878015a16fb33b0995bcc03
# The compilers and libraries that go into the build, by Debian package.
QT_TOOLCHAIN_PACKAGES=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev
    binutils-mingw-w64-i686)
# Qt's own default prefix, stored in QtCore whatever folder it is installed in.
QT_STORED_PREFIX=/usr/local/Qt-$QT_UPSTREAM_VERSION
QT_BUILDER_DIR=$ROOT/scripts/windows-qt

# TIFF and WebP from the module's own copies of libtiff and libwebp.
QT_IMAGEFORMATS_OPTIONS=(-qt-tiff -qt-webp -no-jasper -no-mng)
QT_CONFIGURE_OPTIONS=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32-
    # The POSIX-threads compilers (Qt needs std::thread), by their full names.
    QMAKE_CC=i686-w64-mingw32-gcc-posix QMAKE_CXX=i686-w64-mingw32-g++-posix
    QMAKE_LINK=i686-w64-mingw32-g++-posix
    QMAKE_LINK_C=i686-w64-mingw32-gcc-posix
    -static -release -optimize-size -opensource -confirm-license -nomake examples -nomake tests
    -no-{opengl,dbus,icu,openssl} -qt-{zlib,libpng,libjpeg,pcre,harfbuzz}
    # Windows draws text with its own engines; Debian's source lacks Wintab.
    -no-freetype -no-feature-tabletevent
    # What the program cannot reach: modules and classes, document formats,
    # styles, widgets and dialogs. Those its window and the native style use,
    # accessibility, input methods, the clipboard and drag and drop stay.
    -no-feature-{sql,network,xml,concurrent,printer,xmlstream,big_codecs,mimetype}
    -no-feature-{statemachine,timezone,topleveldomain,sharedmemory,systemsemaphore}
    -no-feature-{jalalicalendar,islamiccivilcalendar,transposeproxymodel,concatenatetablesproxymodel}
    -no-feature-{pdf,textodfwriter,textmarkdownreader,textmarkdownwriter,movie,picture}
    -no-feature-{systemtrayicon,style-fusion,style-stylesheet,graphicsview,mdiarea,splitter}
    -no-feature-{toolbox,calendarwidget,datetimeedit,dial,lcdnumber,splashscreen,fontcombobox}
    -no-feature-{commandlinkbutton,keysequenceedit,textbrowser,syntaxhighlighter,colordialog}
    -no-feature-{filedialog,fontdialog,errormessage,wizard,progressdialog,dirmodel}
    -no-feature-{filesystemmodel,columnview,tablewidget,treewidget,listwidget}
    -no-feature-{datawidgetmapper,undoview,undogroup,undostack,undocommand}
)

sha256_of() {
    sha256sum <"$1" | cut -c1-64
}

# check_pinned FILE DIGEST VARIABLE [HINT]: FILE, named in VARIABLE, has DIGEST.
check_pinned() {
    [ -f "$1" ] || fail "$3 names '$1', which is no file${4:+ ($4)}"
    [ "$(sha256_of "$1")" = "$2" ] || fail "$1 has the SHA-256 $(sha256_of "$1"), not $2:" \
        "the Windows downloads are built from the file of that digest, named in $3"
}

# qt_key_inputs: QT_INPUTS, everything that decides the Windows Qt, a line
# each; the cache key is its digest. The steps of the build count, not the
# rest of this file.
qt_key_inputs() {
    local package version compiler
    check_pinned "${QINGLUO_QTIMAGEFORMATS_SOURCE:-}" \
        "$QT_IMAGEFORMATS_ARCHIVE_SHA256" QINGLUO_QTIMAGEFORMATS_SOURCE \
        "it is published beside the downloads"
    QT_INPUTS="qtbase $QT_SOURCE_PACKAGE $QT_SOURCE_VERSION $QT_SOURCE_DSC_SHA256
qtimageformats $QT_IMAGEFORMATS_ARCHIVE $QT_IMAGEFORMATS_ARCHIVE_SHA256"
    for package in "${QT_TOOLCHAIN_PACKAGES[@]}"; do
        version=$(dpkg-query -W -f='${Version}' "$package")
        QT_INPUTS+=$'\n'"toolchain $package $version"
    done
    compiler=$(i686-w64-mingw32-g++-posix --version)
    QT_INPUTS+="
compiler ${compiler%%$'\n'*}
configure -prefix $QT_STORED_PREFIX ${QT_CONFIGURE_OPTIONS[*]}
qtimageformats ${QT_IMAGEFORMATS_OPTIONS[*]}
build $(declare -f build_qt_entry | sha256sum | cut -c1-64)
notices $(sha256_of "$QT_BUILDER_DIR/notices.py")"
}

# build_windows_qt: QT_WIN32_PREFIX, a whole cache entry for these inputs,
# built if there is none. One run at a time looks and builds (qt.lock); a run
# holds a shared lock on the entry it uses until it ends, and entries of
# other keys go once no run holds theirs.
build_windows_qt() {
    local key entry
    mkdir -p "$QINGLUO_CACHE"
    qt_key_inputs
    key=$(printf '%s\n' "$QT_INPUTS" | sha256sum | cut -c1-12)
    QT_WIN32_PREFIX=$QINGLUO_CACHE/qt-$QT_SOURCE_VERSION-win32-$key
    [ -z "${QT_ENTRY_LOCK:-}" ] || exec {QT_ENTRY_LOCK}>&- # a second call gives up the first's
    exec {QT_CACHE_LOCK}>"$QINGLUO_CACHE/qt.lock"
    flock -n "$QT_CACHE_LOCK" || { echo "== Another run is building the Windows Qt; waiting"
        flock "$QT_CACHE_LOCK"; }
    exec {QT_ENTRY_LOCK}>"$QT_WIN32_PREFIX.lock"
    if [ -f "$QT_WIN32_PREFIX/.sha256" ] \
        && (cd "$QT_WIN32_PREFIX" && sha256sum --quiet --strict -c .sha256 >/dev/null 2>&1); then
        echo "== Windows Qt from the cache: $QT_WIN32_PREFIX"
    else
        [ ! -e "$QT_WIN32_PREFIX" ] || echo "== $QT_WIN32_PREFIX has changed: building it again"
        flock "$QT_ENTRY_LOCK" # waits for the runs that still use it
        rm -rf "$QT_WIN32_PREFIX" "$QINGLUO_CACHE"/qt-build.* "$QINGLUO_CACHE"/qt-*.part
        build_qt_entry "$QT_WIN32_PREFIX"
    fi
    flock -s "$QT_ENTRY_LOCK"
    for entry in "$QINGLUO_CACHE"/qt-*-win32-*; do
        [ "$entry" != "$QT_WIN32_PREFIX" ] && [ "${entry%.lock}" = "$entry" ] || continue
        (flock -n 9 && rm -rf "$entry" "$entry.lock") 9>"$entry.lock" \
            && echo "== Removed an unused Windows Qt: $entry"
    done
    exec {QT_CACHE_LOCK}>&-
}

# fetch_qt_sources DIR: both sources into DIR, checked: the .dsc against
# its pinned digest, and each archive it names against the digest it gives
# (dget itself ends well whatever it could not fetch).
fetch_qt_sources() {
    local dsc=${QINGLUO_QTBASE_SOURCE:-} name digest file
    name=${QT_SOURCE_PACKAGE}_$QT_SOURCE_VERSION.dsc
    if [ -n "$dsc" ]; then
        dsc=file://$(realpath "$dsc")
    else
        machine_mirror
        dsc=${MIRROR%/}/pool/main/q/$QT_SOURCE_PACKAGE/$name
    fi
    mkdir -p "$1"
    (cd "$1" && dget --quiet --download-only --allow-unauthenticated "$dsc") || true
    [ -f "$1/$name" ] || fail "$dsc could not be fetched: Debian's mirrors keep only the" \
        "newest version of a release; name the .dsc published beside the downloads, with" \
        "its archives, in QINGLUO_QTBASE_SOURCE"
    check_pinned "$1/$name" "$QT_SOURCE_DSC_SHA256" QINGLUO_QTBASE_SOURCE
    while read -r digest _ file; do
        [ -f "$1/$file" ] && [ "$(sha256_of "$1/$file")" = "$digest" ] \
            || fail "$file, which $dsc names, could not be fetched or is not the file it names"
    done < <(sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\} .*\)/\1/p' "$1/$name")
    cp "$QINGLUO_QTIMAGEFORMATS_SOURCE" "$1/$QT_IMAGEFORMATS_ARCHIVE"
}

# build_qt_entry PREFIX: Qt built in a work folder of the cache and installed
# into PREFIX.part, which becomes PREFIX once whole.
build_qt_entry() {
    local prefix=$1 work map
    echo "== Building the Windows Qt (once; about 25 minutes on two cores) into $prefix"
    work=$(mktemp -d "$QINGLUO_CACHE/qt-build.XXXXXX")
    map="-ffile-prefix-map=$work/="
    fetch_qt_sources "$work/sources"
    dpkg-source --no-copy -x "$work/sources/${QT_SOURCE_PACKAGE}_$QT_SOURCE_VERSION.dsc" \
        "$work/qtbase" >/dev/null
    mkdir "$work/qtimageformats" "$work/qtbase-build" "$work/qtimageformats-build"
    tar -xJf "$work/sources/$QT_IMAGEFORMATS_ARCHIVE" -C "$work/qtimageformats" \
        --strip-components=1 --no-same-owner
    run_logged "$work/qtbase-build" configure "$work/qtbase/configure" \
        -prefix "$QT_STORED_PREFIX" -extprefix "$prefix.part" "${QT_CONFIGURE_OPTIONS[@]}" \
        "QMAKE_CFLAGS+=$map" "QMAKE_CXXFLAGS+=$map"
    run_logged "$work/qtbase-build" make make -j"$(nproc)"
    run_logged "$work/qtbase-build" install make install
    run_logged "$work/qtimageformats-build" configure "$prefix.part/bin/qmake" \
        "$work/qtimageformats" -- "${QT_IMAGEFORMATS_OPTIONS[@]}"
    run_logged "$work/qtimageformats-build" make make -j"$(nproc)"
    run_logged "$work/qtimageformats-build" install make install
    printf '%s\n' -prefix "$QT_STORED_PREFIX" "${QT_CONFIGURE_OPTIONS[@]}" >"$work/qtbase.options"
    printf '%s\n' "${QT_IMAGEFORMATS_OPTIONS[@]}" >"$work/qtimageformats.options"
    python3 "$QT_BUILDER_DIR/notices.py" --version "$QT_UPSTREAM_VERSION" \
        --qtbase "$work/qtbase" "$work/qtbase-build" "$work/qtbase.options" \
        "the Debian source package $QT_SOURCE_PACKAGE, version $QT_SOURCE_VERSION (its .dsc has the SHA-256 $QT_SOURCE_DSC_SHA256)" \
        --qtimageformats "$work/qtimageformats" "$work/qtimageformats-build" \
        "$work/qtimageformats.options" \
        "Qt's archive $QT_IMAGEFORMATS_ARCHIVE (SHA-256 $QT_IMAGEFORMATS_ARCHIVE_SHA256), the tree of the tag v$QT_UPSTREAM_VERSION-lts-lgpl of https://code.qt.io/qt/qtimageformats.git" \
        --compiler i686-w64-mingw32-g++-posix --output "$prefix.part/THIRD-PARTY-NOTICES.txt"
    mkdir "$prefix.part/qt-source"
    cp "$work"/sources/* "$prefix.part/qt-source/"
    chmod 0644 "$prefix.part"/qt-source/*
    (cd "$prefix.part" && find . -type f ! -name .sha256 -print0 | sort -z \
        | xargs -0 -r sha256sum >.sha256)
    mv "$prefix.part" "$prefix"
    rm -rf "$work"
}

# run_logged DIR STEP COMMAND...: the command in DIR, its output in
# DIR/STEP.log, the end of which is shown if it fails.
run_logged() {
    local dir=$1 step=$2
    shift 2
    (cd "$dir" && "$@" >"$step.log" 2>&1) \
        || { tail -n 40 "$dir/$step.log" >&2; fail "$step in $dir failed"; }
}
