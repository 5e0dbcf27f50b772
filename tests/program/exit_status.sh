#!/bin/sh
# The program's exit status says what kind of run it was: 0 success, 1 a run that
# failed, 2 a bad command line or script (CLI11's own faults included, with the usage
# line). Every run also keeps its log in a file, the run before it beside it as .1.
# Usage: exit_status.sh PEA_PARTY_BINARY   (PEA_ASSETS: the program fixture's assets)
bin="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}

# status NAME CODE TEXT ARGS...: exit CODE, stdout and stderr together holding TEXT.
status() {
    name="$1" code="$2" text="$3"
    shift 3
    XDG_STATE_HOME="$dir/state" timeout 20 "$bin" "$@" >"$dir/out" 2>&1 </dev/null
    rc=$?
    if [ "$rc" -ne "$code" ]; then
        fail "$name: exit $rc, not $code:"
        cat "$dir/out"
    elif ! grep -qF -- "$text" "$dir/out"; then
        fail "$name: the output lacks \"$text\":"
        cat "$dir/out"
    else
        echo "ok   $name"
    fi
}

printf 'frame 1\nnonsense here\n' >"$dir/bad.txt"
status "a run" 0 "" --headless --scene Good --frames 2
status "help" 0 "--headless" --help
status "unknown option" 2 "Usage: pea-party [OPTIONS]" --headless --no-such-option
status "unknown option named" 2 "no-such-option" --headless --no-such-option
status "bad number" 2 "--frames" --headless --frames many
status "option without its value" 2 "--prefs" --headless --prefs
status "excluded pair" 2 "excludes" --headless --screenshot x.png
status "faulty script" 2 "bad.txt:2:" --headless --script "$dir/bad.txt"
mkdir "$dir/empty"
status "script folder" 2 "$dir/empty: cannot read the script: is a folder" --headless --script "$dir/empty"
status "screenshot folder" 2 "--screenshot $dir/empty is a folder" --screenshot "$dir/empty" --frames 1
[ -d "$dir/empty" ] || fail "screenshot folder: the folder was removed"
status "empty prefs" 2 "--prefs needs a file name" --headless --prefs '' --frames 1
status "camera not a number" 2 "--camera needs three finite numbers" --headless --camera nan,nan,nan --target 0,0,0
status "target not a number" 2 "--target needs three finite numbers" --headless --camera 0,0,0 --target 1,inf,0
status "trace on a full disk" 1 "cannot write the trace file /dev/full" --headless --scene Good --frames 30 --trace /dev/full
status "missing scene" 1 "Missing" --headless --scene Missing --frames 1
status "unwritable log" 1 "cannot write the log file $dir/bad.txt/run.log" --headless --log "$dir/bad.txt/run.log"

# The default log file, and the run before kept beside it.
if ! grep -qF "this run's log is $dir/state/pea-party/pea-party.log" "$dir/state/pea-party/pea-party.log" 2>/dev/null; then
    fail "default log: $dir/state/pea-party/pea-party.log does not hold the run's log"
fi
XDG_STATE_HOME="$dir/state" "$bin" --headless --scene Good --frames 1 --log "$dir/logs/one.log" 2>/dev/null
XDG_STATE_HOME="$dir/state" "$bin" --headless --scene Missing --frames 1 --log "$dir/logs/one.log" 2>/dev/null
if ! grep -q "Missing" "$dir/logs/one.log" || grep -q "Missing" "$dir/logs/one.log.1" ||
    ! grep -qF "one.log" "$dir/logs/one.log.1"; then
    fail "--log: one.log should hold the second run, one.log.1 the first"
fi
exit $failures
