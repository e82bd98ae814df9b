# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 松石客
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt for 32-bit Windows (static, MinGW-w64) from Debian 12's qtbase
# source and the qtimageformats module of the same release, once, into a
# cache entry outside the clone, with the notices of everything that goes
# from it into a program (THIRD-PARTY-NOTICES.txt) and the exact sources it
# was built from (qt-source/). Source it after common.sh and
# windows-packages.sh; build_windows_qt sets QT_WIN32_PREFIX. README.md
# beside it says what it builds, from what, and how the cache works.
#
# Nothing of the machine that builds it goes into the binaries: the folders
# of the build are mapped to fixed names in the compilers' file names
# (-ffile-prefix-map), and the prefix that QtCore stores is Qt's own default
# one, while the files are installed into the cache (-extprefix). A static Qt
# loads no plug-ins from its prefix, so it is never looked at.

# The sources of the published downloads, fixed here and nowhere else.
# qtbase: Debian 12's source package, fetched with apt while Debian's mirror
# serves that version, else from the .dsc named in QINGLUO_QTBASE_SOURCE
# (with the two archives it names beside it, as windows.sh publishes them).
QT_SOURCE_PACKAGE=qtbase-opensource-src
QT_SOURCE_VERSION=5.15.8+dfsg-11+deb12u3
QT_SOURCE_DSC_SHA256=f442936526e336a033acb1021bfed0d59b42ee520483a015cf245478c75b3b7f
QT_UPSTREAM_VERSION=5.15.8
# qtimageformats: the archive named in QINGLUO_QTIMAGEFORMATS_SOURCE, which
# must be this one (the tree of the tag v5.15.8-lts-lgpl of Qt's public
# repository, packed by git archive), else Debian's source package of the
# same release.
QT_IMAGEFORMATS_PACKAGE=qtimageformats-opensource-src
QT_IMAGEFORMATS_ARCHIVE=qtimageformats-$QT_UPSTREAM_VERSION.tar.xz
QT_IMAGEFORMATS_ARCHIVE_SHA256=4567bc094f9e41f715a0abb3e0bc4b0f0b21affa1878015a16fb33b0995bcc03
# The compilers and libraries that go into the build, by Debian package.
QT_TOOLCHAIN_PACKAGES=(g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix mingw-w64-i686-dev
    binutils-mingw-w64-i686)
# Qt's own default prefix, the same on every machine.
QT_STORED_PREFIX=/usr/local/Qt-$QT_UPSTREAM_VERSION
QT_BUILDER_DIR=$ROOT/scripts/windows-qt

# The image formats beside qtbase's GIF, ICO and JPEG, each from the code
# that comes with the module; no JPEG 2000 (Jasper) and no MNG.
QT_IMAGEFORMATS_OPTIONS=(-qt-tiff -qt-webp -no-jasper -no-mng)
QT_CONFIGURE_OPTIONS=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=i686-w64-mingw32-
    # The posix-threads variants of Debian's MinGW-w64 compilers (Qt needs
    # std::thread), by their full names: the plain names are whichever
    # variant the machine has chosen. Stored for the modules built later.
    QMAKE_CC=i686-w64-mingw32-gcc-posix QMAKE_CXX=i686-w64-mingw32-g++-posix
    QMAKE_LINK=i686-w64-mingw32-g++-posix QMAKE_LINK_C=i686-w64-mingw32-gcc-posix
    -static -release -optimize-size -opensource -confirm-license
    -nomake examples -nomake tests
    -no-opengl -no-dbus -no-icu -no-openssl
    -qt-zlib -qt-libpng -qt-libjpeg -qt-pcre -qt-harfbuzz
    # Windows draws text with its own font engines (GDI, and DirectWrite
    # when the display is scaled); FreeType is only used when asked for.
    -no-freetype
    # Debian's source leaves out the Wintab headers: no tablet events.
    -no-feature-tabletevent
    # Modules and core classes that the program does not use.
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
    -no-feature-printer -no-feature-xmlstream -no-feature-big_codecs
    -no-feature-mimetype -no-feature-statemachine -no-feature-timezone
    -no-feature-topleveldomain -no-feature-sharedmemory -no-feature-systemsemaphore
    -no-feature-jalalicalendar -no-feature-islamiccivilcalendar
    -no-feature-transposeproxymodel -no-feature-concatenatetablesproxymodel
    # Document formats and images it never reads or writes.
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader
    -no-feature-textmarkdownwriter -no-feature-movie -no-feature-picture
    -no-feature-systemtrayicon
    # Styles other than the native one, and widgets and dialogs that the
    # window does not have. The window's own (group box, radio button, push
    # button, plain-text edit with its context menu, label), accessibility,
    # input methods, the clipboard and drag and drop all stay, and so do the
    # widgets whose classes the native style refers to (main window and
    # tool bar, tab bar, tree and table views, input dialog, message box).
    -no-feature-style-fusion -no-feature-style-stylesheet
    -no-feature-graphicsview -no-feature-mdiarea -no-feature-splitter -no-feature-toolbox
    -no-feature-calendarwidget -no-feature-datetimeedit -no-feature-dial
    -no-feature-lcdnumber -no-feature-splashscreen -no-feature-fontcombobox
    -no-feature-commandlinkbutton -no-feature-keysequenceedit -no-feature-textbrowser
    -no-feature-syntaxhighlighter -no-feature-colordialog -no-feature-filedialog
    -no-feature-fontdialog -no-feature-errormessage -no-feature-wizard
    -no-feature-progressdialog -no-feature-dirmodel -no-feature-filesystemmodel
    -no-feature-columnview -no-feature-tablewidget -no-feature-treewidget
    -no-feature-listwidget -no-feature-datawidgetmapper -no-feature-undoview
    -no-feature-undogroup -no-feature-undostack -no-feature-undocommand
)

