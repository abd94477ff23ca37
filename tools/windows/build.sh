#!/bin/sh
# Cross-builds the Windows programs on Debian with mingw-w64: quillet-convert.exe, unwinder.exe
# and the Windows unit tests into build-windows/, then dist/Quillet-windows-x64.zip.
# Installs the Debian packages it needs when missing. ICU has no Windows build in Debian, so
# its source package is cross-built once into ~/.cache/quillet-windows/icu-<version> (static,
# with only the data the programs use) and reused from there; GoogleTest is built from
# /usr/src/googletest by the project build itself.
#   --with-window also the window: Qt for Windows is cross-built once into
#                 ~/.cache/quillet-windows/qt-<version>-<hash of its settings>, see qt-config.sh
#   --deps-only   install the packages and build the third-party pieces, nothing else
set -eu
cd "$(dirname "$0")/../.."
ROOT="$(pwd)"
JOBS="${JOBS:-$(nproc)}"
CACHE="${QUILLET_WINDOWS_CACHE:-$HOME/.cache/quillet-windows}"
DEPS_ONLY=0
WINDOW=0
for arg in "$@"; do
    case "$arg" in
    --deps-only) DEPS_ONLY=1 ;;
    --with-window) WINDOW=1 ;;
    *) echo "usage: $0 [--with-window] [--deps-only]" >&2; exit 2 ;;
    esac
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
log() { echo "== $(date -u +%H:%M:%S) $*"; }

# --- Packages -------------------------------------------------------------------------------
PACKAGES="g++-mingw-w64-x86-64-posix wine wine64 cmake make python3 dpkg-dev zip locales
googletest libicu-dev icu-devtools"
# The window: Debian's Qt tools (moc, rcc, uic) serve the cross build, its Chinese Qt
# translations go into the zip as they are; Xvfb and openbox for check-window.sh.
[ "$WINDOW" = 1 ] && PACKAGES="$PACKAGES qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
ninja-build libwine-dev xvfb xauth openbox"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    log "installing:$missing"
    $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $missing
fi
# Wine takes its ANSI code page from the locale: zh_CN.UTF-8 gives 936, which the uninstall
# script is written in.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
    log "generating the zh_CN.UTF-8 locale"
    $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# apt-get source needs a deb-src line.
ensure_deb_src() {
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        log "adding a deb-src source for apt-get source"
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
            $SUDO tee /etc/apt/sources.list.d/quillet-deb-src.sources >/dev/null
        $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
    fi
}

