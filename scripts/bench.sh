#!/usr/bin/env bash
# Builds the release build and runs every benchmark program (or the ones named).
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
