#!/bin/bash
# Kills preference writers with SIGKILL mid-write and checks the store after each
# kill: it must parse (not corrupt) and hold every value the writer had reported
# durable (nothing lost). Then two writers run at once on one store, and every
# value of both must be there.
#   tools/prefskill/kill-test.sh [BUILD_DIR] [KILLS]     (defaults: build, 1000)
set -u
build=${1:-build}
kills=${2:-1000}
writer=$build/tools/prefskill/prefs-writer
[ -x "$writer" ] || { echo "no $writer: build the project first"; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
store=$dir/prefs
corrupt=0 lost=0

# value KEY: the stored integer under KEY, or -1.
value() { "$writer" "$store" --check 2>/dev/null | awk -v k="$1" '$1 == k { print $2; found = 1 } END { if (!found) print -1 }'; }

for ((round = 0; round < kills; round++)); do
    "$writer" "$store" r$round 1000000 >"$dir/acked" &
    pid=$!
    # Somewhere between a few writes and a few hundred.
    sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 $pid 2>/dev/null
    wait $pid 2>/dev/null
    if ! "$writer" "$store" --check >/dev/null 2>&1; then
        corrupt=$((corrupt + 1))
        rm -f "$store"
        continue
    fi
    acked=$(tail -n 1 "$dir/acked")
    stored=$(value r$round)
    # What the writer reported durable must be on disk (or more: it may die between writing and saying so).
    if [ -n "$acked" ] && [ "$stored" -lt "$acked" ]; then lost=$((lost + 1)); fi
done
echo "kill -9 during writes: $kills kills, $corrupt corrupt, $lost lost"

rm -f "$store" "$store".*
"$writer" "$store" a 300 each >/dev/null & a=$!
"$writer" "$store" b 300 each >/dev/null & b=$!
wait $a $b
missing=0
if ! "$writer" "$store" --check >"$dir/both" 2>/dev/null; then
    echo "two writers: the store is corrupt"
    corrupt=$((corrupt + 1))
else
    for w in a b; do
        for ((i = 0; i < 300; i++)); do grep -qx "$w.$i $i" "$dir/both" || missing=$((missing + 1)); done
    done
fi
leftovers=$(find "$dir" -name 'prefs.??????' | wc -l)
echo "two writers at once: 600 values, $missing lost; temporaries left: $leftovers"
lost=$((lost + missing))
[ $corrupt -eq 0 ] && [ $lost -eq 0 ]
