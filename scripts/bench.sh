#!/usr/bin/env bash
# Builds the release build and runs every benchmark program (or the ones named), then
# with no names the whole-program benches of bench/program.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release -DVISTREL_TESTS=OFF -DVISTREL_BENCH=ON
programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  mapfile -t programs < <(find build/release/bench -maxdepth 1 -type f -name 'bench_*' -executable | sort)
else
  programs=("${programs[@]/#/build/release/bench/bench_}")
fi
for program in "${programs[@]}"; do
  echo "== $(basename "$program")"
  "$program" --benchmark_counters_tabular=true
done
# Whole-program figures (start-up, memory, CPU per second) when every bench is asked for.
if [ $# -eq 0 ]; then
  bench/program.sh build/release/app/vistrel
fi
