#!/bin/sh
# Peak resident memory of the windowed game, per scene, under Xvfb at 1280x720:
# the start-up notice, the start screen, and each level, 300 frames each, the
# last one written as a screenshot (on a machine without a graphics card the GL
# is Mesa's software one, whose code and buffers count in the figure).
#
#   tools/peak-memory.sh [build/app/pea-party] [runs]
#
# Prints "scene MB" lines; with several runs, one line per run (the figure moves
# by a few MB from run to run with thread timing). Needs /usr/bin/time (Debian: time).
set -e
BIN=${1:-build/app/pea-party}
RUNS=${2:-1}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
peak() {
    name=$1
    shift
    xvfb-run -a -s "-screen 0 1280x720x24" /usr/bin/time -v "$BIN" --prefs "$TMP/prefs" --frames 300 \
        --screenshot "$TMP/$name.png" "$@" 2>&1 >/dev/null |
        awk -v n="$name" '/Maximum resident/ { printf "%-8s %d MB\n", n, $NF / 1024 }'
}
i=0
while [ "$i" -lt "$RUNS" ]; do
    peak notice --channel hw
    peak menu --scene Start
    peak PeaMap --level PeaMap
    peak PeaMap2 --level PeaMap2
    peak RaceMap --level RaceMap
    i=$((i + 1))
done
