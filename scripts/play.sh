#!/usr/bin/env bash
# Sets up, configures, builds and starts the game. Options are passed to the game (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
exec build/rubble "$@"
