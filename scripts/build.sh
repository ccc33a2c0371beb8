#!/usr/bin/env bash
# Configures and builds one build type into build/<type>: debug (sanitizers, tests,
# warnings as errors) or release (played and benchmarked). Extra arguments go to cmake's
# configure step, after the type's own (so -DVISTREL_WERROR=OFF turns that off).
set -euo pipefail
cd "$(dirname "$0")/.."
type="${1:-debug}"
shift || true
case "$type" in
  # The build the tests run is the one kept free of warnings.
  debug) cmake_type=Debug; type_options=(-DVISTREL_WERROR=ON) ;;
  release) cmake_type=Release; type_options=() ;;
  *) echo "usage: scripts/build.sh [debug|release] [cmake options]" >&2; exit 2 ;;
esac
generator=()
if command -v ninja >/dev/null 2>&1 && [ ! -f "build/$type/Makefile" ]; then
  generator=(-G Ninja)
fi
cmake -S . -B "build/$type" "${generator[@]}" -DCMAKE_BUILD_TYPE="$cmake_type" "${type_options[@]}" "$@" >/dev/null
cmake --build "build/$type" --parallel "$(nproc)"
