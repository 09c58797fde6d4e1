#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for a given time.
#
#   scripts/run-fuzzers.sh [seconds per target] [targets running at once] [target ...]
#
# Defaults: 600 seconds, 2 at a time, every target. Each target starts from its seed corpus
# (fuzz/corpus/<target>, left unchanged) plus what earlier runs found (kept in the build
# folder). A crashing or failing input lands in <build>/fuzz-artifacts/<target>/; copy it to
# fuzz/regressions/<target>/ once the fault is fixed, so the test suite replays it.
# Environment: FUZZ_BUILD_DIR (default build-fuzz), FUZZ_RSS_LIMIT_MB (default 2048), and
# FUZZ_RUNS: a fixed number of inputs per target with a fixed seed instead of a time (the
# test suite's smoke check, repeatable).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
parallel=${2:-2}
shift $(( $# > 2 ? 2 : $# ))
targets=("$@")
if ((${#targets[@]} == 0)); then targets=(csv_reader number_text point_file trial_titles trajectory svc_reader table_reader inkml_reader unipen_reader segments_file handspy_reader iam_ondb_reader curious_reader uci_spiral_reader bdalab_json_reader iohub_hdf5_reader); fi
build=${FUZZ_BUILD_DIR:-build-fuzz}
rss_limit=${FUZZ_RSS_LIMIT_MB:-2048}

# Longest input per target: numbers are short; tables need room for several rows.
declare -A max_len=([csv_reader]=8192 [number_text]=128 [point_file]=8192 [trial_titles]=4096 [trajectory]=8192 [svc_reader]=8192 [table_reader]=8192 [inkml_reader]=8192 [unipen_reader]=8192 [segments_file]=8192 [handspy_reader]=8192 [iam_ondb_reader]=8192 [curious_reader]=8192 [uci_spiral_reader]=8192 [bdalab_json_reader]=8192 [iohub_hdf5_reader]=16384)
declare -A dictionary=([csv_reader]=csv [number_text]=number_text [point_file]=csv [trial_titles]=csv [trajectory]=csv [svc_reader]=csv [table_reader]=csv [inkml_reader]=inkml [unipen_reader]=unipen [segments_file]=csv [handspy_reader]=xml_strokes [iam_ondb_reader]=xml_strokes [curious_reader]=csv [uci_spiral_reader]=csv [bdalab_json_reader]=json [iohub_hdf5_reader]=hdf5)

# The smoke check's inputs per target where mutating soon reaches a fault inside a library that
# no check of ours can stop (fuzz/open-findings): the ioHub reader's seeds and regressions are
# replayed, not mutated.
declare -A smoke_runs=([iohub_hdf5_reader]=0)

# Line tables are enough for the sanitizers' reports and compile much faster than full debug information.
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOVIRIDO_FUZZ=ON "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DVOVIRIDO_SANITIZE=ON -DVOVIRIDO_BUILD_GUI=OFF -DVOVIRIDO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option >/dev/null
cmake --build "$build" -j "$parallel" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0

run_one() {
  local target=$1
  local work="$build/fuzz-corpus/$target" artifacts="$build/fuzz-artifacts/$target/" log="$build/fuzz-logs/$target.log"
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  local length=(-max_total_time="$seconds")
  if [[ -n ${FUZZ_RUNS:-} ]]; then length=(-runs="${smoke_runs[$target]:-$FUZZ_RUNS}" -seed=1); fi
  local seeds=("fuzz/corpus/$target")
  if [[ -d fuzz/regressions/$target ]]; then seeds+=("fuzz/regressions/$target"); fi
  "$build/fuzz/fuzz_$target" "$work" "${seeds[@]}" \
    "${length[@]}" -max_len="${max_len[$target]}" -rss_limit_mb="$rss_limit" -timeout=10 \
    -dict="fuzz/dictionaries/${dictionary[$target]}.dict" -artifact_prefix="$artifacts" -print_final_stats=1 \
    >"$log" 2>&1
}

pids=()
names=()
for target in "${targets[@]}"; do
  while (( $(jobs -rp | wc -l) >= parallel )); do sleep 1; done
  run_one "$target" &
  pids+=($!)
  names+=("$target")
done

status=0
for i in "${!pids[@]}"; do
  target=${names[$i]}
  log="$build/fuzz-logs/$target.log"
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    if [[ -n ${FUZZ_RUNS:-} ]]; then how="with a fixed seed"; else how="in ${seconds}s"; fi
    echo "$target: $runs executions $how: clean"
  else
    # libFuzzer stops at the first finding; its last status line tells how far it got.
    runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#')
    echo "$target: FINDING after about $runs executions: see $log and $build/fuzz-artifacts/$target/"
    status=1
  fi
done
exit $status
