#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first the normal build (with the
# Python package and its pytest suite), then the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, where any report fails the run. Last, the fuzz targets are built
# with clang and each run briefly.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh

# Includes point down the stages (base -> readers -> signals -> settings -> engine -> measures
# -> front ends): checked first, since it takes a second.
python3 scripts/check_includes.py src

jobs=$(nproc)
# Line tables are all the debug information a failing test's stack needs; full debug information
# doubled the time of every compile. A compiler cache, where one is installed, is used.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOVIRIDO_PYTHON=ON "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

# Sanitized suite. The options apply while building too: test discovery runs the programs.
# The Python module stays off here: the sanitizer runtime would have to be preloaded into python3.
# Leak reports are suppressed only for third-party libraries' own caches (see the file).
# -O1, as the sanitizers' authors advise: half the compile time of -O2 under instrumentation.
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOVIRIDO_SANITIZE=ON -DVOVIRIDO_BUILD_BENCH=OFF \
  "${launcher[@]}" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
cmake --build build-asan -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Fuzz targets: built with clang and run over a fixed number of inputs each, as a smoke
# check; scripts/run-fuzzers.sh runs them for as long as wanted.
FUZZ_RUNS=3000 ./scripts/run-fuzzers.sh 0 "$jobs"
