#!/bin/sh
# An installed copy runs from wherever its prefix is: installed into a scratch
# prefix, the prefix copied elsewhere (and the first removed), the copy started from
# another folder reaches the main menu headless, reading its own share/pea-party and
# nothing of the checkout. Without its assets it says where it looked and exits 1
# before any window opens.
# Usage: install.sh BUILD_DIR SOURCE_DIR
build="$1" source="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$dir/first" >"$dir/install.out" || { cat "$dir/install.out"; exit 1; }
cp -a "$dir/first" "$dir/copy" && rm -rf "$dir/first"
mkdir "$dir/elsewhere" && cd "$dir/elsewhere" || exit 1
unset PEA_ASSETS
export XDG_STATE_HOME="$dir/state"
game="$dir/copy/bin/pea-party"

# The way the game starts: the start-up notice, the start screen, its button to the main menu.
printf 'wait panel NewMenuPanel\nclick StartButton\nwait panel MainMenuPanel\n' >"$dir/start.txt"
"$game" --headless --script "$dir/start.txt" --frames 1200 --prefs "$dir/prefs" --log "$dir/run.log" 2>/dev/null
rc=$?
[ "$rc" -eq 0 ] || fail "the copied prefix's game exited $rc"
grep -qF "assets: $dir/copy/share/pea-party" "$dir/run.log" || fail "the log does not name the copy's assets"
grep -q "changeState1" "$dir/run.log" || fail "the main menu was not reached"
grep -q "^\[error\]" "$dir/run.log" && fail "errors in the run's log"
grep -qF "$source" "$dir/run.log" && fail "the log names the checkout $source"
[ "$failures" -eq 0 ] && echo "ok   the copied prefix reaches the main menu from $dir/elsewhere"

# The same copy without its assets, windowed: the missing folder is said before any window opens.
rm -rf "$dir/copy/share/pea-party"
env -u DISPLAY -u WAYLAND_DISPLAY "$game" --log "$dir/missing.log" >"$dir/missing.out" 2>&1
rc=$?
[ "$rc" -eq 1 ] || fail "without assets the game exited $rc, not 1"
grep -qF "the game's assets are missing: no scenes/ folder in $dir/copy/share/pea-party" "$dir/missing.out" ||
    { fail "without assets:"; cat "$dir/missing.out"; }
[ "$(grep -c . "$dir/missing.out")" -le 2 ] || { fail "more than the log's and the assets' lines:"; cat "$dir/missing.out"; }
exit $failures
