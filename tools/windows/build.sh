#!/bin/sh
# Cross-builds the Windows programs on Debian with mingw-w64: quillet-convert.exe, unwinder.exe
# and the Windows unit tests into build-windows/, then dist/Quillet-windows-x64.zip.
# Installs the Debian packages it needs when missing. ICU has no Windows build in Debian, so
# its source package is cross-built once into ~/.cache/quillet-windows/icu-<version> (static,
# with only the data the programs use) and reused from there; GoogleTest is built from
# /usr/src/googletest by the project build itself.
#   --deps-only   install the packages and build the third-party pieces, nothing else
set -eu
cd "$(dirname "$0")/../.."
ROOT="$(pwd)"
JOBS="${JOBS:-$(nproc)}"
CACHE="${QUILLET_WINDOWS_CACHE:-$HOME/.cache/quillet-windows}"
DEPS_ONLY=0
for arg in "$@"; do
    case "$arg" in
    --deps-only) DEPS_ONLY=1 ;;
    *) echo "usage: $0 [--deps-only]" >&2; exit 2 ;;
    esac
done

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
log() { echo "== $(date -u +%H:%M:%S) $*"; }

# --- Packages -------------------------------------------------------------------------------
PACKAGES="g++-mingw-w64-x86-64-posix wine wine64 cmake make python3 dpkg-dev zip locales
googletest libicu-dev icu-devtools"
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

# --- ICU for Windows ------------------------------------------------------------------------
ICU_VERSION="$(dpkg-query -W -f='${Version}' libicu-dev | sed 's/-.*//')"
ICU_PREFIX="$CACHE/icu-$ICU_VERSION"
if [ ! -f "$ICU_PREFIX/.complete" ]; then
    log "cross-building ICU $ICU_VERSION into $ICU_PREFIX"
    # The unpacked source stays until the end, so a rerun after a failure reuses it.
    work="$CACHE/icu-$ICU_VERSION-build"
    mkdir -p "$work"
    if [ ! -f "$work/src/.unpacked" ]; then
        if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
            log "adding a deb-src source for apt-get source"
            printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
                $SUDO tee /etc/apt/sources.list.d/quillet-deb-src.sources >/dev/null
            $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
        fi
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
    log "ICU for Windows done"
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
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DQUILLET_WINDOWS_DEPS="$ICU_PREFIX" -DCMAKE_BUILD_TYPE=Release -DQUILLET_BUILD_APP=OFF \
    -DBUILD_TESTING=ON -DQUILLET_WERROR=ON >/dev/null
cmake --build build-windows -j "$JOBS" --target quillet-convert unwinder quillet_text_tests \
    quillet_core_tests quillet_cli_tests quillet_export_tests unwinder_tests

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
rm -f dist/Quillet-windows-x64.zip
(cd build-windows/dist && zip -qr "$ROOT/dist/Quillet-windows-x64.zip" Quillet)
log "done: dist/Quillet-windows-x64.zip"