# The newest version of a source package of that upstream release that apt
# offers, or nothing.
source_package_version() {
    apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' \
        | while read -r version; do
            [ "$(upstream_version "$version")" = "$2" ] && echo "$version"
        done | sort -V | tail -n 1
}

# upstream_version 5.15.8+dfsg-11+deb12u3 prints 5.15.8.
upstream_version() {
    local version=${1#*:}
    version=${version%-*}
    echo "${version%%[+~]*}"
}

# dsc_sha256 PACKAGE VERSION: the SHA-256 of that version's .dsc, as apt's
# index of the sources gives it.
dsc_sha256() {
    apt-cache showsrc "$1" 2>/dev/null | awk -v name="$1_${2#*:}.dsc" '
        /^Checksums-Sha256:/ { listing = 1; next }
        /^[^ ]/ { listing = 0 }
        listing && $3 == name { print $1; exit }'
}

sha256_of() {
    sha256sum <"$1" | cut -c1-64
}

# The origin of each module in the words of the notices: the same however
# the files were fetched, since they are the same files.
qtbase_origin() {
    echo "the Debian source package $QT_SOURCE_PACKAGE, version $QT_SOURCE_VERSION" \
        "(its .dsc has the SHA-256 $QT_SOURCE_DSC_SHA256 and names the two archives" \
        "that hold the source), published beside the downloads of this program and" \
        "kept by Debian (apt-get source $QT_SOURCE_PACKAGE=$QT_SOURCE_VERSION, or" \
        "https://snapshot.debian.org/package/$QT_SOURCE_PACKAGE/$QT_SOURCE_VERSION/)"
}

imageformats_origin() { # imageformats_origin [DEBIAN_VERSION DSC_SHA256]
    if [ $# -eq 0 ]; then
        echo "Qt's own source of qtimageformats $QT_UPSTREAM_VERSION: the tree of the tag" \
            "v$QT_UPSTREAM_VERSION-lts-lgpl of Qt's public repository" \
            "(https://code.qt.io/qt/qtimageformats.git), packed by git archive as" \
            "$QT_IMAGEFORMATS_ARCHIVE (SHA-256 $QT_IMAGEFORMATS_ARCHIVE_SHA256)," \
            "published beside the downloads of this program"
    else
        echo "the Debian source package $QT_IMAGEFORMATS_PACKAGE, version $1 (its .dsc" \
            "has the SHA-256 $2), published beside the downloads of this program and" \
            "kept by Debian (apt-get source $QT_IMAGEFORMATS_PACKAGE=$1, or" \
            "https://snapshot.debian.org/package/$QT_IMAGEFORMATS_PACKAGE/$1/)"
    fi
}

# check_source FILE qtbase|qtimageformats: whether FILE is the pinned .dsc
# of qtbase or the pinned archive of qtimageformats; if not, says so, with
# both digests and the variable that names a file in place of a download.
check_source() {
    local file=$1 variable digest name found
    case $2 in
    qtbase)
        variable=QINGLUO_QTBASE_SOURCE digest=$QT_SOURCE_DSC_SHA256
        name=${QT_SOURCE_PACKAGE}_$QT_SOURCE_VERSION.dsc
        ;;
    qtimageformats)
        variable=QINGLUO_QTIMAGEFORMATS_SOURCE digest=$QT_IMAGEFORMATS_ARCHIVE_SHA256
        name="$QT_IMAGEFORMATS_ARCHIVE (the tree of the tag v$QT_UPSTREAM_VERSION-lts-lgpl"
        name+=" of https://code.qt.io/qt/qtimageformats.git packed by git archive)"
        ;;
    esac
    if [ ! -f "$file" ]; then
        echo "error: $file, named in $variable, is no file" >&2
        return 1
    fi
    found=$(sha256_of "$file")
    if [ "$found" != "$digest" ]; then
        echo "error: $file has the SHA-256 $found: it is not $name, SHA-256 $digest," \
            "which the Windows downloads are built from. $variable names that file" \
            "in place of a download." >&2
        return 1
    fi
}

