#!/usr/bin/env bash
# Installs what is missing, builds, and makes the demo movie out/demo.mp4 from the example
# trials with the command-line tool, showing its progress bar.
# ./run.sh gui builds and opens the desktop application instead.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ "${1:-}" = "gui" ]; then
  cmake --build build --target vovirido-gui -j "$(nproc)"
  exec ./build/src/vovirido-gui
fi

cmake --build build --target vovirido-movie -j "$(nproc)"
mkdir -p out
./build/src/vovirido-movie -o out/demo.mp4 \
  --title-format "Trial #{trial_id}: {words}" \
  --plot-area-max-size 8 4 --point-size 8 --title-fontsize 14 \
  examples/trial_01.csv examples/trial_02.csv examples/trial_03.csv examples/trial_04.csv
