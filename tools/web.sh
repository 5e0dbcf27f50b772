#!/bin/bash
# The browser build of the game (WebAssembly on WebGL 2).
#
#   tools/web.sh build DIR   the libraries for wasm (once, cached), then the game's page into DIR
#   tools/web.sh serve DIR   serves DIR on http://127.0.0.1:8080/ (PORT overrides) for a person to play
#   tools/web.sh test DIR    the browser tests in headless Chromium against DIR
#
# Emscripten comes from Debian. Its own library ports download at build time, so the
# libraries come from Debian's source packages instead, built for wasm into a sysroot of
# ours under $PEA_WEB_CACHE (default $XDG_CACHE_HOME/pea-party-web, else
# ~/.cache/pea-party-web). Each library carries a stamp of its source version and of the
# recipe below: a library whose stamp differs is built again, the others are kept.
set -eo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${PEA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pea-party-web}
SYSROOT=$CACHE/sysroot
JOBS=${PEA_WEB_JOBS:-$(nproc)}
# Bumped when the way every library is built changes: all are built again. (A library whose
# own flags change is built again by itself.)
RECIPE=1
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

say() { echo "web: $*" >&2; }
die() {
    echo "web: $*" >&2
    exit 1
}

# Debian packages: emscripten and what `apt-get source` needs, the browser and node for
# the tests, and the desktop's own header-only libraries (glm, json, CLI11, stb, tinygltf).
need_packages() {
    local missing="" p
    for p in "$@"; do
        dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    say "installing$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# `apt-get source` reads deb-src entries; Debian 12 ships only deb ones. Ours mirror the
# machine's own deb entries for the main archive.
need_sources() {
    apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:' && return 0
    say "adding deb-src entries (/etc/apt/sources.list.d/pea-party-web-src.sources)"
    printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
        'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
        $SUDO tee /etc/apt/sources.list.d/pea-party-web-src.sources >/dev/null
    $SUDO apt-get update -qq
    apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:' || die "no source packages are reachable (apt-get source libsdl2)"
}

# Debian's emscripten keeps its cache of system libraries read-only (frozen). Ours is a
# copy of it that the compiler may add to, with a config file of our own pointing there.
setup_emscripten() {
    local version
    version=$(dpkg-query -W -f='${Version}' emscripten)
    export EM_CONFIG=$CACHE/emscripten/config
    export EM_CACHE=$CACHE/emscripten/cache
    if [ "$(cat "$CACHE/emscripten/version" 2>/dev/null)" != "$version" ]; then
        say "emscripten $version: copying its cache to $EM_CACHE"
        rm -rf "$CACHE/emscripten"
        mkdir -p "$CACHE/emscripten"
        cp -a /usr/share/emscripten/cache "$EM_CACHE"
        chmod -R u+w "$EM_CACHE"
        sed -e '/^FROZEN_CACHE/d' /usr/share/emscripten/.emscripten >"$EM_CONFIG"
        printf "\nCACHE = '%s'\nFROZEN_CACHE = False\n" "$EM_CACHE" >>"$EM_CONFIG"
        echo "$version" >"$CACHE/emscripten/version"
    fi
    export EM_FROZEN_CACHE=0
    # Emscripten's JavaScript tools need acorn, which Debian keeps where only Debian's own
    # node looks by itself.
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}

# emcmake with another emulator: the toolchain's type-size checks run their test programs
# through it, and this node refuses emcmake's --experimental-wasm-threads, and its fetch
# cannot read the .wasm file next to the program (this emscripten's loader then tries it).
em_cmake() {
    cmake -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" "$@"
}

src_version() { apt-cache showsrc "$1" | awk '/^Version:/ { print $2; exit }'; }

# The unpacked source of a Debian source package (Debian's patches applied), fetched once per version.
fetch_source() {
    local pkg=$1 version=$2 dir=$CACHE/src/$1-${2#*:}
    if [ ! -f "$dir/.unpacked" ]; then
        rm -rf "$dir" "$dir.tmp"
        mkdir -p "$dir.tmp"
        (cd "$dir.tmp" && apt-get source -qq "$pkg=$version" >/dev/null 2>&1) ||
            die "apt-get source $pkg=$version failed"
        mv "$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)" "$dir"
        rm -rf "$dir.tmp"
        touch "$dir/.unpacked"
    fi
    echo "$dir"
}

# stale PKG [FLAGS...]: whether PKG needs building, for its source version, the recipe and
# its flags; sets VERSION, STAMP, SRC and BUILD (a fresh folder) when it does.
stale() {
    VERSION=$(src_version "$1")
    [ -n "$VERSION" ] || die "no source package $1"
    STAMP="$VERSION recipe $RECIPE $*"
    [ "$(cat "$SYSROOT/.built/$1" 2>/dev/null)" = "$STAMP" ] && return 1
    SRC=$(fetch_source "$1" "$VERSION")
    BUILD=$CACHE/build/$1
    say "building $1 $VERSION for wasm"
    rm -rf "$BUILD"
    mkdir -p "$BUILD" "$SYSROOT/.built"
    T0=$SECONDS
}
built() {
    echo "$STAMP" >"$SYSROOT/.built/$1"
    say "built $1 in $((SECONDS - T0)) s"
}

# cmake_lib PKG [CMAKE ARGS...]: configures, builds and installs a source package into the sysroot.
cmake_lib() {
    local pkg=$1
    shift
    stale "$pkg" "$@" || return 0
    local src=$SRC build=$BUILD
    em_cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_INSTALL_PREFIX="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" -DCMAKE_PREFIX_PATH="$SYSROOT" \
        -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$build.log" 2>&1 || die "$pkg: configure failed (see $build.log)"
    cmake --build "$build" -j"$JOBS" >>"$build.log" 2>&1 || die "$pkg: build failed (see $build.log)"
    cmake --install "$build" >>"$build.log" 2>&1 || die "$pkg: install failed (see $build.log)"
    built "$pkg"
}

# zlib's CMake file names sources that Debian's source package leaves out; its library is
# one folder of C files.
zlib_lib() {
    stale zlib || return 0
    (cd "$SRC" && for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
        inftrees trees uncompr zutil; do emcc -O2 -DHAVE_UNISTD_H -c $f.c -o "$BUILD/$f.o" || exit 1; done) ||
        die "zlib: build failed"
    mkdir -p "$SYSROOT/lib" "$SYSROOT/include"
    rm -f "$SYSROOT/lib/libz.a"
    emar rcs "$SYSROOT/lib/libz.a" "$BUILD"/*.o
    cp "$SRC/zlib.h" "$SRC/zconf.h" "$SYSROOT/include/"
    built zlib
}

# The implementation halves of the header-only libraries Debian builds as shared ones
# (stb, tinygltf), compiled from the installed headers of the desktop build's packages.
header_libs() {
    local stamp
    stamp="stb $(dpkg-query -W -f='${Version}' libstb-dev) tinygltf $(dpkg-query -W -f='${Version}' libtinygltf-dev) json $(dpkg-query -W -f='${Version}' nlohmann-json3-dev) glm $(dpkg-query -W -f='${Version}' libglm-dev) cli11 $(dpkg-query -W -f='${Version}' libcli11-dev) recipe $RECIPE $(declare -f header_libs | md5sum | cut -c1-12)"
    [ "$(cat "$SYSROOT/.built/headers" 2>/dev/null)" = "$stamp" ] && return 0
    say "header-only libraries and the stb and tinygltf implementations"
    mkdir -p "$SYSROOT/include" "$SYSROOT/lib" "$CACHE/build/headers"
    rm -rf "$SYSROOT/include/glm" "$SYSROOT/include/nlohmann" "$SYSROOT/include/CLI" "$SYSROOT/include/stb"
    cp -a /usr/include/glm /usr/include/nlohmann /usr/include/CLI /usr/include/stb /usr/include/tiny_gltf.h \
        "$SYSROOT/include/"
    local b=$CACHE/build/headers
    printf '#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n' >"$b/stb.c"
    printf '#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n' >"$b/tinygltf.cpp"
    emcc -O2 -I"$SYSROOT/include/stb" -c "$b/stb.c" -o "$b/stb.o"
    em++ -std=c++17 -O2 -fexceptions -I"$SYSROOT/include" -I"$SYSROOT/include/stb" -c "$b/tinygltf.cpp" -o "$b/tinygltf.o"
    rm -f "$SYSROOT/lib/libstb.a" "$SYSROOT/lib/libtinygltf.a"
    emar rcs "$SYSROOT/lib/libstb.a" "$b/stb.o"
    emar rcs "$SYSROOT/lib/libtinygltf.a" "$b/tinygltf.o"
    # libc++ 13 of this emscripten keeps coroutines under <experimental/coroutine>; the
    # compiler (clang 14) looks them up in std, which this header fills in.
    mkdir -p "$SYSROOT/include/compat"
    cat >"$SYSROOT/include/compat/coroutine" <<'EOF'
#pragma once
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
EOF
    mkdir -p "$SYSROOT/.built"
    echo "$stamp" >"$SYSROOT/.built/headers"
}

build_sysroot() {
    zlib_lib
    # The screenshot writer's libpng, on our zlib; no SIMD paths for wasm.
    cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$SYSROOT"
    cmake_lib libogg -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
    cmake_lib libvorbis -DBUILD_TESTING=OFF
    # zlib: ours, not the copy FreeType would build in (the two would clash at the link).
    cmake_lib freetype -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
        -DFT_DISABLE_BROTLI=ON
    cmake_lib fmtlib -DFMT_TEST=OFF -DFMT_DOC=OFF
    cmake_lib recastnavigation -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
    cmake_lib bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
        -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
    cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
    header_libs
}

cmd_build() {
    local out=${1:?"usage: tools/web.sh build DIR"}
    "$ROOT/tools/setup.sh"
    need_packages emscripten dpkg-dev ninja-build cmake
    need_sources
    setup_emscripten
    build_sysroot
    local build=${PEA_WEB_BUILD:-$CACHE/game}
    say "building the game"
    em_cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPEA_WEB_SYSROOT="$SYSROOT" \
        -DPEA_TESTS=OFF -DPEA_BENCH=OFF -DPEA_TOOLS=OFF -DPEA_UNITY=ON >"$build.log" 2>&1 ||
        die "configure failed (see $build.log)"
    cmake --build "$build" -j"$JOBS" --target pea-party 2>&1 | tail -n 40 || die "the game did not build"
    [ "${PIPESTATUS[0]}" = 0 ] || die "the game did not build"
    mkdir -p "$out"
    cp "$ROOT/web/index.html" "$ROOT/web/page.js" "$ROOT/web/page.css" "$out/"
    cp "$ROOT/assets/Resources/UIArt/Icon.png" "$out/icon.png"
    cp "$build/app/pea-party.js" "$build/app/pea-party.wasm" "$build/app/pea-party.data" "$out/"
    # The program's size, for the loading bar (a server may send it compressed).
    printf '{"wasm": %s}\n' "$(stat -c %s "$out/pea-party.wasm")" >"$out/build.json"
    say "the page is in $out ($(du -sh "$out" | cut -f1))"
}

cmd_serve() {
    local dir=${1:?"usage: tools/web.sh serve DIR"}
    [ -f "$dir/index.html" ] || die "$dir has no page (tools/web.sh build $dir)"
    command -v node >/dev/null || need_packages nodejs
    exec node "$ROOT/web/test/serve.cjs" "$dir" "${PORT:-8080}"
}

cmd_test() {
    local dir=${1:?"usage: tools/web.sh test DIR"}
    [ -f "$dir/index.html" ] || die "$dir has no page (tools/web.sh build $dir)"
    need_packages chromium
    # node and npm as the machine has them (a nodesource node brings its own npm).
    command -v node >/dev/null || need_packages nodejs
    command -v npm >/dev/null || need_packages npm
    # The driver from npm, kept beside the sysroot: it talks to Debian's chromium and never downloads a browser.
    local node=$CACHE/node
    if [ ! -d "$node/node_modules/puppeteer-core" ]; then
        say "installing puppeteer-core into $node"
        mkdir -p "$node"
        (cd "$node" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --silent puppeteer-core@25) ||
            die "npm install puppeteer-core failed"
    fi
    NODE_PATH=$node/node_modules node "$ROOT/web/test/run.cjs" "$dir" "$ROOT"
}

case "${1:-}" in
build) cmd_build "${2:-}" ;;
serve) cmd_serve "${2:-}" ;;
test) cmd_test "${2:-}" ;;
# The libraries alone (CI warms its cache with it).
sysroot) need_packages emscripten dpkg-dev ninja-build cmake && need_sources && setup_emscripten && build_sysroot ;;
*) die "usage: tools/web.sh build|serve|test DIR" ;;
esac
