#!/bin/sh
# Command-line inputs that are not what they should be: each gets one clear line
# on stderr and a non-zero exit, and nothing hangs or reads without limit.
# Usage: messages.sh PEA_PARTY_BINARY
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/pipe"
mkdir "$dir/folder"
failures=0

# expect NAME EXPECTED_TEXT ARGS...: non-zero exit within 20 s, stderr holding the text.
expect() {
    name="$1" text="$2"
    shift 2
    timeout 20 "$bin" "$@" >"$dir/out" 2>"$dir/err" </dev/null
    rc=$?
    if [ "$rc" -eq 0 ] || [ "$rc" -eq 124 ]; then
        echo "FAIL $name: exit $rc (0 is success, 124 a hang)"; failures=$((failures + 1))
    elif ! grep -qF -- "$text" "$dir/err"; then
        echo "FAIL $name: stderr lacks \"$text\":"; cat "$dir/err"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect "empty scene name" "--scene needs a scene name" --headless --scene ''
expect "folder to check" "$dir/folder: is a folder, not a file" --check-scenes "$dir/folder"
expect "endless device" "/dev/zero: is not a regular file" --check-scenes /dev/zero
expect "pipe with no writer" "$dir/pipe: is not a regular file" --check-scenes "$dir/pipe"
expect "missing file" "$dir/none.json: cannot open: No such file or directory" --check-scenes "$dir/none.json"
# A newline in a name must not start a line of its own that looks like ours.
nl='
'
expect "control characters" 'fake\n[error] injected' --headless --scene "fake${nl}[error] injected"
if grep -q '^\[error\] injected' "$dir/err"; then echo "FAIL control characters printed raw"; failures=$((failures + 1)); fi
# A second copy of the game on one preference store is refused while the first runs
# (shared or not), and welcome once the first has been killed.
"$bin" --headless --frames 2000000000 --prefs "$dir/prefs" >/dev/null 2>&1 &
first=$!
# Held once the kernel lists a lock on the file (probing with flock could take it first).
for i in $(seq 100); do
    [ -f "$dir/prefs.lock" ] && grep -q ":$(stat -c %i "$dir/prefs.lock") " /proc/locks && break
    sleep 0.1
done
expect "second copy" "another copy of the game is using the preference store $dir/prefs" --headless --frames 1 --prefs "$dir/prefs"
expect "second copy, shared" "another copy of the game is using" --headless --frames 1 --prefs "$dir/prefs" --shared-prefs
kill -9 $first
wait $first 2>/dev/null
if ! "$bin" --headless --frames 1 --prefs "$dir/prefs" >"$dir/out" 2>&1; then
    echo "FAIL the store stays locked after its copy died:"; cat "$dir/out"; failures=$((failures + 1))
else
    echo "ok   store free after the first copy died"
fi
exit $failures