# --- ICU for Windows ------------------------------------------------------------------------
ICU_VERSION="$(dpkg-query -W -f='${Version}' libicu-dev | sed 's/-.*//')"
ICU_PREFIX="$CACHE/icu-$ICU_VERSION"
if [ ! -f "$ICU_PREFIX/.complete" ]; then
    log "cross-building ICU $ICU_VERSION into $ICU_PREFIX"
    started=$(date +%s)
    # The unpacked source stays until the end, so a rerun after a failure reuses it.
    work="$CACHE/icu-$ICU_VERSION-build"
    mkdir -p "$work"
    if [ ! -f "$work/src/.unpacked" ]; then
        ensure_deb_src
        rm -rf "$work/src"
        (cd "$work" && apt-get source -qq --download-only "icu=$(dpkg-query -W -f='${Version}' libicu-dev)" &&
            dpkg-source -x icu_*.dsc src >/dev/null)
        touch "$work/src/.unpacked"
    fi
    common="--disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex"
    # The cross build runs ICU's data tools on this machine. Debian's icu-devtools are those
    # tools at the same version, so a folder that points at them stands in for the native ICU
    # build the cross build otherwise needs (which takes longer than the cross build itself).
    tools="$work/tools"
    rm -rf "$tools" && mkdir -p "$tools/bin" "$tools/lib" "$tools/config"
    for tool in icupkg pkgdata genccode gencmn; do
        ln -s "$(PATH="$PATH:/usr/sbin:/sbin" command -v "$tool")" "$tools/bin/$tool"
    done
    printf '%s\n' "CROSS_ICU_VERSION=$ICU_VERSION" 'TOOLEXEEXT=' 'TOOLBINDIR=$(cross_buildroot)/bin' \
        'TOOLLIBDIR=$(cross_buildroot)/lib' 'INVOKE=' 'PKGDATA_INVOKE=' >"$tools/config/icucross.mk"
    printf '%s\n' "CURR_FULL_DIR?=\$(shell pwd | sed 's/ /\\\\ /g')" >"$tools/config/icucross.inc"
    # Only the data the programs use: the converter aliases and the two Chinese code pages
    # (windows-936-2000 extends ibm-1386). Case mapping and the character properties are
    # compiled into the common library. 420 KB instead of 30 MB.
    data_name="icudt${ICU_VERSION%%.*}l.dat"
    data="$work/src/source/data/in/$data_name"
    if [ ! -f "$work/full/$data_name" ]; then
        mkdir -p "$work/full"
        mv "$data" "$work/full/$data_name"
    fi
    items="$work/data-items"
    rm -rf "$items" "$data" && mkdir -p "$items"
    printf '%s\n' cnvalias.icu gb18030.cnv windows-936-2000.cnv ibm-1386_P100-2001.cnv >"$work/full/list.txt"
    "$tools/bin/icupkg" -x "$work/full/list.txt" -d "$items" "$work/full/$data_name"
    "$tools/bin/icupkg" -tl -a "$work/full/list.txt" -s "$items" new "$data"
    rm -rf "$work/cross" && mkdir -p "$work/cross/lib"
    (cd "$work/cross" &&
        "$work/src/source/configure" -q $common --host=x86_64-w64-mingw32 \
            --with-cross-build="$tools" --prefix="$ICU_PREFIX" --enable-static \
            --disable-shared --disable-tools --with-data-packaging=static \
            CC=x86_64-w64-mingw32-gcc-posix CXX=x86_64-w64-mingw32-g++-posix \
            CFLAGS=-O2 CXXFLAGS=-O2 >/dev/null &&
        make -s -j"$JOBS" -C stubdata >/dev/null && make -s -j"$JOBS" -C common >/dev/null &&
        make -s -j"$JOBS" -C data >/dev/null &&
        make -s -C common install >/dev/null)
    # The data library's own install step wants a bin/ folder; it is one file.
    cp "$work/cross/lib/sicudt.a" "$ICU_PREFIX/lib/"
    cp "$work/src/LICENSE" "$ICU_PREFIX/LICENSE"
    touch "$ICU_PREFIX/.complete"
    rm -rf "$work"
    log "ICU for Windows done in $(($(date +%s) - started)) s"
fi
# --- Qt for Windows --------------------------------------------------------------------------
if [ "$WINDOW" = 1 ]; then
    # shellcheck source=tools/windows/qt-config.sh
    . "$ROOT/tools/windows/qt-config.sh"
    if [ ! -f "$QT_PREFIX/.complete" ]; then
        log "cross-building Qt $QT_VERSION into $QT_PREFIX"
        started=$(date +%s)
        work="$QT_PREFIX-build"
        mkdir -p "$work"
        if [ ! -f "$work/src/.unpacked" ]; then
            ensure_deb_src
            rm -rf "$work/src"
            (cd "$work" && apt-get source -qq --download-only "qt6-base=$QT_VERSION" &&
                dpkg-source -x qt6-base_*.dsc src >/dev/null)
            "$ROOT/tools/windows/qt-patches.sh" "$work/src"
            touch "$work/src/.unpacked"
        fi
        # shellcheck disable=SC2086 # one setting a word
        cmake -S "$work/src" -B "$work/build" -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64-x86_64.cmake" \
            -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" $QT_SETTINGS >"$work/configure.log" 2>&1 ||
            { tail -40 "$work/configure.log" >&2; exit 1; }
        cmake --build "$work/build" --parallel "$JOBS"
        cmake --install "$work/build" >/dev/null
        # Qt's licences and those of the libraries built into it (FreeType, HarfBuzz, zlib,
        # libpng, PCRE2, ...).
        cp -r "$work/src/LICENSES" "$QT_PREFIX/LICENSES"
        touch "$QT_PREFIX/.complete"
        rm -rf "$work"
        log "Qt for Windows done in $(($(date +%s) - started)) s"
    fi
fi
[ "$DEPS_ONLY" = 1 ] && exit 0