# Where qtimageformats comes from, as a line of the cache key: the archive
# named in QINGLUO_QTIMAGEFORMATS_SOURCE (checked here, before anything is
# built), else Debian's source package of the same release that apt offers.
imageformats_identity() {
    local archive=${QINGLUO_QTIMAGEFORMATS_SOURCE:-} version digest
    if [ -n "$archive" ]; then
        check_source "$archive" qtimageformats || return 1
        echo "qtimageformats archive $QT_IMAGEFORMATS_ARCHIVE $QT_IMAGEFORMATS_ARCHIVE_SHA256"
        return 0
    fi
    version=$(source_package_version "$QT_IMAGEFORMATS_PACKAGE" "$QT_UPSTREAM_VERSION")
    digest=${version:+$(dsc_sha256 "$QT_IMAGEFORMATS_PACKAGE" "$version")}
    if [ -z "$digest" ]; then
        echo "error: the source of qtimageformats $QT_UPSTREAM_VERSION is needed, and apt" \
            "offers no source package $QT_IMAGEFORMATS_PACKAGE of that release (is a" \
            "deb-src line for bookworm missing?). Name the archive" \
            "$QT_IMAGEFORMATS_ARCHIVE (the tag v$QT_UPSTREAM_VERSION-lts-lgpl of Qt's" \
            "repository, packed by git archive) in QINGLUO_QTIMAGEFORMATS_SOURCE." >&2
        return 1
    fi
    echo "qtimageformats debian $QT_IMAGEFORMATS_PACKAGE $version $digest"
}

# Everything that decides the Windows Qt, one item a line: the sources, the
# compilers, the options and the scripts that build and describe it. The
# cache key is its digest; the entry keeps it in .complete.
qt_key_inputs() {
    local imageformats package
    imageformats=$(imageformats_identity) || return 1
    echo "qtbase debian $QT_SOURCE_PACKAGE $QT_SOURCE_VERSION $QT_SOURCE_DSC_SHA256"
    echo "$imageformats"
    for package in "${QT_TOOLCHAIN_PACKAGES[@]}"; do
        echo "toolchain $package $(dpkg-query -W -f='${Version}' "$package" 2>/dev/null)"
    done
    echo "compiler $(i686-w64-mingw32-g++-posix --version 2>/dev/null | head -n 1)"
    echo "configure -prefix $QT_STORED_PREFIX ${QT_CONFIGURE_OPTIONS[*]} -ffile-prefix-map"
    echo "qtimageformats options ${QT_IMAGEFORMATS_OPTIONS[*]}"
    echo "builder qt.sh $(sha256_of "$QT_BUILDER_DIR/qt.sh")"
    echo "builder notices.py $(sha256_of "$QT_BUILDER_DIR/notices.py")"
}

