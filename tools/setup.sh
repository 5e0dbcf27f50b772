#!/bin/sh
# Installs the Debian packages the build, the game and the tests need.
# Idempotent and silent when everything is already there.
set -e
PKGS="cmake ninja-build g++ pkg-config ccache
libgtest-dev libgmock-dev libbenchmark-dev
libsdl2-dev libepoxy-dev libglm-dev libbullet-dev librecast-dev
libopenal-dev libvorbis-dev libogg-dev
nlohmann-json3-dev libtinygltf-dev libfreetype-dev libstb-dev libfmt-dev libcli11-dev libpng-dev
fonts-wqy-microhei xvfb xauth libgl1-mesa-dri
help2man dpkg-dev file lintian desktop-file-utils appstream"
# "setup.sh fuzz" adds what the fuzz targets build with: clang and its libFuzzer runtime.
[ "${1:-}" = fuzz ] && PKGS="$PKGS clang libclang-rt-14-dev"
# "setup.sh format" adds the formatter tools/check-format.sh runs.
[ "${1:-}" = format ] && PKGS="$PKGS clang-format"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "setup: installing$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null
