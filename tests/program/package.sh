#!/bin/sh
# The Debian package as CPack makes it from this build: its control fields, a
# stripped program, the files a desktop needs, and no error from lintian (its
# warnings are printed). Exits 77 (skipped) without dpkg-shlibdeps or lintian.
# Usage: package.sh BUILD_DIR
build="$1"
for tool in dpkg-shlibdeps lintian file; do
    command -v $tool >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$dir" >"$dir/cpack.out" 2>&1 || { cat "$dir/cpack.out"; exit 1; }
deb=$(ls "$dir"/*.deb)
dpkg-deb --info "$deb" >"$dir/info"
for field in "Section: games" "Depends: .*fonts-wqy-microhei" "Depends: .*libsdl2-2.0-0" "Depends: .*libc6"; do
    grep -q "^ $field" "$dir/info" || fail "the control file lacks \"$field\""
done
dpkg-deb -x "$deb" "$dir/root"
file "$dir/root/usr/bin/pea-party" | grep -q ", stripped" || fail "the program is not stripped"
for f in usr/share/applications/pea-party.desktop usr/share/metainfo/org.peaparty.PeaParty.metainfo.xml \
    usr/share/icons/hicolor/64x64/apps/pea-party.png usr/share/icons/hicolor/128x128/apps/pea-party.png \
    usr/share/icons/hicolor/256x256/apps/pea-party.png usr/share/man/man6/pea-party.6.gz \
    usr/share/doc/pea-party/copyright usr/share/pea-party/scenes/health.json; do
    [ -f "$dir/root/$f" ] || fail "the package lacks /$f"
done
# The desktop's own checkers, where they are installed.
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$dir/root/usr/share/applications/pea-party.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$dir/root/usr/share/metainfo/org.peaparty.PeaParty.metainfo.xml" >"$dir/as" 2>&1 ||
        { fail "appstreamcli validate:"; cat "$dir/as"; }
fi
lintian --fail-on error --no-tag-display-limit "$deb" >"$dir/lintian" 2>&1 || fail "lintian reports errors"
cat "$dir/lintian"
exit $failures