# qt_entry_is_sound PREFIX INPUTS: whether the cache entry was built from
# these inputs to its end and none of its files has changed since.
qt_entry_is_sound() {
    [ -f "$1/.complete" ] && [ "$(cat "$1/.complete")" = "$2" ] && [ -f "$1/.sha256" ] \
        && (cd "$1" && sha256sum --quiet --strict -c .sha256 >/dev/null 2>&1)
}

# build_windows_qt: sets QT_WIN32_PREFIX to a sound cache entry for the
# inputs above, building it if there is none. One run at a time builds
# (QINGLUO_CACHE/qt.lock; a second waits, then uses what the first built).
# A run holds a shared lock on the entry it uses (ENTRY.lock) until it ends,
# and entries of other keys are removed only when no run holds theirs.
build_windows_qt() {
    local inputs key
    mkdir -p "$QINGLUO_CACHE"
    inputs=$(qt_key_inputs) || return 1
    key=$(printf '%s\n' "$inputs" | sha256sum | cut -c1-12)
    QT_WIN32_PREFIX=$QINGLUO_CACHE/qt-$QT_SOURCE_VERSION-win32-$key

    # A second call gives up the entry of the first.
    [ -z "${QT_ENTRY_LOCK:-}" ] || exec {QT_ENTRY_LOCK}>&-
    exec {QT_CACHE_LOCK}>"$QINGLUO_CACHE/qt.lock"
    if ! flock -n "$QT_CACHE_LOCK"; then
        echo "== Another run is building the Windows Qt; waiting for it ($QINGLUO_CACHE/qt.lock)"
        flock "$QT_CACHE_LOCK"
    fi
    exec {QT_ENTRY_LOCK}>"$QT_WIN32_PREFIX.lock"
    if qt_entry_is_sound "$QT_WIN32_PREFIX" "$inputs"; then
        flock -s "$QT_ENTRY_LOCK"
        echo "== Windows Qt $QT_SOURCE_VERSION from the cache: $QT_WIN32_PREFIX"
    else
        if [ -e "$QT_WIN32_PREFIX" ]; then
            echo "== $QT_WIN32_PREFIX is incomplete or has changed (a run stopped" \
                "halfway, or a file was altered): building it again"
        fi
        # Exclusive: waits for runs still using a damaged entry.
        flock "$QT_ENTRY_LOCK"
        # Work folders of runs that were killed: only the holder of
        # qt.lock builds, so none of them is in use.
        rm -rf "$QT_WIN32_PREFIX" "$QINGLUO_CACHE"/qt-build.*
        # A plain command, never the left side of || or &&: there bash
        # would ignore set -e in the whole build. A failed build ends the
        # run, and with it the locks.
        build_qt_entry "$QT_WIN32_PREFIX" "$inputs"
        flock -s "$QT_ENTRY_LOCK"
    fi
    remove_unused_qt_entries
    exec {QT_CACHE_LOCK}>&-
}

# Entries of other keys (older sources, options or scripts) that no run is
# using; one in use is left for a later run to remove.
remove_unused_qt_entries() {
    local entry
    for entry in "$QINGLUO_CACHE"/qt-*-win32-*; do
        [ -d "$entry" ] && [ "$entry" != "$QT_WIN32_PREFIX" ] || continue
        if (flock -n 9 && rm -rf "$entry") 9>"$entry.lock"; then
            rm -f "$entry.lock"
            echo "== Removed an unused Windows Qt from the cache: $entry"
        fi
    done
    # Locks left by killed builds of other keys; the holder of qt.lock is the
    # only one that builds.
    for entry in "$QINGLUO_CACHE"/qt-*-win32-*.lock; do
        [ -e "$entry" ] && [ ! -d "${entry%.lock}" ] && rm -f "$entry"
    done
    return 0
}

