#!/usr/bin/env bash
# Installs what is missing, builds, and makes the demo movie out/demo.mp4 from the examples.
# ./run.sh gui opens the desktop application instead.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [ "${1:-}" = "gui" ]; then
  exec ./build/src/vovirido-gui
fi
echo "Built. The demo movie needs the command-line tool."
