#!/usr/bin/env bash
# Builds one libFuzzer target (fuzz/<TARGET>.cpp) with clang into build/fuzz and runs it
# for the given number of seconds (default 60). The corpus grows in
# build/fuzz/corpus/TARGET and starts from the seeds in fuzz/seeds/TARGET; a crashing
# input is saved in build/fuzz/artifacts/TARGET/. Not part of CI.
#
#   scripts/fuzz.sh PngDecodeFuzz 300
#   scripts/fuzz.sh LevelRecordFuzz 180 -workers=2 -jobs=2
#
# Arguments after the seconds go to the fuzzer as they are. fuzz/TARGET.options (the
# [libfuzzer] section, "name = value" lines) sets the target's own options, such as a
# larger -max_len. JOBS sets the number of parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ]; then
  echo "usage: scripts/fuzz.sh TARGET [seconds]   targets:" \
    "$(cd fuzz && ls -1 *Fuzz.cpp | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
  exit 2
fi
target="$1"
seconds="${2:-60}"
shift $(($# < 2 ? $# : 2))
if [ ! -f "fuzz/$target.cpp" ]; then
  echo "scripts/fuzz.sh: no fuzz/$target.cpp" >&2
  exit 2
fi

scripts/setup.sh --fuzz
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f build/fuzz/Makefile ]; then
  generator=(-G Ninja)
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVISTREL_FUZZ=ON -DVISTREL_SANITIZE=ON -DVISTREL_TESTS=OFF -DVISTREL_BENCH=OFF >/dev/null
cmake --build build/fuzz --target "$target" --parallel "${JOBS:-$(nproc)}"

corpus="build/fuzz/corpus/$target"
artifacts="build/fuzz/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
inputs=("$corpus")
if [ -d "fuzz/seeds/$target" ]; then
  inputs+=("fuzz/seeds/$target")
fi
options=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
if [ -f "fuzz/$target.dict" ]; then
  options+=(-dict="fuzz/$target.dict")
fi
if [ -f "fuzz/$target.options" ]; then
  while IFS= read -r option; do
    options+=("$option")
  done < <(awk -F'=' '/^\[/ { section = $0; next }
    section == "[libfuzzer]" && NF == 2 { gsub(/[ \t]/, ""); print "-" $1 "=" $2 }' \
    "fuzz/$target.options")
fi
exec "build/fuzz/fuzz/$target" "${options[@]}" "$@" "${inputs[@]}"
