#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a while.
#   scripts/fuzz.sh [SECONDS]   seconds per target, 300 by default
# New inputs go to build-fuzz/fuzz/found/<target>, crashing ones to build-fuzz/fuzz/found/crash-*.
# A crash found is worth keeping: copy it to fuzz/known_crashes/<target> (or fuzz/corpus/<target>
# once fixed) so the normal test run replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
scripts/setup.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DRUBBLE_FUZZ=ON -DBUILD_TESTING=OFF -DRUBBLE_SKIP_TOOLS=ON
cmake --build build-fuzz -j "$(nproc)" --target fuzz_scene_file fuzz_script fuzz_map_text fuzz_share_code
for target in scene_file script map_text share_code; do
  corpus=(fuzz/corpus/$target)
  case $target in
    scene_file) corpus+=(assets/scenes assets/templates build-fuzz/fuzz/generated/scene_file) ;;
    script) corpus+=(tests/e2e/scripts) ;;
    map_text) corpus+=(build-fuzz/fuzz/generated/map_text) ;;
    share_code) corpus+=(fuzz/corpus/map_text build-fuzz/fuzz/generated/map_text) ;;
  esac
  mkdir -p build-fuzz/fuzz/found/$target
  build-fuzz/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -artifact_prefix=build-fuzz/fuzz/found/ \
    build-fuzz/fuzz/found/$target "${corpus[@]}"
done
