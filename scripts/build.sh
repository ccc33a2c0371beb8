#!/usr/bin/env bash
# Configures and builds one build type into build/<type>: debug (sanitizers, tests) or
# release (played and benchmarked). Extra arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-debug}"
shift || true
case "$type" in
  debug) cmake_type=Debug ;;
  release) cmake_type=Release ;;
  *) echo "usage: scripts/build.sh [debug|release] [cmake options]" >&2; exit 2 ;;
esac
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "build/$type/Makefile" ]; then
  generator=(-G Ninja)
fi
cmake -S . -B "build/$type" "${generator[@]}" -DCMAKE_BUILD_TYPE="$cmake_type" "$@" >/dev/null
cmake --build "build/$type" --parallel "$(nproc)"