# --- The programs -----------------------------------------------------------------------
export WINEPREFIX="${WINEPREFIX:-$ROOT/build-windows/wine}" WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko prompts in a new prefix
# Wine's server and services start with the first Windows program and outlive it, holding
# whatever output it had: started here on /dev/null, they cannot keep open a pipe the build
# reads (the test listings the build runs under Wine would never end).
start_wine() {
    mkdir -p "$(dirname "$WINEPREFIX")"
    wineserver -p 600 >/dev/null 2>&1 </dev/null || true
    wineboot -i >/dev/null 2>&1 </dev/null
}
start_wine
trap 'wineserver -k 2>/dev/null || true' EXIT
log "building into build-windows"
DEPS="$ICU_PREFIX"
TARGETS="quillet-convert unwinder quillet_text_tests quillet_core_tests quillet_export_tests
unwinder_tests"
if [ "$WINDOW" = 1 ]; then
    # The window, and the helper that drives it for check-window.sh and the screenshot.
    DEPS="$ICU_PREFIX;$QT_PREFIX"
    TARGETS="$TARGETS quillet quillet_window_bench"
fi
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DQUILLET_WINDOWS_DEPS="$DEPS" -DCMAKE_BUILD_TYPE=Release -DQUILLET_BUILD_APP="$WINDOW" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_TESTING=ON -DQUILLET_WERROR=ON >/dev/null
# shellcheck disable=SC2086 # one target a word
cmake --build build-windows -j "$JOBS" --target $TARGETS

# --- The zip ----------------------------------------------------------------------------
log "packing dist/Quillet-windows-x64.zip"
stage="build-windows/dist/Quillet"
rm -rf "$stage" && mkdir -p "$stage/licenses" dist
cp build-windows/cli/quillet-convert.exe build-windows/unwinder/unwinder.exe "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe
cp "$ICU_PREFIX/LICENSE" "$stage/licenses/ICU.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/mingw-w64-runtime.txt"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$stage/licenses/gcc-runtime.txt"
cat >"$stage/README.txt" <<'TXT'
Quillet for Windows (64-bit)

quillet-convert.exe  converts hanzi text to Hanyu Pinyin: quillet-convert.exe --help
unwinder.exe         writes the uninstall script 卸载.bat into its own folder

Both programs need nothing but Windows itself. licenses\ holds the licences of the
libraries linked into them: ICU, and the GCC and mingw-w64 runtimes.
TXT
if [ "$WINDOW" = 1 ]; then
    # The window with Qt's DLLs beside it, the platform, style and GIF plugins in the folders
    # Qt looks for them in (the progress animation is a GIF), and qt.conf pointing Qt at the translations folder (its default
    # would be the folder above). Qt's DLLs use the GCC runtime DLLs.
    cp build-windows/app/quillet.exe "$stage/"
    x86_64-w64-mingw32-strip "$stage/quillet.exe"
    for lib in Core Gui Widgets Concurrent PrintSupport; do
        cp "$QT_PREFIX/bin/Qt6$lib.dll" "$stage/"
    done
    mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats" "$stage/translations" \
        "$stage/licenses/Qt"
    cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$stage/platforms/"
    cp "$QT_PREFIX/plugins/imageformats/qgif.dll" "$stage/imageformats/"
    cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
    cp /usr/lib/gcc/x86_64-w64-mingw32/*-posix/libstdc++-6.dll \
        /usr/lib/gcc/x86_64-w64-mingw32/*-posix/libgcc_s_seh-1.dll \
        /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$stage/"
    cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$stage/translations/"
    printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$stage/qt.conf"
    cp "$QT_PREFIX"/LICENSES/*.txt "$stage/licenses/Qt/"
    cat >>"$stage/README.txt" <<'TXT'

quillet.exe          the window

The window uses Qt 6 (https://www.qt.io), under the GNU LGPL version 3
(licenses\Qt\LGPL-3.0-only.txt, which refers to licenses\Qt\GPL-3.0-only.txt).
Qt is linked dynamically: Qt6*.dll and the plugins in platforms\, styles\ and
imageformats\ may be replaced by other builds of the same Qt version. The source
is Debian's qt6-base package (version in licenses\Qt\VERSION.txt), built without
changes but two build fixes (a missing OpenGL guard; Wine's Wintab headers, which Debian's
source leaves out); licenses\Qt\ also holds the licences of the libraries
built into Qt (FreeType, HarfBuzz, libpng, zlib, PCRE2 and others).
The Qt DLLs need the GCC runtime DLLs libstdc++-6.dll, libgcc_s_seh-1.dll and
libwinpthread-1.dll, shipped beside them.
TXT
    echo "qt6-base $QT_VERSION (Debian)" >"$stage/licenses/Qt/VERSION.txt"
fi
rm -f dist/Quillet-windows-x64.zip
(cd build-windows/dist && zip -qr "$ROOT/dist/Quillet-windows-x64.zip" Quillet)
log "done: dist/Quillet-windows-x64.zip"