# fetch_qtbase_source DIR: the qtbase source package's files into DIR, from
# the .dsc named in QINGLUO_QTBASE_SOURCE or else through apt.
fetch_qtbase_source() {
    local dsc=${QINGLUO_QTBASE_SOURCE:-} name offered
    name=${QT_SOURCE_PACKAGE}_$QT_SOURCE_VERSION.dsc
    mkdir "$1"
    if [ -n "$dsc" ]; then
        check_source "$dsc" qtbase || return 1
        echo "== qtbase $QT_SOURCE_VERSION from $dsc"
        cp "$dsc" "$1/$name"
        # The archives it names, from beside it, each checked against the
        # SHA-256 that the .dsc (checked above) gives for it.
        awk '/^Checksums-Sha256:/ { files = 1; next } /^[^ ]/ { files = 0 }
             files { print $1, $3 }' "$dsc" | while read -r digest file; do
            if [ ! -f "$(dirname "$dsc")/$file" ]; then
                echo "error: $file, which $dsc names, is not beside it" >&2
                exit 1
            fi
            cp "$(dirname "$dsc")/$file" "$1/"
            if [ "$(sha256_of "$1/$file")" != "$digest" ]; then
                echo "error: $(dirname "$dsc")/$file has the SHA-256 $(sha256_of "$1/$file")," \
                    "not $digest, which $dsc gives for it" >&2
                exit 1
            fi
        done
        return
    fi
    offered=$(apt-cache showsrc "$QT_SOURCE_PACKAGE" 2>/dev/null | awk '/^Version:/ { print $2 }')
    if ! grep -qxF "$QT_SOURCE_VERSION" <<<"$offered"; then
        echo "error: the Windows downloads are built from $QT_SOURCE_PACKAGE" \
            "$QT_SOURCE_VERSION, and apt here offers ${offered:-no version of it (is a deb-src line for bookworm missing?)}." \
            "Debian's mirrors serve only the newest version of a release. Name that" \
            "version's .dsc, with the two archives it names beside it (they are" \
            "published beside the downloads, and at" \
            "https://snapshot.debian.org/package/$QT_SOURCE_PACKAGE/$QT_SOURCE_VERSION/)," \
            "in QINGLUO_QTBASE_SOURCE." | tr '\n' ' ' >&2
        echo >&2
        return 1
    fi
    (cd "$1" && apt-get source --download-only -q "$QT_SOURCE_PACKAGE=$QT_SOURCE_VERSION" >/dev/null)
    check_source "$1/$name" qtbase
}

