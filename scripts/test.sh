#!/usr/bin/env bash
# Sets up, configures, builds and runs every test, as CI does. Exits non-zero on any failure.
#   scripts/test.sh              Release build with debug info, in build/
#   scripts/test.sh --sanitize   address and undefined-behaviour sanitizers, in build-sanitize/
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=()
for arg in "$@"; do
  case "$arg" in
    --sanitize) build=build-sanitize; flags+=(-DRUBBLE_SANITIZE=ON) ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

scripts/setup.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUBBLE_WERROR=ON "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
