#!/bin/bash
# Builds the fuzz targets (clang, address and undefined-behaviour sanitizers),
# gathers their seeds from the shipped assets and the test data, and runs each
# for SECONDS on JOBS cores at a time. Exits non-zero if any target crashed.
#   tools/fuzz.sh [SECONDS] [JOBS] [TARGET...]     (defaults: 30 s, 2 at a time, all)
# Crashes and the run logs are left in build-fuzz/runs/. PEA_FUZZ_ALL=OFF builds only
# the small targets (json_text prefs wav ogg navmesh script), as CI does.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${2:-2}
shift 2 2>/dev/null || shift $#
out=${PEA_FUZZ_BUILD:-build-fuzz} # a folder at the top of the checkout
cmake -S fuzz -B $out -G Ninja -DPEA_FUZZ_ALL="${PEA_FUZZ_ALL:-ON}" >/dev/null
cmake --build $out -j "$jobs"

all="json_text prefs wav ogg navmesh script"
[ "${PEA_FUZZ_ALL:-ON}" = OFF ] || all="$all scene scene_wake image sprite material anim_clip anim_controller physics_settings lang_table host_messages gltf"
targets=${*:-$all}
seeds=$out/seeds
rm -rf $seeds
# seed TARGET [PREFIX] -- FILE...: one seed per file, PREFIX (a byte in octal) put before it.
seed() {
    t=$1
    shift
    prefix=""
    if [ "$1" != "--" ]; then prefix=$1; shift; fi
    shift
    mkdir -p $seeds/$t
    for f in "$@"; do
        [ -f "$f" ] || continue
        name=$(echo "$f" | tr / _)
        { [ -n "$prefix" ] && printf "\\$prefix"; cat "$f"; } >$seeds/$t/$name
    done
}
scenes=$(find assets/scenes tests/data -name '*.json' ! -name '*.*.json' ! -path '*/prefabs/*' ! -path '*/Resources/*' ! -path '*/ProjectSettings/*')
prefabs=$(find assets/prefabs tests/data -path '*/prefabs/*.json')
seed scene 000 -- $scenes
seed scene 001 -- $prefabs
seed scene_wake -- $scenes
seed json_text -- $scenes $(find assets tests/data -name '*.*.json')
seed prefs -- fuzz/seeds/prefs/*
seed wav -- fuzz/seeds/wav/*
seed ogg -- $(find assets tests/data -name '*.ogg') fuzz/seeds/ogg/*
seed navmesh -- fuzz/seeds/navmesh/*
seed script -- $(find tests/data/script -name '*.txt')
seed image -- $(find assets tests/data -name '*.png')
seed sprite -- $(find assets tests/data -name '*.sprite.json')
seed material -- $(find assets tests/data -name '*.mat.json')
seed anim_clip -- $(find assets tests/data -name '*.anim.json')
seed anim_controller -- $(find assets tests/data -name '*.controller.json')
seed physics_settings -- $(find assets tests/data -path '*ProjectSettings/Physics.json')
seed lang_table -- $(find assets tests/data -path '*My/lang*')
seed host_messages -- fuzz/seeds/host_messages/*
seed gltf -- $(find assets tests/data -name '*.glb' -o -name '*.gltf')

runs=$out/runs
mkdir -p $runs
run() {
    t=$1
    mkdir -p $runs/$t/corpus
    cd $runs/$t
    # A fresh corpus folder receives what the run finds; the seeds stay as they are.
    # A target's own dictionary when it has one (fuzz/NAME.dict), else the JSON words.
    dict=../../../fuzz/$t.dict
    [ -f "$dict" ] || dict=../../../fuzz/json.dict
    ../../fuzz-$t -dict="$dict" -max_total_time="$seconds" -rss_limit_mb=2560 -timeout=20 \
        -max_len=262144 -print_final_stats=1 corpus ../../seeds/$t >log 2>&1
    if grep -q "^Done [0-9]* runs" log; then
        echo "ok     $t: $(grep -m1 stat::number_of_executed_units log | awk '{print $2}') runs, 0 crashes"
    else
        echo "CRASH  $t (build-fuzz/runs/$t/log):"
        grep -A30 -m1 "ERROR\|deadly signal\|Timeout\|out-of-memory" log || tail -n 30 log
        return 1
    fi
}
failed=0
for t in $targets; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || failed=1; done
    run "$t" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || failed=1; done
wait || true
for t in $targets; do grep -q "^Done [0-9]* runs" $runs/$t/log || failed=1; done
exit $failed