# fetch_imageformats_source DIR IDENTITY: the qtimageformats source's files
# into DIR, and its origin for the notices into DIR.origin.
fetch_imageformats_source() {
    local identity=$2 version digest
    mkdir "$1"
    case $identity in
    "qtimageformats archive "*)
        echo "== qtimageformats $QT_UPSTREAM_VERSION from $QINGLUO_QTIMAGEFORMATS_SOURCE"
        cp "$QINGLUO_QTIMAGEFORMATS_SOURCE" "$1/$QT_IMAGEFORMATS_ARCHIVE"
        check_source "$1/$QT_IMAGEFORMATS_ARCHIVE" qtimageformats || return 1
        imageformats_origin >"$1.origin"
        ;;
    *)
        read -r _ _ _ version digest <<<"$identity"
        (cd "$1" && apt-get source --download-only -q "$QT_IMAGEFORMATS_PACKAGE=$version" \
            >/dev/null) || {
            echo "error: Debian's source package $QT_IMAGEFORMATS_PACKAGE $version could" \
                "not be fetched. Name the archive $QT_IMAGEFORMATS_ARCHIVE in" \
                "QINGLUO_QTIMAGEFORMATS_SOURCE (the tag v$QT_UPSTREAM_VERSION-lts-lgpl of" \
                "Qt's repository, packed by git archive)." >&2
            return 1
        }
        if [ "$(sha256_of "$1/${QT_IMAGEFORMATS_PACKAGE}_${version#*:}.dsc")" != "$digest" ]; then
            echo "error: the .dsc of $QT_IMAGEFORMATS_PACKAGE $version that apt fetched" \
                "is not the one its index names" >&2
            return 1
        fi
        imageformats_origin "$version" "$digest" >"$1.origin"
        ;;
    esac
}

# unpack_source DOWNLOAD_DIR TREE: a source package (dpkg-source checks its
# archives against the digests in its .dsc) or a git archive, unpacked.
unpack_source() {
    local dsc
    dsc=$(find "$1" -name '*.dsc' | head -n 1)
    if [ -n "$dsc" ]; then
        dpkg-source -x "$dsc" "$2" >/dev/null
    else
        mkdir "$2"
        tar -xJf "$1/$QT_IMAGEFORMATS_ARCHIVE" -C "$2" --strip-components=1 --no-same-owner
    fi
}

# build_qt_entry PREFIX INPUTS: builds and installs Qt into PREFIX in a work
# folder of the cache, and marks the entry complete last. Any failure ends
# it, and the script that runs it (set -e).
build_qt_entry() {
    local prefix=$1 inputs=$2 work
    echo "== Building Windows Qt $QT_SOURCE_VERSION with qtimageformats (once; about 25" \
        "minutes on two cores) into $prefix"
    work=$(mktemp -d "$QINGLUO_CACHE/qt-build.XXXXXX")
    (
        # errtrace: the trap's line also for a step that fails inside a
        # function called here.
        set -eEuo pipefail
        shopt -s inherit_errexit
        trap 'echo "error: the Windows Qt build failed; its files are in $work" >&2' ERR
        cd "$work"
        # Both sources first: a missing one stops the build before it starts.
        fetch_qtbase_source qtbase.download
        local imageformats
        imageformats=$(sed -n 2p <<<"$inputs")
        fetch_imageformats_source qtimageformats.download "$imageformats"
        unpack_source qtbase.download qtbase
        unpack_source qtimageformats.download qtimageformats
        qtbase_origin >qtbase.origin

        # Every file name the compilers see starts with $work/, which
        # becomes nothing: qtbase/src/..., qtimageformats-build/...
        # configure passes these on to the modules built against this Qt.
        local map="-ffile-prefix-map=$work/="
        mkdir qtbase-build
        SECONDS=0
        (
            cd qtbase-build
            MAKEFLAGS=-j$(nproc) ../qtbase/configure -prefix "$QT_STORED_PREFIX" \
                -extprefix "$prefix" "${QT_CONFIGURE_OPTIONS[@]}" \
                "QMAKE_CFLAGS+=$map" "QMAKE_CXXFLAGS+=$map" >configure.log 2>&1 \
                || { tail -n 40 configure.log >&2; exit 1; }
            make -j"$(nproc)" >make.log 2>&1 || { tail -n 60 make.log >&2; exit 1; }
            make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
        )
        echo "== qtbase built in $SECONDS s"
        mkdir qtimageformats-build
        SECONDS=0
        (
            cd qtimageformats-build
            "$prefix/bin/qmake" ../qtimageformats -- "${QT_IMAGEFORMATS_OPTIONS[@]}" \
                >configure.log 2>&1 || { tail -n 40 configure.log >&2; exit 1; }
            make -j"$(nproc)" >make.log 2>&1 || { tail -n 60 make.log >&2; exit 1; }
            make install >install.log 2>&1 || { tail -n 40 install.log >&2; exit 1; }
        )
        echo "== qtimageformats built in $SECONDS s"

        # The notices of what this Qt holds, while its sources are still
        # here, and the sources themselves, which windows.sh publishes.
        printf '%s\n' -prefix "$QT_STORED_PREFIX" "${QT_CONFIGURE_OPTIONS[@]}" >qtbase.options
        printf '%s\n' "${QT_IMAGEFORMATS_OPTIONS[@]}" >qtimageformats.options
        local qtbase_origin imageformats_origin
        qtbase_origin=$(<qtbase.origin)
        imageformats_origin=$(<qtimageformats.download.origin)
        python3 "$QT_BUILDER_DIR/notices.py" \
            --qtbase "$work/qtbase" "$work/qtbase-build" "$qtbase_origin" "$work/qtbase.options" \
            --qtimageformats "$work/qtimageformats" "$work/qtimageformats-build" \
            "$imageformats_origin" "$work/qtimageformats.options" \
            --version "$QT_UPSTREAM_VERSION" --compiler i686-w64-mingw32-g++-posix \
            --output "$prefix/THIRD-PARTY-NOTICES.txt"
        mkdir "$prefix/qt-source"
        cp qtbase.download/* qtimageformats.download/* "$prefix/qt-source/"
        chmod 0644 "$prefix"/qt-source/*
        # The entry's files and their digests, then the mark that it is whole.
        (cd "$prefix" && find . -type f ! -name .sha256 ! -name .complete -print0 | sort -z \
            | xargs -0 sha256sum >.sha256)
        printf '%s\n' "$inputs" >"$prefix/.complete"
    )
    rm -rf "$work"
}
